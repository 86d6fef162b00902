#pragma once
#include "platform/win32.h"

// The executables' entry: stores the instance in the global application,
// runs it and deletes it; -1 when there is no application object.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);
