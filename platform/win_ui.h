#pragma once
// Windows, messages, timers, input, focus, GDI, system dialogs and menus.
#include "platform/wintypes.h"
