// The message queue. Retrieval order: posted messages, then input (hit
// tested when reached), then WM_QUIT, then WM_PAINT for a window with an
// update region, then WM_TIMER for a due timer. WM_PAINT and WM_TIMER are
// made up on the spot and never sit in the queue.
#include <algorithm>

#include "platform/NoMemory.h"
#include "platform/UiDesktop.h"
#include "platform/win32.h"

namespace qxui {
namespace {

// Messages come from three stores on the object that Desk() returns (posted messages, input events
// and quit codes), while paint and timer messages are computed from window and timer state.
// GetMessageA alternates between Retrieve and an idle turn, in which a hook may supply work or the
// clock jumps to the next timer; PeekMessageA gives the hook one turn and then answers.
// TranslateMessage reads the current key state, not a copy in the message, so it belongs directly
// after the retrieval of its key. Limits on messages, empty peeks and idle time turn an endless
// loop into a Fatal stop.
#define QX_HWND_THREAD_ONLY reinterpret_cast<HWND>(static_cast<intptr_t>(-1))

// A null filter accepts everything, and the -1 filter accepts only messages without a window. A
// real window as filter accepts what IsDescendant confirms, so a message without a window never
// passes it.
bool MatchesWindow(HWND hwnd, HWND filter)
{
    if (filter == nullptr) {
        return true;
    }
    if (filter == QX_HWND_THREAD_ONLY) {
        return hwnd == nullptr;
    }
    return hwnd != nullptr && IsDescendant(filter, hwnd);
}

// Both ranges include their ends, and 0 to 0 means no filter. A filter of 0x100 to 0x200 still
// touches a range that starts at 0x200.
bool Overlaps(UINT first, UINT last, UINT lo, UINT hi)
{
    if (first == 0 && last == 0) {
        return true;
    }
    return first <= hi && last >= lo;
}

// Until it is hit tested, a mouse event may become a client or a non-client message, so a filter
// that touches either range has to let it through to that step.
bool RangeHasMouse(UINT first, UINT last)
{
    return Overlaps(first, last, WM_MOUSEFIRST, WM_MOUSELAST) ||
           Overlaps(first, last, WM_NCMOUSEMOVE, WM_NCMBUTTONDBLCLK);
}

// Key messages carry the side-neutral code, and KeyMessage compares with VK_MENU, so the left and
// right variants are folded first.
int GenericKey(int vk)
{
    switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return vk;
    }
}

bool KeyHeld(int vk)
{
    return (Desk().keyState[vk] & 0x80) != 0;
}

// The key or character message that an input event is for the current focus.
bool KeyMessage(const InputEvent& e, MSG& msg)
{
    Desktop& d = Desk();
    // Without a focus window the active window gets the key. With neither there is no message, and
    // RetrieveInput drops the event.
    HWND target = d.focus != nullptr ? d.focus : d.active;
    if (target == nullptr) {
        return false;
    }
    msg = MSG{};
    msg.hwnd = target;
    // A character event becomes WM_CHAR directly, with no key messages around it. Going through
    // unsigned char keeps a code such as 0xE9 at 233 instead of sign-extending it.
    if (e.kind == InputEvent::Kind::Char) {
        msg.message = WM_CHAR;
        msg.wParam = static_cast<unsigned char>(e.character);
        msg.lParam = 1;
        return true;
    }
    int vk = GenericKey(e.virtualKey);
    // The key state is applied only after the message is built, so the press of Alt itself has to
    // be counted as Alt being held.
    bool alt = KeyHeld(VK_MENU) || vk == VK_MENU;
    // Alt without Ctrl, F10, or no focus at all make system keys.
    bool sys = (alt && !KeyHeld(VK_CONTROL)) || vk == VK_F10 || d.focus == nullptr;
    if (e.keyDown) {
        msg.message = sys ? WM_SYSKEYDOWN : WM_KEYDOWN;
    } else {
        msg.message = sys ? WM_SYSKEYUP : WM_KEYUP;
    }
    // The low word is a repeat count of 1, bit 29 says Alt is held, bit 30 that the key was
    // already down, and bit 31 that it is going up. Without Alt, a first press gives 1, a repeat
    // while held 0x40000001 and a release 0xC0000001.
    LPARAM lParam = 1;
    if (alt && vk != VK_MENU) {
        lParam |= LPARAM(1) << 29;
    }
    if (e.keyDown) {
        if (KeyHeld(vk)) {
            lParam |= LPARAM(1) << 30;
        }
    } else {
        lParam |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
    }
    msg.wParam = static_cast<WPARAM>(vk);
    msg.lParam = lParam;
    return true;
}

// The first input event that passes the filter, as a message.
bool RetrieveInput(MSG* out, HWND filter, UINT first, UINT last, bool remove)
{
    Desktop& d = Desk();
    // There is no increment in the loop header: a skipped event advances i, while an erased one
    // leaves i on its successor.
    for (size_t i = 0; i < d.input.size();) {
        InputEvent& e = d.input[i];
        MSG msg{};
        if (e.kind == InputEvent::Kind::Mouse) {
            if (!e.resolved) {
                // Resolving a mouse event runs window code, so a caller that filters for other
                // messages passes over it without that side effect.
                if (!RangeHasMouse(first, last)) {
                    ++i;
                    continue;
                }
                // Hit testing sends messages, and their handlers may look at
                // the queue: take the event out while it is resolved.
                InputEvent event = e;
                d.input.erase(d.input.begin() + static_cast<ptrdiff_t>(i));
                bool keep = ResolveInput(event);
                if (!keep) {
                    continue;
                }
                // The mark makes hit testing happen once per event, even when the event is peeked
                // at many times before it is removed.
                event.resolved = true;
                // Handlers may have shortened the queue meanwhile. An event taken from index 3
                // goes to index 2 if only two are left. The reference e is stale after this, which
                // is why the code below indexes d.input again.
                size_t at = std::min(i, d.input.size());
                d.input.insert(d.input.begin() + static_cast<ptrdiff_t>(at), event);
                i = at;
            }
            msg = d.input[i].msg;
        } else if (!KeyMessage(e, msg)) {
            // A key event with no window to go to is discarded even when the caller only peeks.
            d.input.erase(d.input.begin() + static_cast<ptrdiff_t>(i));
            continue;
        }
        // The filter is tested on the finished message, because the window and message number of a
        // mouse event are known only after resolving.
        if (!MessageInRange(msg.message, first, last) || !MatchesWindow(msg.hwnd, filter)) {
            ++i;
            continue;
        }
        // Input is stamped with the time of retrieval, not of its arrival. A mouse message keeps
        // the event's own position, a key message takes the current cursor position.
        msg.time = Clock32();
        if (d.input[i].kind == InputEvent::Kind::Mouse) {
            msg.pt = d.input[i].pt;
        } else {
            msg.pt = d.cursorPos;
        }
        *out = msg;
        // A peek leaves both the event and the input state alone. ApplyInputState comes after
        // KeyMessage has read the old state, or a first press would look like a repeat.
        if (remove) {
            d.input.erase(d.input.begin() + static_cast<ptrdiff_t>(i));
            ApplyInputState(msg);
        }
        return true;
    }
    return false;
}

// Called for removed messages only. It keeps the message for GetMessagePos and GetMessageTime and
// counts towards the runaway limit: with a limit of 1000, the 1001st message without an idle turn
// or an empty peek is fatal.
void CountRetrieved(const MSG& msg)
{
    Desktop& d = Desk();
    d.emptyPeeks = 0;
    d.lastMessage = msg;
    if (++d.messagesSinceIdle > d.limits.messagesPerIdle) {
        Window* w = FindWindowPtr(msg.hwnd);
        Fatal("runaway message loop: " + std::to_string(d.messagesSinceIdle) +
              " messages retrieved without the queue ever running empty (last message " + std::to_string(msg.message) +
              " to window \"" + (w != nullptr ? w->title : std::string()) + "\")");
    }
}

// Lists titles in z-order for the Fatal texts. A visible window without a title still shows as a
// pair of quotes, so "none" means that no window is visible.
std::string VisibleWindowsText()
{
    std::string text;
    for (HWND h : Desk().zOrder) {
        Window* w = FindWindowPtr(h);
        if (w != nullptr && w->Visible()) {
            text += (text.empty() ? "" : ", ") + ("\"" + w->title + "\"");
        }
    }
    return text.empty() ? "none" : text;
}

// True means that something may have changed and the caller should look again; false means that
// waiting longer brings nothing.
bool IdleTurnFiltered(qx::driver::IdleContext context, HWND filter, bool timersAllowed)
{
    Desktop& d = Desk();
    d.messagesSinceIdle = 0;
    if (d.idleHook && d.idleHook(context)) {
        // Progress by the hook clears the total, so the limit covers only the time passed on
        // timers alone since then.
        d.idleAdvanced = 0;
        return true;
    }
    // If the caller's filter excludes WM_TIMER, moving the clock could not produce a message it
    // accepts. A timer already due cannot move the clock either, and answering true for it would
    // loop on an unchanged state.
    const Timer* next = timersAllowed ? NextDueTimer(filter, false) : nullptr;
    if (next == nullptr || next->due <= d.now) {
        return false;
    }
    d.idleAdvanced += next->due - d.now;
    if (d.idleAdvanced > d.limits.idleAdvanceMs) {
        Fatal("the program has waited " + std::to_string(d.idleAdvanced) +
              " ms with nothing but its timers to run and no script left; visible windows: " + VisibleWindowsText());
    }
    // No real waiting takes place: with the clock at 1000 and a timer due at 1250, 250 ms are
    // added to the idle total and the clock becomes 1250, which makes the timer due at the next
    // look.
    d.now = next->due;
    return true;
}

}  // namespace

// 0 to 0 means no filter; otherwise both ends belong to the range.
bool MessageInRange(UINT message, UINT first, UINT last)
{
    if (first == 0 && last == 0) {
        return true;
    }
    return message >= first && message <= last;
}

// Takes the first entry that passes the filter and leaves earlier ones that do not in their place
// and order. Without withInput the input events are not touched, not even resolved.
bool RetrieveQueued(MSG* out, HWND filter, UINT first, UINT last, bool remove, bool withInput)
{
    Desktop& d = Desk();
    for (auto it = d.posted.begin(); it != d.posted.end(); ++it) {
        if (MessageInRange(it->message, first, last) && MatchesWindow(it->hwnd, filter)) {
            *out = *it;
            if (remove) {
                d.posted.erase(it);
            }
            return true;
        }
    }
    if (withInput && RetrieveInput(out, filter, first, last, remove)) {
        return true;
    }
    // WM_QUIT obeys the message range but not the window filter. Each PostQuitMessage call yields
    // one WM_QUIT, in order of the calls.
    if (!d.quitCodes.empty() && MessageInRange(WM_QUIT, first, last)) {
        *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(d.quitCodes.front()), 0, Clock32(), d.cursorPos};
        if (remove) {
            d.quitCodes.pop_front();
        }
        return true;
    }
    return false;
}

// The remove flag matters only for timers. WM_PAINT comes again at each call for as long as
// FindWindowToPaint names a window.
bool RetrieveMadeUp(MSG* out, HWND filter, UINT first, UINT last, bool remove)
{
    Desktop& d = Desk();
    if (MessageInRange(WM_PAINT, first, last) && filter != QX_HWND_THREAD_ONLY) {
        if (HWND h = FindWindowToPaint(filter)) {
            *out = MSG{h, WM_PAINT, 0, 0, Clock32(), d.cursorPos};
            return true;
        }
    }
    if (MessageInRange(WM_TIMER, first, last)) {
        if (const Timer* t = NextDueTimer(filter, true)) {
            *out = MSG{t->hwnd, WM_TIMER, t->id, reinterpret_cast<LPARAM>(t->proc), Clock32(), d.cursorPos};
            // The next due time counts from now, not from the missed one, so a late timer fires
            // once instead of catching up: with an interval of 100, due at 1000 and taken at 1350,
            // it is next due at 1450.
            if (remove) {
                for (Timer& timer : d.timers) {
                    if (timer.hwnd == t->hwnd && timer.id == t->id) {
                        timer.due = d.now + timer.elapse;
                        break;
                    }
                }
            }
            return true;
        }
    }
    return false;
}

bool Retrieve(MSG* out, HWND filter, UINT first, UINT last, bool remove, bool withInput)
{
    return RetrieveQueued(out, filter, first, last, remove, withInput) ||
           RetrieveMadeUp(out, filter, first, last, remove);
}

bool IdleTurn(qx::driver::IdleContext context)
{
    return IdleTurnFiltered(context, nullptr, true);
}

// Drops posted messages for exactly this window; those for its children, input events and quit
// codes stay.
void RemoveMessagesOf(HWND hwnd)
{
    Desktop& d = Desk();
    d.posted.erase(std::remove_if(d.posted.begin(), d.posted.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
                   d.posted.end());
}

}  // namespace qxui

using namespace qxui;

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    // -1 is the call's own failure: a loop that reads it as no message ends.
    return OrNoMemory<BOOL>(-1, [&]() -> BOOL {
        if (msg == nullptr) {
            return -1;
        }
        for (;;) {
            if (Retrieve(msg, hwnd, filterMin, filterMax, true, true)) {
                CountRetrieved(*msg);
                // The result is zero for WM_QUIT alone, which is what ends a loop that tests it.
                return msg->message != WM_QUIT;
            }
            // The caller's own filter goes along, so that the clock moves only for a timer this
            // call could return.
            if (!IdleTurnFiltered(qx::driver::IdleContext::GetMessage, hwnd,
                                  MessageInRange(WM_TIMER, filterMin, filterMax))) {
                Fatal("GetMessage waits, but no input, timer, answer or script step is left to come; visible windows: " +
                      VisibleWindowsText());
            }
        }
    });
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        if (msg == nullptr) {
            return FALSE;
        }
        Desktop& d = Desk();
        bool remove = (removeFlags & PM_REMOVE) != 0;
        // With nothing queued the driver has its turn before a paint or timer
        // message is made up: input given while a long operation pumps comes
        // before those, as a user's would.
        bool found = RetrieveQueued(msg, hwnd, filterMin, filterMax, remove, true);
        if (!found) {
            if (d.idleHook && d.idleHook(qx::driver::IdleContext::PeekMessage)) {
                d.messagesSinceIdle = 0;
            }
            // The second look is made whatever the hook answered, and this time includes paint and
            // timer messages.
            found = Retrieve(msg, hwnd, filterMin, filterMax, remove, true);
        }
        if (found) {
            if (remove) {
                CountRetrieved(*msg);
            }
            d.emptyPeeks = 0;
            return TRUE;
        }
        // An empty peek counts as the queue running dry, so it restarts the runaway count. A run
        // of empty peeks has a limit of its own, which any found message resets.
        d.messagesSinceIdle = 0;
        if (++d.emptyPeeks > d.limits.emptyPeeks) {
            Fatal("PeekMessage found nothing " + std::to_string(d.emptyPeeks) +
                  " times in a row: the program spins waiting for something that cannot come");
        }
        return FALSE;
    });
}

// Looks without removing and without a filter, so the message stays for the next retrieval and is
// not counted.
BOOL WaitMessage()
{
    MSG msg;
    while (!Retrieve(&msg, nullptr, 0, 0, false, true)) {
        if (!IdleTurn(qx::driver::IdleContext::GetMessage)) {
            Fatal("WaitMessage waits, but nothing is left to come");
        }
    }
    return TRUE;
}

namespace {

// The character a key gives on a US keyboard, or 0.
char CharForKey(int vk, bool shift, bool ctrl, bool caps)
{
    // Ctrl gives the control codes 1 to 26, such as 3 for Ctrl+C. Otherwise Shift and Caps Lock
    // cancel each other, so both together give a lower-case letter.
    if (vk >= 'A' && vk <= 'Z') {
        if (ctrl) {
            return static_cast<char>(vk - 'A' + 1);
        }
        return static_cast<char>((shift != caps) ? vk : vk - 'A' + 'a');
    }
    // Ctrl with a key not listed gives no character. Enter changes from 13 to 10 here.
    if (ctrl) {
        switch (vk) {
        case VK_OEM_4: return 27;
        case VK_OEM_5: return 28;
        case VK_OEM_6: return 29;
        case VK_RETURN: return 10;
        case VK_BACK: return 127;
        case VK_SPACE: return ' ';
        case VK_ESCAPE: return 27;
        default: return 0;
        }
    }
    if (vk >= '0' && vk <= '9') {
        static const char shifted[] = ")!@#$%^&*(";
        return shift ? shifted[vk - '0'] : static_cast<char>(vk);
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
        return static_cast<char>('0' + vk - VK_NUMPAD0);
    }
    switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return 13;
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_ESCAPE: return 27;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case VK_OEM_1: return shift ? ':' : ';';
    case VK_OEM_PLUS: return shift ? '+' : '=';
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_MINUS: return shift ? '_' : '-';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_OEM_2: return shift ? '?' : '/';
    case VK_OEM_3: return shift ? '~' : '`';
    case VK_OEM_4: return shift ? '{' : '[';
    case VK_OEM_5: return shift ? '|' : '\\';
    case VK_OEM_6: return shift ? '}' : ']';
    case VK_OEM_7: return shift ? '"' : '\'';
    default: return 0;
    }
}

}  // namespace

BOOL TranslateMessage(const MSG* msg)
{
    if (msg == nullptr) {
        return FALSE;
    }
    // The answer says whether this was a key message, not whether a character came of it.
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) {
        return msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP;
    }
    bool shift = KeyHeld(VK_SHIFT);
    bool ctrl = KeyHeld(VK_CONTROL);
    bool alt = KeyHeld(VK_MENU);
    bool caps = (Desk().keyState[VK_CAPITAL] & 1) != 0;
    // Ctrl and Alt together give no character.
    if (ctrl && alt) {
        return TRUE;
    }
    char c = CharForKey(static_cast<int>(msg->wParam), shift, ctrl, caps);
    if (c == 0) {
        return TRUE;
    }
    UINT charMessage = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // The character goes to the front, so that it is retrieved before messages posted earlier and
    // directly follows its key.
    Desk().posted.push_front(MSG{msg->hwnd, charMessage, static_cast<WPARAM>(static_cast<unsigned char>(c)),
                                 msg->lParam, msg->time, msg->pt});
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (msg == nullptr) {
        return 0;
    }
    // RetrieveMadeUp puts the timer's callback in lParam. Such a timer bypasses the window
    // procedure and works without a window.
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, Clock32());
        return 0;
    }
    if (msg->hwnd == nullptr) {
        return 0;
    }
    return Send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// A null window is allowed and makes a message that only a null or -1 filter retrieves. Time and
// cursor position are those of posting.
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        if (hwnd != nullptr && FindWindowPtr(hwnd) == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        Desk().posted.push_back(MSG{hwnd, message, wParam, lParam, Clock32(), Desk().cursorPos});
        return TRUE;
    });
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        if (threadId != GetCurrentThreadId()) {
            return FALSE;
        }
        return PostMessageA(nullptr, message, wParam, lParam);
    });
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Send(hwnd, message, wParam, lParam);
}

// The code is kept apart from the posted messages, so those and the input are retrieved first.
void PostQuitMessage(int exitCode)
{
    OrNoMemory([&]() {
        Desk().quitCodes.push_back(exitCode);
    });
}

DWORD GetQueueStatus(UINT flags)
{
    Desktop& d = Desk();
    UINT status = 0;
    if (!d.posted.empty() || !d.quitCodes.empty()) {
        status |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    }
    // The raw mouse message is read, so asking for the status does not hit test anything.
    for (const InputEvent& e : d.input) {
        if (e.kind != InputEvent::Kind::Mouse) {
            status |= QS_KEY;
        } else if (e.mouseMessage == WM_MOUSEMOVE) {
            status |= QS_MOUSEMOVE;
        } else {
            status |= QS_MOUSEBUTTON;
        }
    }
    if (NextDueTimer(nullptr, true) != nullptr) {
        status |= QS_TIMER;
    }
    if (FindWindowToPaint(nullptr) != nullptr) {
        status |= QS_PAINT;
    }
    status &= flags;
    // Both words hold the same bits; new and already seen messages are not told apart.
    return MAKELONG(status, status);
}

// x is in the low word and y in the high word: (300, 200) gives 0x00C8012C.
DWORD GetMessagePos()
{
    const MSG& m = Desk().lastMessage;
    return static_cast<DWORD>(MAKELONG(m.pt.x, m.pt.y));
}

LONG GetMessageTime()
{
    return static_cast<LONG>(Desk().lastMessage.time);
}
