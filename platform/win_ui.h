#pragma once
// Windows, messages, timers, input, focus, GDI, system dialogs and menus.
#include "platform/wintypes.h"
#include "platform/win_error.h"
#include "platform/win_window.h"
#include "platform/win_message.h"
#include "platform/win_timer.h"
#include "platform/win_input.h"
#include "platform/win_screen.h"
#include "platform/win_region.h"
#include "platform/win_gdi.h"
#include "platform/win_paint.h"
#include "platform/win_dialogs.h"
