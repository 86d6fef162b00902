#pragma once
// Window timers and the clock. Time is virtual: it moves only when the
// program sleeps, when the message loop waits for the next timer, or when
// the driver advances it.
#include "platform/wintypes.h"

typedef void (*TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

#define USER_TIMER_MINIMUM 0x0000000A
#define USER_TIMER_MAXIMUM 0x7FFFFFFF

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

DWORD timeGetTime();
DWORD GetTickCount();
void Sleep(DWORD milliseconds);
UINT GetDoubleClickTime();
UINT GetCaretBlinkTime();
