#pragma once
#include "framework/base/String.h"

// Opens a document or address with its associated program ("open" verb).
// True when the shell accepted it; sets no error code.
[[nodiscard]] bool ShellOpen(const String& path);
