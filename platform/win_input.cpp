// Mouse and keyboard: hit testing, activation, focus, capture, key state,
// the HTCAPTION move loop and the cursor.
#include <algorithm>
#include <cstdio>

#include "platform/NoMemory.h"
#include "platform/UiDesktop.h"
#include "platform/win32.h"

namespace qxui {
namespace {

// Turns raw mouse and key events into window messages and keeps the input state they change. That
// state lives in the one Desktop returned by Desk(): active window, focus, capture, key bytes and
// cursor position. ResolveInput finds the target of a mouse event and may activate a window on the
// way, while ApplyInputState brings the key bytes up to date from a message. Activation and focus
// call each other and send messages whose handlers may change the same state, so the code reads it
// again after such sends. RunMoveLoop takes events off the queue itself until a drag ends.
bool InWindowShape(const Window& w, POINT screen)
{
    POINT origin = ClientOrigin(w.handle);
    LONG x = screen.x - origin.x;
    LONG y = screen.y - origin.y;
    // The right and bottom edges lie outside: a window 100 wide covers x from 0 to 99.
    if (x < 0 || y < 0 || x >= w.Width() || y >= w.Height()) {
        return false;
    }
    return !w.windowRegion || w.windowRegion->Contains(x, y);
}

// Goes down level by level to the innermost child under the point. The first child in list order
// that contains it wins and its siblings are not tried; with no such child the parent itself is
// the answer. The parent must be a live window.
HWND HitChild(HWND parent, POINT screen)
{
    Window* w = FindWindowPtr(parent);
    for (HWND h : w->children) {
        Window* c = FindWindowPtr(h);
        // A disabled child is passed over, so the point goes to a sibling listed later or to the
        // parent. HitWindow treats a disabled top-level window differently and returns it.
        if (c == nullptr || !c->Visible() || !c->Enabled() || (c->exStyle & WS_EX_TRANSPARENT) != 0) {
            continue;
        }
        if (InWindowShape(*c, screen)) {
            return HitChild(h, screen);
        }
    }
    return parent;
}

// Takes the first window in zOrder that contains the point, so the list has to run from the top
// down. The excluded handles are compared with top-level windows only.
HWND HitWindow(POINT screen, const std::vector<HWND>& excluded)
{
    for (HWND h : Desk().zOrder) {
        Window* w = FindWindowPtr(h);
        if (w == nullptr || !w->Visible() || (w->exStyle & WS_EX_TRANSPARENT) != 0 ||
            std::find(excluded.begin(), excluded.end(), h) != excluded.end()) {
            continue;
        }
        if ((w->exStyle & WS_EX_LAYERED) != 0 && !w->hasLayeredBitmap && !w->hasLayeredAlpha) {
            continue;  // a layered window shows nothing until it is given pixels
        }
        if (InWindowShape(*w, screen)) {
            // A disabled window still covers what is below it. It is returned without a search of
            // its children, and ResolveInput then withholds the mouse message.
            return w->Enabled() ? HitChild(h, screen) : h;
        }
    }
    return nullptr;
}

bool IsButtonDown(UINT m)
{
    return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN;
}

WPARAM MouseKeys(UINT m)
{
    const BYTE* k = Desk().keyState;
    WPARAM keys = 0;
    if (k[VK_SHIFT] & 0x80)
        keys |= MK_SHIFT;
    if (k[VK_CONTROL] & 0x80)
        keys |= MK_CONTROL;
    if (k[VK_LBUTTON] & 0x80)
        keys |= MK_LBUTTON;
    if (k[VK_RBUTTON] & 0x80)
        keys |= MK_RBUTTON;
    if (k[VK_MBUTTON] & 0x80)
        keys |= MK_MBUTTON;
    // The key bytes may not include this event yet, so its own button is forced to the state after
    // it. A left press with Shift held gives MK_SHIFT | MK_LBUTTON even if the button's byte still
    // says up.
    switch (m) {
    case WM_LBUTTONDOWN: keys |= MK_LBUTTON; break;
    case WM_LBUTTONUP: keys &= ~static_cast<WPARAM>(MK_LBUTTON); break;
    case WM_RBUTTONDOWN: keys |= MK_RBUTTON; break;
    case WM_RBUTTONUP: keys &= ~static_cast<WPARAM>(MK_RBUTTON); break;
    case WM_MBUTTONDOWN: keys |= MK_MBUTTON; break;
    case WM_MBUTTONUP: keys &= ~static_cast<WPARAM>(MK_MBUTTON); break;
    default: break;
    }
    return keys;
}

// In a key byte 0x80 means held and 0x01 is the toggle. From 0x00, a press gives 0x81, the release
// 0x01, the next press 0x80 and its release 0x00.
void SetKey(int vk, bool down)
{
    BYTE* k = Desk().keyState;
    auto set = [&](int key) {
        // Only the change from up to down flips the toggle, so a repeated key-down for a held key
        // leaves it alone.
        if (down && (k[key] & 0x80) == 0) {
            k[key] ^= 1;
        }
        k[key] = down ? (k[key] | 0x80) : (k[key] & ~0x80);
    };
    set(vk);
    // A general modifier code also sets its left-hand key, so that a query for either one agrees.
    switch (vk) {
    case VK_SHIFT: set(VK_LSHIFT); break;
    case VK_CONTROL: set(VK_LCONTROL); break;
    case VK_MENU: set(VK_LMENU); break;
    default: break;
    }
}

// Non-client messages count too, because ResolveInput renames a press on a caption or border
// before it gets here.
void ApplyButton(UINT m)
{
    switch (m) {
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN: SetKey(VK_LBUTTON, true); break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP: SetKey(VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN:
    case WM_NCRBUTTONDOWN: SetKey(VK_RBUTTON, true); break;
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP: SetKey(VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN:
    case WM_NCMBUTTONDOWN: SetKey(VK_MBUTTON, true); break;
    case WM_MBUTTONUP:
    case WM_NCMBUTTONUP: SetKey(VK_MBUTTON, false); break;
    default: break;
    }
}

// Maps the Win32 IDC_ values to names. An unknown id gives null, which LoadCursorA turns into a
// null handle.
const char* SystemCursorName(uintptr_t id)
{
    switch (id) {
    case 32512: return "arrow";
    case 32513: return "ibeam";
    case 32514: return "wait";
    case 32515: return "cross";
    case 32516: return "uparrow";
    case 32642: return "sizenwse";
    case 32643: return "sizenesw";
    case 32644: return "sizewe";
    case 32645: return "sizens";
    case 32646: return "sizeall";
    case 32648: return "no";
    case 32649: return "hand";
    default: return nullptr;
    }
}

// Whether a module carries a cursor resource of that name or id.
bool ModuleHasCursor(HINSTANCE instance, LPCSTR name)
{
    return FindResourceA(instance, name, RT_GROUP_CURSOR) != nullptr ||
           FindResourceA(instance, name, RT_CURSOR) != nullptr;
}

}  // namespace

// Fills e.msg and returns true, or returns false when the event yields no message. The wheel goes
// to the focus window, or else the active one; other events go to the capture window if there is
// one, and otherwise to the window found by hit test.
bool ResolveInput(InputEvent& e)
{
    Desktop& d = Desk();
    // Stored first, so handlers called from here see this event's position through GetCursorPos,
    // even if the event is then dropped.
    d.cursorPos = e.pt;
    UINT m = e.mouseMessage;
    if (m == WM_MOUSEWHEEL) {
        HWND target = d.focus != nullptr ? d.focus : d.active;
        if (target == nullptr) {
            return false;
        }
        // Wheel messages carry screen coordinates, unlike the client messages built below.
        e.msg = MSG{target, WM_MOUSEWHEEL, MAKEWPARAM(MouseKeys(m), e.wheelDelta), MAKELPARAM(e.pt.x, e.pt.y), 0, e.pt};
        return true;
    }
    // Capture skips hit test, activation and WM_SETCURSOR. The point may lie outside the window:
    // with its origin at (100, 50), a point at (90, 60) becomes (-10, 10).
    if (d.capture != nullptr) {
        POINT origin = ClientOrigin(d.capture);
        e.msg = MSG{d.capture, m, MouseKeys(m), MAKELPARAM(e.pt.x - origin.x, e.pt.y - origin.y), 0, e.pt};
        return true;
    }
    std::vector<HWND> excluded;
    // Each HTTRANSPARENT answer rules out one top-level window and the search starts again behind
    // it. After 64 tries the event is dropped.
    for (int attempt = 0; attempt < 64; ++attempt) {
        HWND h = HitWindow(e.pt, excluded);
        if (h == nullptr) {
            return false;
        }
        Window* w = FindWindowPtr(h);
        if (!w->Enabled()) {
            Send(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTERROR, m));
            return false;
        }
        LRESULT hit = Send(h, WM_NCHITTEST, 0, MAKELPARAM(e.pt.x, e.pt.y));
        if (hit == HTTRANSPARENT) {
            // The root is excluded, not h, since HitWindow checks only top-level handles; with a
            // child in the list it would find the same child again.
            excluded.push_back(RootOf(h));
            continue;
        }
        bool eat = false;
        HWND root = RootOf(h);
        Window* r = FindWindowPtr(root);
        // Only a press asks for activation, and only if the root is not active already and does
        // not carry WS_EX_NOACTIVATE.
        if (IsButtonDown(m) && r != nullptr && d.active != root && (r->exStyle & WS_EX_NOACTIVATE) == 0) {
            LRESULT answer = Send(h, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root), MAKELPARAM(hit, m));
            if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) {
                ActivateWindow(root, WA_CLICKACTIVE, true);
            }
            // Both of these answers swallow the click, one after activating the window and the
            // other without.
            eat = answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT;
        }
        // The handlers just run may have destroyed h. The handle is looked up again because the
        // pointers taken earlier may no longer be valid.
        if (FindWindowPtr(h) == nullptr) {
            return false;
        }
        Send(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(hit, m));
        if (eat || FindWindowPtr(h) == nullptr) {
            return false;
        }
        if (hit == HTCLIENT) {
            POINT origin = ClientOrigin(h);
            e.msg = MSG{h, m, MouseKeys(m), MAKELPARAM(e.pt.x - origin.x, e.pt.y - origin.y), 0, e.pt};
        } else {
            // Non-client messages follow the same order as the client ones, so a fixed shift
            // converts them: WM_LBUTTONDOWN 0x0201 - 0x0200 + 0x00A0 gives 0x00A1,
            // WM_NCLBUTTONDOWN. They carry the hit code and screen coordinates.
            e.msg = MSG{h,   m - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), MAKELPARAM(e.pt.x, e.pt.y), 0,
                        e.pt};
        }
        return true;
    }
    return false;
}

void ApplyInputState(const MSG& msg)
{
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: SetKey(static_cast<int>(msg.wParam), true); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: SetKey(static_cast<int>(msg.wParam), false); break;
    default: ApplyButton(msg.message); break;
    }
}

// Drops each reference to this exact handle without sending a message. Children are not covered
// and need calls of their own.
void ForgetWindowInput(HWND hwnd)
{
    Desktop& d = Desk();
    if (d.active == hwnd) {
        d.active = nullptr;
    }
    if (d.focus == hwnd) {
        d.focus = nullptr;
    }
    if (d.capture == hwnd) {
        d.capture = nullptr;
    }
    // Only resolved events already name a window. Unresolved ones stay in order and can still find
    // another target.
    d.input.erase(std::remove_if(d.input.begin(), d.input.end(),
                                 [&](const InputEvent& e) { return e.resolved && e.msg.hwnd == hwnd; }),
                  d.input.end());
}

// Moves activation to the root of hwnd, or to no window if it is null. The old window is told
// first, then d.active changes, then the new window is told. A handler may activate something else
// at any of these points, and the outer call then gives way.
void ActivateWindow(HWND hwnd, int how, bool bringToTop)
{
    Desktop& d = Desk();
    if (hwnd != nullptr) {
        hwnd = RootOf(hwnd);
        Window* w = FindWindowPtr(hwnd);
        if (w == nullptr || hwnd == d.desktop) {
            return;
        }
    }
    HWND old = d.active;
    if (hwnd == old) {
        if (hwnd != nullptr && bringToTop) {
            BringToTop(hwnd);
        }
        return;
    }
    if (old != nullptr && FindWindowPtr(old) != nullptr) {
        Send(old, WM_NCACTIVATE, FALSE, 0);
        Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
        if (d.active != old) {
            return;  // a handler activated another window meanwhile
        }
    }
    d.active = hwnd;
    // True only when activation goes from no window to some window or back. A switch between two
    // windows sends no WM_ACTIVATEAPP.
    if ((old == nullptr) != (hwnd == nullptr)) {
        // Handlers may reorder or destroy windows, which would upset a loop over the live list.
        std::vector<HWND> all = d.zOrder;
        for (HWND h : all) {
            Send(h, WM_ACTIVATEAPP, hwnd != nullptr ? TRUE : FALSE, GetCurrentThreadId());
        }
    }
    if (hwnd == nullptr || d.active != hwnd) {
        if (hwnd == nullptr && d.focus != nullptr) {
            SetFocus(nullptr);
        }
        return;
    }
    if (bringToTop) {
        BringToTop(hwnd);
    }
    // Each owner up the chain records hwnd as its latest active popup, not just the direct owner.
    for (Window* o = FindWindowPtr(FindWindowPtr(hwnd)->owner); o != nullptr; o = FindWindowPtr(o->owner)) {
        o->lastActivePopup = hwnd;
    }
    Send(hwnd, WM_NCACTIVATE, TRUE, 0);
    Send(hwnd, WM_ACTIVATE, MAKEWPARAM(how, 0), reinterpret_cast<LPARAM>(old));
    // Runs after WM_ACTIVATE so that a focus its handler placed under hwnd is kept, while one left
    // elsewhere is cleared.
    if (d.active == hwnd && d.focus != nullptr && !IsDescendant(hwnd, d.focus)) {
        SetFocus(nullptr);
    }
}

// Prefers the owner of the leaving window, then the first usable one in zOrder. If none is usable,
// next stays null and nothing is active afterwards. The stacking order is left as it is.
void ActivateNextAfter(HWND leaving)
{
    Desktop& d = Desk();
    Window* lw = FindWindowPtr(leaving);
    // While the leaving window is being destroyed, the windows it owns are no candidates, since
    // they go down with it.
    auto usable = [&](Window* w) {
        return w != nullptr && w->handle != leaving && w->Visible() && w->Enabled() && !w->destroying &&
               !w->IsChild() && (w->exStyle & WS_EX_NOACTIVATE) == 0 &&
               !(lw != nullptr && lw->destroying && IsOwnedBy(w->handle, leaving));
    };
    HWND next = nullptr;
    if (lw != nullptr && usable(FindWindowPtr(lw->owner))) {
        next = lw->owner;
    } else {
        for (HWND h : d.zOrder) {
            if (usable(FindWindowPtr(h))) {
                next = h;
                break;
            }
        }
    }
    ActivateWindow(next, WA_ACTIVE, false);
}

// A nested message loop that runs until the left button is released, Escape is pressed, the
// capture or the window is lost, or a quit is waiting. start is the screen point where the drag
// began.
void RunMoveLoop(HWND hwnd, POINT start)
{
    Desktop& d = Desk();
    // The shared pointer keeps the object readable, so w->alive can be tested after a handler has
    // destroyed the window.
    WindowPtr w = FindWindowShared(hwnd);
    if (!w || w->IsChild()) {
        return;
    }
    RECT origin = w->rect;
    // Positions are worked out from the start of the drag, not from the last step, so nothing adds
    // up: left edge 200, start 210 and pointer 250 give 240.
    auto moveTo = [&](POINT pt) {
        SetWindowPos(hwnd, nullptr, origin.left + pt.x - start.x, origin.top + pt.y - start.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    SetCapture(hwnd);
    Send(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    bool done = false;
    while (!done && w->alive && d.capture == hwnd) {
        if (!d.posted.empty()) {
            MSG msg = d.posted.front();
            d.posted.pop_front();
            DispatchMessageA(&msg);
            continue;
        }
        if (!d.input.empty()) {
            InputEvent e = d.input.front();
            d.input.pop_front();
            d.messagesSinceIdle = 0;
            // Mouse events skip ResolveInput here. They update state and move the window, but no
            // mouse message is sent.
            if (e.kind == InputEvent::Kind::Mouse) {
                d.cursorPos = e.pt;
                ApplyButton(e.mouseMessage);
                // The release moves the window too, so it ends at the release point even if no
                // move event came before.
                if (e.mouseMessage == WM_MOUSEMOVE || e.mouseMessage == WM_LBUTTONUP) {
                    moveTo(e.pt);
                }
                done = e.mouseMessage == WM_LBUTTONUP;
            } else if (e.kind == InputEvent::Kind::Key) {
                SetKey(e.virtualKey, e.keyDown);
                if (e.keyDown && e.virtualKey == VK_ESCAPE) {
                    SetWindowPos(hwnd, nullptr, origin.left, origin.top, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                    done = true;
                }
            }
            continue;
        }
        // The quit code is left in the queue for the loop outside this one.
        if (!d.quitCodes.empty()) {
            break;
        }
        MSG msg;
        if (Retrieve(&msg, nullptr, 0, 0, true, false)) {
            DispatchMessageA(&msg);
            continue;
        }
        // With no work left and none to come, waiting would never end, so the program stops with a
        // message.
        if (!IdleTurn(qx::driver::IdleContext::MoveLoop)) {
            Fatal(
                "a window is being dragged by its caption, but no mouse release is queued and nothing else can "
                "happen");
        }
    }
    // If the capture was lost during the loop, SetCapture or ReleaseCapture has already told the
    // window.
    if (d.capture == hwnd) {
        d.capture = nullptr;
        Send(hwnd, WM_CAPTURECHANGED, 0, 0);
    }
    Send(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

// Hands out one handle per name, so loading a cursor twice gives equal handles. Both maps are
// filled together: one finds the handle by name, the other the name by handle.
HCURSOR SystemCursor(const char* name)
{
    Desktop& d = Desk();
    auto it = d.cursorByName.find(name);
    if (it != d.cursorByName.end()) {
        return it->second;
    }
    HCURSOR handle = static_cast<HCURSOR>(d.NewHandle());
    d.cursors[reinterpret_cast<uintptr_t>(handle)] = Cursor{name, true};
    d.cursorByName[name] = handle;
    return handle;
}

// The text belongs to the table entry, so callers must not free it. An unknown handle gives an
// empty string, not null.
const char* CursorName(HCURSOR cursor)
{
    Desktop& d = Desk();
    auto it = d.cursors.find(reinterpret_cast<uintptr_t>(cursor));
    return it == d.cursors.end() ? "" : it->second.name.c_str();
}

}  // namespace qxui

using namespace qxui;

HWND SetCapture(HWND hwnd)
{
    return OrNoMemory<HWND>(nullptr, [&]() -> HWND {
        Desktop& d = Desk();
        if (hwnd != nullptr && FindWindowPtr(hwnd) == nullptr) {
            return nullptr;
        }
        HWND old = d.capture;
        // Changed before the old holder is told, so its handler already sees the new one. Setting
        // the same window again sends nothing.
        d.capture = hwnd;
        if (old != nullptr && old != hwnd) {
            Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
        }
        return old;
    });
}

BOOL ReleaseCapture()
{
    Desktop& d = Desk();
    HWND old = d.capture;
    d.capture = nullptr;
    if (old != nullptr) {
        Send(old, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND GetCapture()
{
    return Desk().capture;
}

// Returns the focus from before the call. The window's root must be active first, so this may
// activate it, with all the messages that brings.
HWND SetFocus(HWND hwnd)
{
    return OrNoMemory<HWND>(nullptr, [&]() -> HWND {
        Desktop& d = Desk();
        if (hwnd != nullptr && FindWindowPtr(hwnd) == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        HWND previous = d.focus;
        if (hwnd == previous) {
            return previous;
        }
        if (hwnd != nullptr) {
            HWND root = RootOf(hwnd);
            if (d.active != root) {
                ActivateWindow(root, WA_ACTIVE, true);
                // A handler may have activated another window or destroyed hwnd, and the focus is
                // then not forced.
                if (d.active != root || FindWindowPtr(hwnd) == nullptr) {
                    return previous;
                }
            }
        }
        // Read again because activation may have moved the focus, perhaps to hwnd itself, which
        // leaves nothing to send.
        HWND old = d.focus;
        if (old == hwnd) {
            return previous;
        }
        d.focus = hwnd;
        if (old != nullptr && FindWindowPtr(old) != nullptr) {
            Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
        }
        // If the WM_KILLFOCUS handler moved the focus on, hwnd must not be told that it has it.
        if (hwnd != nullptr && d.focus == hwnd) {
            Send(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
        }
        return previous;
    });
}

HWND GetFocus()
{
    return Desk().focus;
}

HWND SetActiveWindow(HWND hwnd)
{
    return OrNoMemory<HWND>(nullptr, [&]() -> HWND {
        Desktop& d = Desk();
        HWND old = d.active;
        Window* w = FindWindowPtr(hwnd);
        // A child is refused here, while SetForegroundWindow accepts one and activates its root.
        if (hwnd != nullptr && (w == nullptr || w->IsChild())) {
            return nullptr;
        }
        ActivateWindow(hwnd, WA_ACTIVE, true);
        return old;
    });
}

HWND GetActiveWindow()
{
    return Desk().active;
}

BOOL SetForegroundWindow(HWND hwnd)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        if (FindWindowPtr(hwnd) == nullptr) {
            return FALSE;
        }
        ActivateWindow(hwnd, WA_ACTIVE, true);
        return TRUE;
    });
}

HWND GetForegroundWindow()
{
    return Desk().active;
}

SHORT GetKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 255) {
        return 0;
    }
    BYTE k = Desk().keyState[virtualKey];
    // A byte of 0x81 becomes 0x8001, negative as a SHORT; 0x01, toggled but not held, becomes 1.
    return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

SHORT GetAsyncKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 255) {
        return 0;
    }
    return static_cast<SHORT>((Desk().keyState[virtualKey] & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* keyState)
{
    if (keyState == nullptr) {
        return FALSE;
    }
    std::copy(std::begin(Desk().keyState), std::end(Desk().keyState), keyState);
    return TRUE;
}

BOOL GetCursorPos(LPPOINT point)
{
    if (point == nullptr) {
        return FALSE;
    }
    *point = Desk().cursorPos;
    return TRUE;
}

// The position changes at once, and a queued move event lets windows react to it later.
BOOL SetCursorPos(int x, int y)
{
    Desktop& d = Desk();
    d.cursorPos = POINT{x, y};
    InputEvent e;
    e.kind = InputEvent::Kind::Mouse;
    e.mouseMessage = WM_MOUSEMOVE;
    e.pt = POINT{x, y};
    d.input.push_back(e);
    return TRUE;
}

HWND WindowFromPoint(POINT point)
{
    HWND h = HitWindow(point, {});
    return h != nullptr ? h : Desk().desktop;
}

// Takes a point relative to the parent and looks one level down. Unlike HitChild, it also finds
// hidden and disabled children.
HWND ChildWindowFromPoint(HWND parent, POINT point)
{
    Window* w = FindWindowPtr(parent);
    if (w == nullptr || point.x < 0 || point.y < 0 || point.x >= w->Width() || point.y >= w->Height()) {
        return nullptr;
    }
    for (HWND h : w->children) {
        Window* c = FindWindowPtr(h);
        if (c != nullptr && point.x >= c->rect.left && point.x < c->rect.right && point.y >= c->rect.top &&
            point.y < c->rect.bottom) {
            return h;
        }
    }
    return parent;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    return OrNoMemory<HCURSOR>(nullptr, [&]() -> HCURSOR {
        if (name == nullptr) {
            return nullptr;
        }
        if (instance == nullptr) {
            const char* system = IS_INTRESOURCE(name) ? SystemCursorName(reinterpret_cast<uintptr_t>(name)) : nullptr;
            return system != nullptr ? SystemCursor(system) : nullptr;
        }
        if (!ModuleHasCursor(instance, name)) {
            SetLastError(1813);  // the resource type is not in the module
            return nullptr;
        }
        char key[96];
        if (IS_INTRESOURCE(name)) {
            std::snprintf(key, sizeof(key), "module:%u", static_cast<unsigned>(reinterpret_cast<uintptr_t>(name)));
        } else {
            // At most 80 characters of the name are used: with the 7 of the prefix and the
            // terminator that is 88, within the buffer.
            std::snprintf(key, sizeof(key), "module:%.80s", name);
        }
        return SystemCursor(key);
    });
}

HCURSOR SetCursor(HCURSOR cursor)
{
    return OrNoMemory<HCURSOR>(nullptr, [&]() -> HCURSOR {
        Desktop& d = Desk();
        HCURSOR old = d.cursor;
        d.cursor = cursor;
        return old;
    });
}

HCURSOR GetCursor()
{
    return Desk().cursor;
}

// Removes nothing, because SystemCursor gives the same handle to later loads of that name. It only
// reports whether the handle is known.
BOOL DestroyCursor(HCURSOR cursor)
{
    return Desk().cursors.count(reinterpret_cast<uintptr_t>(cursor)) != 0 ? TRUE : FALSE;
}

int ShowCursor(BOOL show)
{
    Desktop& d = Desk();
    d.cursorShowCount += show ? 1 : -1;
    return d.cursorShowCount;
}
