// Window timers and the virtual clock.
#include <algorithm>

#include "platform/NoMemory.h"
#include "platform/UiDesktop.h"
#include "platform/win32.h"

namespace qxui {

// Keeps timers in the desktop's list and reads time from its virtual clock. SetTimer arms or
// rearms an entry, and the search here picks the earliest due one, with ties going to the lower
// `order`. Nothing in this code calls a timer procedure; Sleep only moves the clock on. The
// pointer returned refers into the list, so use it before the list changes.
const Timer* NextDueTimer(HWND filter, bool dueOnly)
{
    Desktop& d = Desk();
    const Timer* best = nullptr;
    for (const Timer& t : d.timers) {
        // A filter of -1 admits only timers without a window, null admits every timer, and a
        // window admits its own and its descendants'.
        if (filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) {
            if (t.hwnd != nullptr) {
                continue;
            }
        } else if (filter != nullptr && (t.hwnd == nullptr || !IsDescendant(filter, t.hwnd))) {
            continue;
        }
        if (best == nullptr || t.due < best->due || (t.due == best->due && t.order < best->order)) {
            best = &t;
        }
    }
    // `best` is the earliest, so if it is not due, no other candidate is.
    if (best != nullptr && dueOnly && best->due > d.now) {
        return nullptr;
    }
    return best;
}

void KillTimersOf(HWND hwnd)
{
    Desktop& d = Desk();
    d.timers.erase(std::remove_if(d.timers.begin(), d.timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                   d.timers.end());
}

DWORD Clock32()
{
    Desktop& d = Desk();
    // Unsigned arithmetic, so the result wraps at 32 bits.
    return d.clockBase + static_cast<DWORD>(d.now);
}

}  // namespace qxui

using namespace qxui;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    return OrNoMemory<UINT_PTR>(0, [&]() -> UINT_PTR {
        Desktop& d = Desk();
        if (hwnd != nullptr && FindWindowPtr(hwnd) == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        // An elapse of 0 becomes 10.
        elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
        if (hwnd == nullptr) {
            // Without a window, an id is kept only if it names an existing thread timer; otherwise
            // a new one is issued.
            bool known = id != 0 && std::any_of(d.timers.begin(), d.timers.end(),
                                                [&](const Timer& t) { return t.hwnd == nullptr && t.id == id; });
            if (!known) {
                id = ++d.nextThreadTimerId;
            }
        }
        for (Timer& t : d.timers) {
            if (t.hwnd == hwnd && t.id == id) {
                // Rearming restarts the period but keeps the timer's `order`.
                t.elapse = elapse;
                t.due = d.now + elapse;
                t.proc = proc;
                return hwnd != nullptr ? 1 : id;
            }
        }
        d.timers.push_back(Timer{hwnd, id, elapse, d.now + elapse, proc, d.timerOrder++});
        return hwnd != nullptr ? 1 : id;
    });
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    Desktop& d = Desk();
    auto it =
        std::find_if(d.timers.begin(), d.timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == d.timers.end()) {
        return FALSE;
    }
    d.timers.erase(it);
    return TRUE;
}

DWORD timeGetTime()
{
    return Clock32();
}

DWORD GetTickCount()
{
    return Clock32();
}

void Sleep(DWORD milliseconds)
{
    Desktop& d = Desk();
    d.now += milliseconds;
    if (milliseconds > 0) {
        d.emptyPeeks = 0;
    }
}

UINT GetDoubleClickTime()
{
    return 500;
}

UINT GetCaretBlinkTime()
{
    return 530;
}
