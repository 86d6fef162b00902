// SkinWindow: the window procedure, input routing, focus, timers and the
// modal and pumping loops.
#include <algorithm>

#include "framework/base/Arith.h"
#include "framework/windows/KeyTranslator.h"
#include "framework/windows/SkinApp.h"
#include "framework/windows/SkinElementLocator.h"
#include "framework/windows/SkinWindow.h"

namespace {

// The state comes from the message itself, so it matches the moment of the mouse event. The MK_
// bits have no Alt bit, so a mouse handler never sees kModAlt here.
uint8_t MouseFlags(WPARAM wParam)
{
    uint8_t flags = 0;
    if (wParam & MK_SHIFT)
        flags |= kModShift;
    if (wParam & MK_CONTROL)
        flags |= kModCtrl;
    return flags;
}

bool KeyHeld(int key)
{
    // The high bit means the key is down; the low bit is only the toggle state and must not count.
    return (GetKeyState(key) & 0x8000) != 0;
}

uint8_t KeyFlags()
{
    uint8_t flags = 0;
    if (KeyHeld(VK_SHIFT))
        flags |= kModShift;
    if (KeyHeld(VK_CONTROL))
        flags |= kModCtrl;
    if (KeyHeld(VK_MENU))
        flags |= kModAlt;
    return flags;
}

bool IsMouseMessage(UINT message)
{
    // The range ends at the middle double click, so WM_MOUSEWHEEL, which comes after it, does not
    // count as a mouse message. FlushInput uses the same bounds.
    return message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK;
}

bool IsKeyMessage(UINT message)
{
    // The range also covers WM_CHAR and the WM_SYSKEY messages, not just plain key presses and
    // releases.
    return message >= WM_KEYDOWN && message <= WM_KEYLAST;
}

bool IsPaintMessage(UINT message)
{
    return message == WM_ACTIVATE || message == WM_PAINT || message == WM_ERASEBKGND || message == WM_ACTIVATEAPP ||
           message == WM_NCPAINT;
}

}  // namespace

uint8_t SkinWindow::GetModifierKeys()
{
    uint8_t flags = KeyFlags();
    if (KeyHeld(VK_SPACE))
        flags |= kModSpace;
    return flags;
}

LRESULT CALLBACK SkinWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages go to the object only while the stored pointer and its m_hwnd both agree with this
    // window. Before that, and once WM_NCDESTROY has cleared them, the system default answers.
    SkinWindow* window = reinterpret_cast<SkinWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!window || window->m_hwnd != hwnd)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    return window->HandleMessage(message, wParam, lParam);
}

LRESULT CALLBACK SkinWindow::ShadowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFOCUS: {
        // The shadow must not keep the keyboard focus, so it hands it to the window that owns it.
        HWND owner = GetWindow(hwnd, GW_OWNER);
        if (owner)
            ::SetFocus(owner);
        return 0;
    }
    // Swallowing the close keeps the default handler from destroying the shadow on its own.
    case WM_CLOSE: return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        // Nothing is drawn, but the BeginPaint and EndPaint pair validates the update area;
        // without it WM_PAINT would keep coming back.
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_NCHITTEST: return HTCLIENT;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// On failure x and y are left as they were. The callers in this file preset them to 0 and ignore
// the result, so they then work with 0, 0.
bool SkinWindow::CursorClientPosition(int16_t& x, int16_t& y) const
{
    int32_t cx = 0;
    int32_t cy = 0;
    if (!GetCursorPosition(cx, cy))
        return false;
    x = Wrap16(cx);
    y = Wrap16(cy);
    return true;
}

LRESULT SkinWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A copy, because WM_NCDESTROY clears m_hwnd and still has to pass the handle to the default
    // handler.
    const HWND hwnd = m_hwnd;
    // The signed casts matter: with the mouse captured, positions left of or above the window are
    // negative, so a low word of 0xFFFF has to read as -1.
    const int16_t x = int16_t(LOWORD(lParam));
    const int16_t y = int16_t(HIWORD(lParam));
    switch (message) {
    case WM_DESTROY:
        // Only a window with neither owner nor modal state ends the loop here, and only while
        // m_inLoop is set. A modal window gets its quit message from EndModal, which still has
        // m_modal set while it destroys the window, so the quit is not posted twice.
        if (!m_modal && !m_owner && m_inLoop)
            PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        // Destroyed from outside (its owner went away): forget the handles.
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        // EndModal and the timer methods take a null m_hwnd to mean that the window is gone.
        m_hwnd = nullptr;
        m_shadowHwnd = nullptr;
        m_destroyed = 1;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_MOVE: MoveShadow(); return 0;
    case WM_ACTIVATE:
        // A nonzero high word means the window is minimized; the captions and the focus are then
        // left alone.
        if (HIWORD(wParam) == 0)
            OnActivate(LOWORD(wParam) != WA_INACTIVE);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // The drawing happens inside BeginPaint: it sends WM_ERASEBKGND when the background needs
        // erasing, and that case calls Paint.
        BeginPaint(hwnd, &paint);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_CLOSE:
        if (m_modal)
            EndModal(0);
        else
            Destroy();
        return 0;
    case WM_ERASEBKGND:
        if (!m_destroyed)
            (void)Paint(reinterpret_cast<HDC>(wParam), kUnsetCoord, kUnsetCoord, kUnsetCoord,
                        kUnsetCoord);  // the next paint redraws
        return 1;
    case WM_ACTIVATEAPP: ShowShadow(wParam != 0); return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_SETCURSOR: {
        const UINT mouse = HIWORD(lParam);
        // A disabled window gets no button messages, but WM_SETCURSOR still arrives with the
        // button message in its high word. This is where a click on a window blocked by a modal
        // one makes its sound.
        if (!IsWindowEnabled(hwnd) && (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN)) {
            if (SkinApp* app = SkinApp::GetGlobal())
                app->Beep();
            else
                MessageBeep(0xFFFFFFFF);
        }
        int16_t cx = 0;
        int16_t cy = 0;
        CursorClientPosition(cx, cy);
        UpdateCursor(cx, cy);
        return 0;
    }
    case WM_WINDOWPOSCHANGED: {
        const WINDOWPOS* position = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (position && (position->flags & SWP_SHOWWINDOW))
            ShowShadow(true);
        // The default handler must see this message, since it is what produces WM_MOVE, and
        // MoveShadow depends on that.
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    case WM_NCHITTEST:
        // HTCAPTION makes the system move the window when the drag area is pulled. The coordinates
        // are screen ones and signed, because monitors left of or above the primary one have
        // negative positions.
        return HitDragAreaScreen(int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))) ? HTCAPTION : HTCLIENT;
    case WM_KEYDOWN:
    case WM_KEYUP: return HandleKey(message, wParam, lParam);
    case WM_CHAR:
        if (HandleChar(uint8_t(wParam), KeyFlags()))
            return 0;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
        int16_t cx = 0;
        int16_t cy = 0;
        CursorClientPosition(cx, cy);
        UpdateCursor(cx, cy);
        // F10 arrives as a system key. Returning 0 keeps the default handler from entering menu
        // mode.
        if (message == WM_SYSKEYDOWN && wParam == VK_F10) {
            OfferAccelerator(kKeyF10);
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    case WM_TIMER: DispatchTimer(uint16_t(wParam)); return 0;
    case WM_MOUSEMOVE: HandleMouseMove(x, y, MouseFlags(wParam)); return 0;
    case WM_LBUTTONDOWN: HandleLButtonDown(x, y, MouseFlags(wParam)); return 0;
    case WM_LBUTTONUP: HandleLButtonUp(x, y, MouseFlags(wParam)); return 0;
    case WM_RBUTTONDOWN: HandleRButtonDown(x, y, MouseFlags(wParam)); return 0;
    case WM_RBUTTONUP: HandleRButtonUp(x, y, MouseFlags(wParam)); return 0;
    case WM_MOUSEWHEEL: {
        // Wheel messages carry screen coordinates, unlike the other mouse messages, so the
        // window's origin is subtracted first.
        RECT frame{};
        GetScreenRect(frame);
        // One notch is 120 and the sign gives the direction: -240 becomes -2, and a delta below
        // 120 becomes 0.
        const int16_t delta = int16_t(HIWORD(wParam));
        HandleMouseWheel(Wrap16(x - frame.left), Wrap16(y - frame.top), MouseFlags(LOWORD(wParam)),
                         int16_t(delta / 120));
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Capture lost in the middle of a press counts as a release at -1, -1, so the pressed
        // control is not left waiting. HandleLButtonUp clears m_leftButtonHeld before it releases
        // the capture, so the message its own ReleaseCapture causes does nothing here.
        if (m_leftButtonHeld)
            HandleLButtonUp(-1, -1, 0);
        return 0;
    case SkinElementLocator::kLocateMessage: return SkinElementLocator::AnswerLocateMessage(*this, wParam, lParam);
    case SkinElementLocator::kListMessage: return SkinElementLocator::AnswerListMessage(*this, wParam, lParam);
    case WM_ENTERSIZEMOVE: ShowShadow(false); return 0;
    case WM_EXITSIZEMOVE: ShowShadow(true); return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

void SkinWindow::OnActivate(bool active)
{
    // The swap needs both images. Only the active caption's rectangle is redrawn, so the two have
    // to cover the same area. ComposeRect comes first because PaintRect shows what has been
    // composed.
    if (m_activeCaptionLoaded && m_inactiveCaptionLoaded) {
        m_activeCaption.SetVisible(active);
        m_inactiveCaption.SetVisible(!active);
        const PixelRect r = m_activeCaption.GetRect();
        ComposeRect(r.left, r.top, r.right, r.bottom);
        PaintRect(r.left, r.top, r.right, r.bottom);
    }
    if (!active)
        SetFocusedControl(-1);
}

void SkinWindow::OfferAccelerator(uint8_t key)
{
    if (SkinApp* app = SkinApp::GetGlobal())
        app->ProcessAcceleratorKey(key, this);
}

// Accelerators are offered before the key reaches a control or the window, and only on the press.
// Keys without a key code of their own go to the default handler.
LRESULT SkinWindow::HandleKey(UINT message, WPARAM wParam, LPARAM lParam)
{
    int16_t cx = 0;
    int16_t cy = 0;
    CursorClientPosition(cx, cy);
    UpdateCursor(cx, cy);
    const bool down = message == WM_KEYDOWN;
    const uint32_t virtualKey = uint32_t(wParam);
    if (down) {
        const uint8_t accelerator = KeyTranslator::AcceleratorKey(virtualKey);
        if (accelerator)
            OfferAccelerator(accelerator);
    }
    const uint8_t key = KeyTranslator::ToKeyCode(virtualKey);
    if (key == kKeyNone)
        return DefWindowProcA(m_hwnd, message, wParam, lParam);
    if (down && key >= kKeyF1 && key <= kKeyF12)
        OfferAccelerator(key);
    const uint8_t flags = KeyFlags();
    const bool handled = down ? HandleKeyDown(key, flags) : HandleKeyUp(key, flags);
    if (handled)
        return 0;
    // A handler may have destroyed the window, which leaves m_hwnd null; there is then nothing to
    // pass the key to.
    return m_hwnd ? DefWindowProcA(m_hwnd, message, wParam, lParam) : 0;
}

bool SkinWindow::HandleKeyDown(uint8_t key, uint8_t flags)
{
    // The focused control can consume a press and keep it from the window. Releases and characters
    // go to both, and there only the window's answer counts. With no focus the lookup is made with
    // -1.
    if (SkinControl* control = GetControl(m_focused))
        if (control->OnKeyDown(key, flags))
            return true;
    return OnKeyDown(key, flags);
}

bool SkinWindow::HandleKeyUp(uint8_t key, uint8_t flags)
{
    if (SkinControl* control = GetControl(m_focused))
        control->OnKeyUp(key, flags);
    return OnKeyUp(key, flags);
}

bool SkinWindow::HandleChar(uint8_t character, uint8_t flags)
{
    if (SkinControl* control = GetControl(m_focused))
        control->OnChar(character, flags);
    return OnChar(character, flags);
}

bool SkinWindow::HandleLButtonDown(int16_t x, int16_t y, uint8_t flags)
{
    // A press in the drag area is consumed before any state changes: no capture, no click count,
    // no change of focus.
    if (HitDragArea(x, y))
        return true;
    m_leftButtonHeld = 1;
    // With the capture, the release arrives even when the pointer has left the window.
    if (m_hwnd)
        SetCapture(m_hwnd);
    SkinApp* app = SkinApp::GetGlobal();
    const uint32_t now = app ? app->GetTime() : timeGetTime();
    const ClickKind click = m_clicks.Press(x, y, now);

    SkinControl* hit = nullptr;
    // The search runs from the highest index down, so of overlapping controls the one added last
    // gets the press first.
    for (int32_t i = GetControlCount() - 1; i >= 0; --i) {
        SkinControl* control = GetControl(i);
        if (!control || control->IsHidden() || !control->HitTest(x, y))
            continue;
        // Set before the control answers, and overwritten if it declines and a lower one is tried.
        // With controls 5 and 2 under the pointer, 5 declining and 2 accepting, m_captured ends as
        // 2.
        m_captured = i;
        if (i != m_focused)
            control->SetFocus(true);
        if (control->OnLButtonDown(x, y, flags)) {
            hit = control;
            break;
        }
    }
    if (!hit)
        SetFocusedControl(-1);
    const bool result = OnLButtonDown(x, y, flags);
    // A double or triple click comes in addition to the ordinary press, after it, first to the
    // control that took the press and then to the window.
    if (click == kDoubleClick) {
        if (hit)
            hit->OnDoubleClick(x, y, flags);
        OnDoubleClick(x, y, flags);
    } else if (click == kTripleClick) {
        if (hit)
            hit->OnTripleClick(x, y, flags);
        OnTripleClick(x, y, flags);
    }
    return result;
}

bool SkinWindow::HandleLButtonUp(int16_t x, int16_t y, uint8_t flags)
{
    m_leftButtonHeld = 0;
    if (m_hwnd && GetCapture() == m_hwnd)
        ReleaseCapture();
    // The control that was pressed gets the release wherever the pointer is now, without a hit
    // test. Only when none was pressed are the controls under the pointer asked.
    if (m_captured >= 0) {
        if (SkinControl* control = GetControl(m_captured))
            control->OnLButtonUp(x, y, flags);
        m_captured = -1;
    } else {
        for (int32_t i = GetControlCount() - 1; i >= 0; --i) {
            SkinControl* control = GetControl(i);
            if (control && !control->IsHidden() && control->HitTest(x, y) && control->OnLButtonUp(x, y, flags))
                break;
        }
    }
    return OnLButtonUp(x, y, flags);
}

bool SkinWindow::HandleRButtonUp(int16_t x, int16_t y, uint8_t flags)
{
    if (OnRButtonUp(x, y, flags))
        return true;
    return OnContextMenu(x, y, flags);
}

bool SkinWindow::HandleMouseMove(int16_t x, int16_t y, uint8_t flags)
{
    // Moves over the drag area are dropped, unless a press that began elsewhere holds the capture
    // and must still be followed.
    if (HitDragArea(x, y) && !(m_hwnd && GetCapture() == m_hwnd))
        return true;
    int32_t hovered = -1;
    SkinControl* captured = GetControl(m_captured);
    if (!captured) {
        for (int32_t i = GetControlCount() - 1; i >= 0; --i) {
            SkinControl* control = GetControl(i);
            if (!control || control->IsHidden() || !control->HitTestShape(x, y))
                continue;
            // Only the first control that OnHoverControl accepts becomes the hovered one; if it
            // refuses, the next one below is offered. Hover goes by HitTestShape, while
            // OnMouseMove also needs HitTest, so a control can be hovered without getting the
            // move.
            if (hovered == -1) {
                if (i == m_hovered) {
                    hovered = i;
                } else if (OnHoverControl(i)) {
                    m_hovered = i;
                    hovered = i;
                }
            }
            if (control->HitTest(x, y) && control->OnMouseMove(x, y, flags))
                break;
        }
    } else {
        if (m_captured == m_hovered) {
            hovered = m_captured;
        } else if (OnHoverControl(m_captured)) {
            m_hovered = m_captured;
            hovered = m_captured;
        }
        captured->OnMouseMove(x, y, flags);
    }
    // Reached with a difference when nothing is hovered any more: m_hovered 4 and hovered -1
    // reports -1 once. The starting value of -16 makes the first move report even over empty
    // space. A change to another control was already reported above, where m_hovered was updated
    // too.
    if (hovered != m_hovered) {
        m_hovered = hovered;
        OnHoverControl(hovered);
    }
    return OnMouseMove(x, y, flags);
}

bool SkinWindow::HandleMouseWheel(int16_t x, int16_t y, uint8_t flags, int16_t notches)
{
    SkinControl* focused = GetControl(m_focused);
    // A focused edit control gets the wheel first, wherever the pointer is. After it a captured
    // control is asked, and if that declines, the controls under the pointer are not tried.
    if (focused && focused->GetType() == kControlEdit && focused->OnMouseWheel(x, y, flags, notches))
        return true;
    if (SkinControl* captured = GetControl(m_captured)) {
        if (captured->OnMouseWheel(x, y, flags, notches))
            return true;
    } else {
        for (int32_t i = GetControlCount() - 1; i >= 0; --i) {
            SkinControl* control = GetControl(i);
            if (control && !control->IsHidden() && control->HitTest(x, y) &&
                control->OnMouseWheel(x, y, flags, notches))
                return true;
        }
    }
    return OnMouseWheel(x, y, flags, notches);
}

// Every control but the new one loses the focus; the new one sets its own
// flag after this call, so the broadcast cannot clear it.
void SkinWindow::SetFocusedControl(int32_t id)
{
    // With an id of -1 every control loses the focus. m_focused still holds the old id while the
    // loop runs.
    if (id == m_focused)
        return;
    for (int32_t i = 0; i < GetControlCount(); ++i) {
        SkinControl* control = GetControl(i);
        if (control && i != id)
            control->SetFocus(false);
    }
    m_focused = id;
}

void SkinWindow::ClearFocusedControl(int32_t id)
{
    // The check keeps a control that has already lost the focus from clearing another one's.
    if (m_focused == id)
        m_focused = -1;
}

void SkinWindow::UncheckRadioGroup(int32_t exceptId, uint8_t group)
{
    for (int32_t i = 0; i < GetControlCount(); ++i) {
        SkinControl* control = GetControl(i);
        if (control && i != exceptId && control->GetType() == kControlRadioButton && control->GetGroup() == group)
            control->SetCheck(0, false);
    }
}

bool SkinWindow::UpdateCursor(int16_t x, int16_t y)
{
    bool edit = false;
    // While a control is captured it alone decides the cursor, so the I-beam stays when a
    // selection is dragged out of an edit control.
    if (SkinControl* captured = GetControl(m_captured)) {
        edit = !captured->IsHidden() && captured->GetType() == kControlEdit;
    } else {
        for (int32_t i = GetControlCount() - 1; i >= 0 && !edit; --i) {
            SkinControl* control = GetControl(i);
            edit = control && !control->IsHidden() && control->GetType() == kControlEdit && control->HitTest(x, y);
        }
    }
    if (edit)
        SetCursor(LoadCursorA(nullptr, IDC_IBEAM));
    else if (x >= 0 && x < int32_t(m_width) && y >= 0 && y < int32_t(m_height))
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    return true;
}

// --- timers ---

bool SkinWindow::StartTimer(uint32_t milliseconds, uint16_t id)
{
    // Ids must be below kControlTimerBase to reach OnTimer; DispatchTimer reads higher ones as
    // control timers. Starting an id that is already running replaces that timer.
    return m_hwnd && SetTimer(m_hwnd, id, milliseconds, nullptr) != 0;
}

bool SkinWindow::StopTimer(uint16_t id)
{
    return m_hwnd && KillTimer(m_hwnd, id) != 0;
}

bool SkinWindow::ControlTimerId(uint16_t timer, int32_t index, uint16_t& id)
{
    if (timer < 1 || timer > 3 || index < 0)
        return false;
    // Timer number and control index share one 16-bit id. Timer 2 of control 37 gives the base
    // plus 20037, which DispatchTimer splits again: 20037 / 10000 is 2, and the remainder is 37.
    const int32_t value = kControlTimerBase + 10000 * int32_t(timer) + index;
    if (value > 0xFFFF)
        return false;
    id = uint16_t(value);
    return true;
}

bool SkinWindow::StartControlTimer(uint32_t milliseconds, uint16_t timer, const SkinControl* control)
{
    uint16_t id = 0;
    // The control must stand in this window's list under its own id, because DispatchTimer finds
    // it again only by that index.
    if (!m_hwnd || !control || GetControl(control->GetId()) != control || !ControlTimerId(timer, control->GetId(), id))
        return false;
    return SetTimer(m_hwnd, id, milliseconds, nullptr) != 0;
}

bool SkinWindow::StopControlTimer(uint16_t timer, const SkinControl* control)
{
    uint16_t id = 0;
    if (!m_hwnd || !control || GetControl(control->GetId()) != control || !ControlTimerId(timer, control->GetId(), id))
        return false;
    return KillTimer(m_hwnd, id) != 0;
}

bool SkinWindow::DispatchTimer(uint16_t id)
{
    // Cleared while PumpMessages runs without timers, so a timer message dispatched by a loop
    // nested in a handler is stopped as well.
    if (!m_timersEnabled)
        return false;
    if (id < kControlTimerBase)
        return OnTimer(id);
    const int32_t timer = (int32_t(id) - kControlTimerBase) / 10000;
    const int32_t index = (int32_t(id) - kControlTimerBase) % 10000;
    SkinControl* control = GetControl(index);
    return control ? control->OnTimer(uint16_t(timer)) : false;
}

// --- modal loops and pumping ---

int32_t SkinWindow::RunModal()
{
    if (!m_hwnd)
        return -1;
    // Set before the window is shown, so that a close goes to EndModal and not straight to
    // Destroy.
    m_modal = 1;
    Show();
    PointerArray disabled;
    EnableOwnerWindows(false, disabled);
    // The list lives in this call's frame, so the pointer holds only while the loop runs and is
    // cleared before the return.
    m_modalDisabled = &disabled;
    m_inLoop = 1;
    MSG message;
    // No window filter: the loop serves all windows of the thread. It ends on WM_QUIT, which gives
    // 0, or on an error, which gives -1.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    m_inLoop = 0;
    m_modalDisabled = nullptr;
    return m_exitCode;
}

void SkinWindow::EndModal(int32_t code)
{
    Destroy();
    // A derived Destroy may refuse to close; the loop then goes on.
    if (m_hwnd)
        return;
    // RunModal reads m_exitCode only after its loop has taken this quit message, so setting it on
    // the next line is early enough. EndModal(5) makes RunModal return 5.
    PostQuitMessage(code);
    m_exitCode = code;
    m_modal = 0;
}

namespace {

struct OwnerScan {
    HWND owner;
    HWND except;
    bool enable;
    PointerArray* list;
};

bool InList(PointerArray& list, HWND hwnd)
{
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i) == static_cast<void*>(hwnd))
            return true;
    return false;
}

BOOL CALLBACK ScanOwned(HWND hwnd, LPARAM lParam)
{
    OwnerScan& scan = *reinterpret_cast<OwnerScan*>(lParam);
    // Only the owner and the windows it owns directly are touched. TRUE goes on with the
    // enumeration.
    if (hwnd == scan.except || (hwnd != scan.owner && GetWindow(hwnd, GW_OWNER) != scan.owner))
        return TRUE;
    // Disabling notes the windows that were already disabled, and enabling skips those, so both
    // calls need the same list. If A was enabled and B disabled, the first call disables A and
    // lists B; the second enables A and leaves B alone.
    if (scan.enable) {
        if (!IsWindowEnabled(hwnd) && !InList(*scan.list, hwnd))
            EnableWindow(hwnd, TRUE);
    } else if (IsWindowEnabled(hwnd)) {
        EnableWindow(hwnd, FALSE);
    } else {
        scan.list->Append(static_cast<void*>(hwnd));
    }
    return TRUE;
}

}  // namespace

void SkinWindow::EnableOwnerWindows(bool enable, PointerArray& list)
{
    // The window the walk came from is left out at each step. Otherwise an owner disabled in one
    // step would be found disabled in the next, be listed as if it had been so before, and stay
    // disabled later.
    HWND from = m_hwnd;
    for (SkinWindow* owner = m_owner; owner; owner = owner->m_owner) {
        HWND ownerHwnd = owner->GetHwnd();
        if (ownerHwnd) {
            OwnerScan scan{ownerHwnd, from, enable, &list};
            EnumThreadWindows(GetCurrentThreadId(), &ScanOwned, reinterpret_cast<LPARAM>(&scan));
        }
        from = ownerHwnd;
    }
}

void SkinWindow::PumpMessages(SkinWindow* window, bool allowTimers, bool allowPaint, bool allowKeys, bool allowMouse)
{
    m_timersEnabled = allowTimers ? 1 : 0;
    HWND filter = window ? window->GetHwnd() : nullptr;
    MSG message;
    // Messages of a kind that is not allowed are removed and dropped, not kept for later. Sent
    // messages are delivered inside PeekMessageA and do not pass this filter.
    while (PeekMessageA(&message, filter, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // The quit belongs to an enclosing loop: leave it for that loop.
            PostQuitMessage(int(message.wParam));
            break;
        }
        const UINT kind = message.message;
        const bool dispatch = (kind == WM_TIMER && allowTimers) || (IsKeyMessage(kind) && allowKeys) ||
                              (IsPaintMessage(kind) && allowPaint) || (IsMouseMessage(kind) && allowMouse);
        // There is no TranslateMessage here, so key presses handled by this loop produce no
        // WM_CHAR.
        if (dispatch)
            DispatchMessageA(&message);
        // A paint message comes only when nothing else is queued, and it
        // stays queued until painted: the queue is drained.
        if (kind == WM_PAINT)
            break;
    }
    m_timersEnabled = 1;
}

void SkinWindow::FlushInput()
{
    MSG message;
    // The loop body is empty because PM_REMOVE already discards each message. Wheel messages lie
    // outside the range and stay queued.
    while (PeekMessageA(&message, nullptr, WM_MOUSEMOVE, WM_MBUTTONDBLCLK, PM_REMOVE)) {
    }
    while (PeekMessageA(&message, nullptr, WM_KEYDOWN, WM_KEYLAST, PM_REMOVE)) {
    }
}

bool SkinWindow::IsEscapePending()
{
    // The high word tells what is in the queue now; the low word covers only what arrived since
    // the last query, so repeated calls would miss a waiting key.
    if ((HIWORD(GetQueueStatus(QS_KEY)) & QS_KEY) == 0)
        return false;
    MSG message;
    // The message stays queued for its normal handling. Only the first waiting press is looked at,
    // so an Escape behind another key is not reported yet.
    if (!PeekMessageA(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE))
        return false;
    return message.wParam == VK_ESCAPE;
}
