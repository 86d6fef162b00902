/*
 * Feeds mouse and keyboard input through qx::driver and checks which window hears what, and in
 * which order. Driver calls queue the input, Pump delivers it, and the assertions then read the
 * shared log or the window state. Positions are given in screen coordinates, whereas button and
 * move messages carry client coordinates. Showing a window normally activates it, so the order in
 * which windows are created decides who starts with the focus.
 */
#include "ui_fixture.h"

using namespace uitest;

TEST_F(UiTest, AClickOnAnInactiveWindowArrivesInWindowsOrder)
{
    HWND other = ShowNew("other", 300, 300, 50, 50);
    HWND hwnd = ShowNew("w", 10, 10, 100, 100);
    // Showing w made it active; this takes the activation away again so the click has to bring it
    // back.
    SetActiveWindow(other);
    Log().clear();
    qx::driver::Click(30, 40);
    qx::driver::Pump();
    std::vector<UINT> seen = Only(
        hwnd, {WM_NCHITTEST, WM_MOUSEACTIVATE, WM_ACTIVATE, WM_SETCURSOR, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP});
    // Three inputs show up here, each with its own hit test: the move (3 messages), the press (5,
    // including activation before the button message) and the release (3).
    EXPECT_EQ(seen,
              (std::vector<UINT>{WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE, WM_NCHITTEST, WM_MOUSEACTIVATE, WM_ACTIVATE,
                                 WM_SETCURSOR, WM_LBUTTONDOWN, WM_NCHITTEST, WM_SETCURSOR, WM_LBUTTONUP}));
    EXPECT_EQ(GetActiveWindow(), hwnd);
    const Received* down = nullptr;
    for (const Received& r : Log()) {
        if (r.hwnd == hwnd && r.message == WM_LBUTTONDOWN)
            down = &r;
    }
    ASSERT_NE(down, nullptr);
    // The click at 30, 40 minus the window corner at 10, 10 gives 20, 30.
    EXPECT_EQ(GET_X_LPARAM(down->lParam), 20);
    EXPECT_EQ(GET_Y_LPARAM(down->lParam), 30);
    EXPECT_EQ(down->wParam, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(qx::driver::CursorName(), "arrow");
}

TEST_F(UiTest, ModifierKeysTravelInTheMouseKeyState)
{
    HWND hwnd = ShowNew("w", 0, 0, 100, 100);
    // The keys are never released in this test, so they still count as held when the button goes
    // down.
    qx::driver::KeyDown(VK_SHIFT);
    qx::driver::KeyDown(VK_CONTROL);
    qx::driver::MouseDown(5, 5);
    qx::driver::Pump();
    WPARAM keys = 0;
    for (const Received& r : Log()) {
        if (r.hwnd == hwnd && r.message == WM_LBUTTONDOWN)
            keys = r.wParam;
    }
    EXPECT_EQ(keys, static_cast<WPARAM>(MK_LBUTTON | MK_SHIFT | MK_CONTROL));
}

TEST_F(UiTest, HitTestingHonoursZOrderRegionsHiddenAndTransparentWindows)
{
    HWND bottom = ShowNew("bottom", 0, 0, 100, 100);
    HWND top = ShowNew("top", 0, 0, 100, 100);
    // Lies on top of the other two, but a layered window with WS_EX_TRANSPARENT lets the mouse
    // through to whatever is below.
    HWND glass = ShowNew("glass", 0, 0, 100, 100, nullptr, WS_EX_TRANSPARENT | WS_EX_LAYERED);
    HWND hidden = MakeWindow("hidden", 0, 0, 100, 100);
    (void)glass;
    (void)hidden;
    // The top window keeps only its left half.
    SetWindowRgn(top, CreateRectRgn(0, 0, 50, 100), FALSE);
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), top);
    // Column 60 is outside the top window's region of 0 to 50, so the search goes on to the window
    // underneath.
    EXPECT_EQ(WindowFromPoint(POINT{60, 10}), bottom);
    EXPECT_EQ(WindowFromPoint(POINT{500, 500}), GetDesktopWindow());

    qx::driver::Click(60, 10);
    qx::driver::Pump();
    EXPECT_EQ(CountOf(top, WM_LBUTTONDOWN), 0u);
    EXPECT_EQ(CountOf(bottom, WM_LBUTTONDOWN), 1u);
}

TEST_F(UiTest, ADisabledWindowHearsOnlySetCursorWithHtErrorAndBeeps)
{
    HWND hwnd = ShowNew("w", 0, 0, 100, 100);
    EnableWindow(hwnd, FALSE);
    Log().clear();
    qx::driver::Click(10, 10);
    qx::driver::Pump();
    std::vector<LPARAM> setCursor;
    for (const Received& r : Log()) {
        EXPECT_NE(r.message, static_cast<UINT>(WM_LBUTTONDOWN));
        EXPECT_NE(r.message, static_cast<UINT>(WM_NCHITTEST));
        if (r.message == WM_SETCURSOR)
            setCursor.push_back(r.lParam);
    }
    // One each for the move, the press and the release; index 1 is the press.
    ASSERT_EQ(setCursor.size(), 3u);
    // HTERROR is negative, so the low word has to be read as a signed value before comparing.
    EXPECT_EQ(static_cast<short>(LOWORD(setCursor[1])), HTERROR);
    EXPECT_EQ(HIWORD(setCursor[1]), WM_LBUTTONDOWN);
    // Only the press beeps, not the move or the release.
    EXPECT_EQ(qx::driver::JournalOf(qx::driver::kMessageBeep).size(), 1u);
}

TEST_F(UiTest, CaptureKeepsTheMouseAndTheLoserHearsCaptureChanged)
{
    HWND a = ShowNew("a", 0, 0, 50, 50);
    HWND b = ShowNew("b", 100, 0, 50, 50);
    // The capture is taken while the press is being handled, so the move queued after it already
    // goes to a.
    Handlers()[a] = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m == WM_LBUTTONDOWN)
            SetCapture(h);
        return false;
    };
    qx::driver::MouseDown(10, 10);
    qx::driver::MouseMove(120, 10);  // over b, but a has the mouse
    qx::driver::Pump();
    EXPECT_EQ(GetCapture(), a);
    EXPECT_EQ(CountOf(b, WM_MOUSEMOVE), 0u);
    LPARAM lastMove = 0;
    for (const Received& r : Log()) {
        if (r.hwnd == a && r.message == WM_MOUSEMOVE)
            lastMove = r.lParam;
    }
    // Client coordinates under capture may lie outside the window: a is only 50 wide and starts at
    // 0.
    EXPECT_EQ(GET_X_LPARAM(lastMove), 120);

    Log().clear();
    SetCapture(b);
    ASSERT_EQ(MessagesOf(a), (std::vector<UINT>{WM_CAPTURECHANGED}));
    // lParam names the window that gains the capture.
    EXPECT_EQ(reinterpret_cast<HWND>(Log()[0].lParam), b);
    ReleaseCapture();
    EXPECT_EQ(MessagesOf(b), (std::vector<UINT>{WM_CAPTURECHANGED}));
}

TEST_F(UiTest, TheWheelGoesToTheFocusInScreenCoordinates)
{
    HWND a = ShowNew("a", 0, 0, 50, 50);
    HWND b = ShowNew("b", 100, 100, 50, 50);
    SetFocus(b);
    // The point lies over a while b has the focus, so delivery to b shows that position does not
    // matter.
    qx::driver::Wheel(10, 20, -2);
    qx::driver::Pump();
    EXPECT_EQ(CountOf(a, WM_MOUSEWHEEL), 0u);
    ASSERT_EQ(CountOf(b, WM_MOUSEWHEEL), 1u);
    for (const Received& r : Log()) {
        if (r.message != WM_MOUSEWHEEL)
            continue;
        // One notch is 120, so two towards the user make -240.
        EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(r.wParam), -240);
        // In b's client coordinates this would be 10 - 100 = -90.
        EXPECT_EQ(GET_X_LPARAM(r.lParam), 10);
        EXPECT_EQ(GET_Y_LPARAM(r.lParam), 20);
    }
}

TEST_F(UiTest, KeysGoToTheFocusAndAltF4ClosesTheActiveWindow)
{
    HWND hwnd = ShowNew("w", 0, 0, 50, 50);
    qx::driver::Key('Q');
    // F10 counts as a system key even without Alt, hence WM_SYSKEYDOWN.
    qx::driver::Key(VK_F10);
    qx::driver::Pump();
    EXPECT_EQ(Only(hwnd, {WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP}),
              (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP}));
    // The last argument holds Alt down. With no handler installed, default processing turns the
    // key into WM_SYSCOMMAND, then WM_CLOSE, then the destruction of the window.
    qx::driver::Key(VK_F4, false, false, true);
    qx::driver::Pump();
    EXPECT_FALSE(IsWindow(hwnd));
    // The log outlives the window, so its messages can still be looked up by the dead handle.
    std::vector<UINT> closing = Only(hwnd, {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY});
    EXPECT_EQ(closing, (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
}

TEST_F(UiTest, ActivationGivesTheFocusAndTellsTheApplication)
{
    HWND a = MakeWindow("a", 0, 0, 50, 50);
    ShowWindow(a, SW_SHOW);
    EXPECT_EQ(Only(a, {WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS}),
              (std::vector<UINT>{WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS}));
    HWND b = ShowNew("b", 0, 0, 50, 50);
    EXPECT_EQ(GetFocus(), b);
    EXPECT_EQ(CountOf(a, WM_KILLFOCUS), 1u);
    EXPECT_EQ(CountOf(a, WM_ACTIVATEAPP), 1u);  // the application stayed active
    // WS_EX_NOACTIVATE keeps b active even though the new window is shown the ordinary way.
    HWND tool = ShowNew("shadow", 0, 0, 50, 50, b, WS_EX_NOACTIVATE);
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_TRUE(IsWindowVisible(tool));
}

TEST_F(UiTest, DraggingTheCaptionRunsTheMoveLoop)
{
    HWND hwnd = ShowNew("w", 100, 100, 80, 60);
    // Every hit test reports the caption, so a press anywhere starts a move; other messages go on
    // to default processing, which runs the loop.
    Handlers()[hwnd] = [](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (m == WM_NCHITTEST) {
            r = HTCAPTION;
            return true;
        }
        return false;
    };
    Log().clear();
    // The pointer travels 50 right and 20 down in 5 steps. The window follows from 100, 100 to
    // 150, 120 with one WM_MOVE per step.
    qx::driver::Drag(110, 110, 160, 130, 5);
    qx::driver::Pump();
    RECT rc;
    GetWindowRect(hwnd, &rc);
    EXPECT_EQ(rc.left, 150);
    EXPECT_EQ(rc.top, 120);
    std::vector<UINT> seen = Only(hwnd, {WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP});
    // The press falls on the caption and the loop swallows the release, so no client button
    // message appears.
    EXPECT_EQ(seen, (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}));
    EXPECT_EQ(CountOf(hwnd, WM_MOVE), 5u);
    EXPECT_EQ(GetCapture(), nullptr);
}
