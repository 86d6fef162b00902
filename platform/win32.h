#pragma once
// The Windows API as the programs use it. On Linux this is our own headless
// stand-in; nothing above platform/ knows that it is not Windows.
#include "platform/win_com.h"
#include "platform/win_process.h"
#include "platform/win_registry.h"
#include "platform/win_system.h"
#include "platform/win_ui.h"
#include "platform/wintypes.h"
