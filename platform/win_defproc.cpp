// What a window does with a message its own procedure leaves to the system.
#include <algorithm>
#include <cstring>

#include "platform/UiDesktop.h"
#include "platform/win32.h"

using namespace qxui;

namespace {

// Presses only: releases, double clicks and plain movement are not counted.
bool IsButtonDown(UINT m)
{
    return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN;
}

// Decides the cursor from the top down. A child first asks its parent, which asks its own parent
// in turn, and a TRUE from above ends the matter, so an ancestor can override what its children
// would show.
LRESULT OnSetCursor(Window& w, LPARAM lParam, WPARAM wParam)
{
    if (w.IsChild() && Send(w.parent, WM_SETCURSOR, wParam, lParam)) {
        return TRUE;
    }
    if (reinterpret_cast<HWND>(wParam) != w.handle) {
        return FALSE;  // a child's cursor is the child's own business
    }
    // The hit code is signed: HTERROR is -2 and arrives as 0xFFFE in the low word, so without the
    // cast to short the comparison below would never match.
    int hit = static_cast<short>(LOWORD(lParam));
    UINT mouse = HIWORD(lParam);
    if (hit == HTERROR) {
        if (IsButtonDown(mouse)) {
            MessageBeep(0);
        }
        return FALSE;
    }
    if (hit == HTCLIENT) {
        if (w.cls->cursor != nullptr) {
            SetCursor(w.cls->cursor);
            return TRUE;
        }
        return FALSE;
    }
    SetCursor(SystemCursor("arrow"));
    return FALSE;
}

// Fills the window's whole width and height with the class brush. With no brush it answers 0,
// which by the message's convention means the background is still to be erased.
LRESULT OnEraseBackground(Window& w, HDC dc)
{
    HBRUSH brush = w.cls->background;
    if (brush == nullptr) {
        return 0;
    }
    RECT rc{0, 0, w.Width(), w.Height()};
    FillRect(dc, &rc, brush);
    return 1;
}

}  // namespace

// An unknown handle and a message without a case both answer 0. Several cases pass the work on as
// another message: a caption press becomes WM_SYSCOMMAND, and SC_CLOSE becomes WM_CLOSE, which
// destroys the window. These go through Send to the window's own procedure, which can therefore
// step in at each stage.
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = FindWindowPtr(hwnd);
    if (w == nullptr) {
        return 0;
    }
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        // lpszName may be null or hold a resource number instead of a pointer; the title is then
        // left as it is.
        if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName)) {
            w->title = cs->lpszName;
        }
        return TRUE;
    }
    case WM_SETTEXT: w->title = lParam != 0 ? reinterpret_cast<const char*>(lParam) : ""; return TRUE;
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (buffer == nullptr || wParam == 0) {
            return 0;
        }
        // wParam counts the closing NUL. A buffer of 4 for the title "Hello" gives n = min(3, 5),
        // so "Hel" is stored and 3 returned. The zero check above keeps the subtraction from
        // wrapping.
        size_t n = std::min(static_cast<size_t>(wParam) - 1, w->title.size());
        std::memcpy(buffer, w->title.data(), n);
        buffer[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->title.size());
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The empty pair validates the window. Without it the update region would remain and
        // WM_PAINT would keep coming.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return OnEraseBackground(*w, reinterpret_cast<HDC>(wParam));
    case WM_NCHITTEST: {
        RECT rc;
        GetWindowRect(hwnd, &rc);
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        return PtInRect(&rc, pt) ? HTCLIENT : HTNOWHERE;
    }
    case WM_SETCURSOR: return OnSetCursor(*w, lParam, wParam);
    case WM_MOUSEACTIVATE:
        if (w->IsChild()) {
            LRESULT answer = Send(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (answer != 0) {
                return answer;
            }
        }
        return MA_ACTIVATE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            SetFocus(hwnd);
        }
        return 0;
    case WM_NCACTIVATE: return TRUE;
    case WM_CANCELMODE:
        if (Desk().capture == hwnd) {
            ReleaseCapture();
        }
        return 0;
    case WM_WINDOWPOSCHANGED: {
        auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        if (wp == nullptr) {
            return 0;
        }
        if ((wp->flags & SWP_NOCLIENTSIZE) == 0) {
            Send(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->Width(), w->Height()));
        }
        // The WM_SIZE handler may have destroyed the window, so it is looked up again before its
        // rectangle is read.
        w = FindWindowPtr(hwnd);
        if (w != nullptr && (wp->flags & SWP_NOCLIENTMOVE) == 0) {
            Send(hwnd, WM_MOVE, 0, MAKELPARAM(w->rect.left, w->rect.top));
        }
        return 0;
    }
    case WM_NCLBUTTONDOWN:
        if (wParam == HTCAPTION) {
            Send(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
        }
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits carry extra data: SC_MOVE | HTCAPTION is 0xF012, and the mask brings
        // it back to SC_MOVE, 0xF010.
        switch (wParam & 0xFFF0) {
        case SC_MOVE: RunMoveLoop(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); break;
        case SC_CLOSE: Send(hwnd, WM_CLOSE, 0, 0); break;
        default: break;
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Bit 29 of lParam is set while Alt is held. The command is posted to the root window, so
        // the close runs from the queue after this key message has returned.
        if (wParam == VK_F4 && (lParam & (LPARAM(1) << 29)) != 0) {
            HWND root = RootOf(hwnd);
            Window* r = FindWindowPtr(root);
            if (r != nullptr && Desk().active == root && (r->cls->style & CS_NOCLOSE) == 0) {
                PostMessageA(root, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
        }
        return 0;
    case WM_RBUTTONUP: {
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &pt);
        Send(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(pt.x, pt.y));
        return 0;
    }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
        if (w->IsChild()) {
            // Each child hands the message to its parent, so it climbs until a procedure handles
            // it or a window that is no child answers 0.
            return Send(w->parent, message, wParam, lParam);
        }
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        int back = message == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE;
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(back));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(back));
    }
    default: return 0;
    }
}
