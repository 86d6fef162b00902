/*
 * Checks the life of a window: class registration, creation, showing and moving, stacking,
 * ownership, enabling and destruction. Most tests act on windows of the fixture's class, whose
 * procedure records what it receives in Log(), and then compare the recorded messages with the
 * order Windows sends them. Log() is shared, so a test clears it just before the step whose
 * messages it wants to see. Tests that need another answer from the procedure register a class of
 * their own or replace the procedure.
 */
#include "ui_fixture.h"

using namespace uitest;

TEST_F(UiTest, CreationSendsNcCreateAndCreateBeforeTheCallerCanSetUserData)
{
    // Starts at -1 so that the 0 checked below must come from the window.
    LONG_PTR seenUserData = -1;
    HWND created = nullptr;
    WNDCLASSA wc{};
    wc.lpszClassName = "QxCreateOrder";
    // A lambda without captures converts to a plain WNDPROC. It can therefore reach no local of
    // the test and records through the global Log().
    wc.lpfnWndProc = [](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        Log().push_back(Received{hwnd, m, w, l});
        return DefWindowProcA(hwnd, m, w, l);
    };
    ASSERT_NE(RegisterClassA(&wc), 0);
    created =
        CreateWindowExA(0, "QxCreateOrder", "Title", WS_POPUP, 10, 20, 30, 40, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(created, nullptr);
    seenUserData = GetWindowLongPtrA(created, GWLP_USERDATA);
    EXPECT_EQ(seenUserData, 0);
    std::vector<UINT> order = MessagesOf(created);
    // Asserted before the first two entries are indexed, which would otherwise read past a shorter
    // list.
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], static_cast<UINT>(WM_NCCREATE));
    EXPECT_EQ(order[1], static_cast<UINT>(WM_CREATE));
    char title[16];
    // The length answered leaves out the terminating zero.
    EXPECT_EQ(GetWindowTextA(created, title, sizeof(title)), 5);
    EXPECT_STREQ(title, "Title");
}

TEST_F(UiTest, RegisteringAnExistingClassFailsHarmlesslyAndUnregisterWaitsForItsWindows)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = TestProc;
    wc.lpszClassName = kClass;
    EXPECT_EQ(RegisterClassA(&wc), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));

    HWND hwnd = MakeWindow("a", 0, 0, 10, 10);
    // A class stays registered as long as a window of it exists. The same call succeeds once the
    // window is destroyed, and after that no window can be made from the name.
    EXPECT_FALSE(UnregisterClassA(kClass, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
    DestroyWindow(hwnd);
    EXPECT_TRUE(UnregisterClassA(kClass, nullptr));
    EXPECT_EQ(MakeWindow("b", 0, 0, 10, 10), nullptr);
}

TEST_F(UiTest, CreateFailsWhenWmCreateAnswersMinusOne)
{
    WNDCLASSA wc{};
    wc.lpszClassName = "QxRefuses";
    wc.lpfnWndProc = [](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        Log().push_back(Received{hwnd, m, w, l});
        // Answering -1 to WM_CREATE refuses the window. Creation then answers null, yet the
        // half-made window is still taken down, which is why WM_NCDESTROY is the last message
        // logged.
        return m == WM_CREATE ? -1 : DefWindowProcA(hwnd, m, w, l);
    };
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowExA(0, "QxRefuses", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(hwnd, nullptr);
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log().back().message, static_cast<UINT>(WM_NCDESTROY));
}

TEST_F(UiTest, DestroyDestroysOwnedWindowsFirstAndSendsDeactivationAndCaptureLoss)
{
    HWND owner = ShowNew("owner", 0, 0, 100, 100);
    HWND owned = ShowNew("owned", 10, 10, 50, 50, owner);
    // The window shown last is the active one. With the capture given to it as well, destroying
    // its owner has to take both from it.
    EXPECT_EQ(GetActiveWindow(), owned);
    SetCapture(owned);
    Log().clear();

    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(owner));
    EXPECT_FALSE(IsWindow(owned));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);

    std::vector<UINT> ownedSeen = Only(owned, {WM_ACTIVATE, WM_CAPTURECHANGED, WM_DESTROY, WM_NCDESTROY});
    EXPECT_EQ(ownedSeen, (std::vector<UINT>{WM_ACTIVATE, WM_CAPTURECHANGED, WM_DESTROY, WM_NCDESTROY}));
    // The owned window is gone before its owner hears WM_DESTROY.
    size_t ownedGone = 0;
    size_t ownerDestroy = 0;
    // Finds where the two messages stand in the log. Should the owner's WM_DESTROY be absent, its
    // index stays 0 and the comparison below fails.
    for (size_t i = 0; i < Log().size(); ++i) {
        if (Log()[i].hwnd == owned && Log()[i].message == WM_NCDESTROY)
            ownedGone = i;
        if (Log()[i].hwnd == owner && Log()[i].message == WM_DESTROY)
            ownerDestroy = i;
    }
    EXPECT_LT(ownedGone, ownerDestroy);
}

TEST_F(UiTest, SetWindowPosReportsShowingAndMovesThroughDefaultProcessing)
{
    HWND hwnd = MakeWindow("w", 0, 0, 20, 20);
    Log().clear();
    std::vector<UINT> flags;
    Handlers()[hwnd] = [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT&) {
        if (m == WM_WINDOWPOSCHANGED) {
            // The flags are copied at once, since the WINDOWPOS behind lParam belongs to the
            // sender and is good only during the message. The handler then answers false, so that
            // default processing still makes WM_MOVE and WM_SIZE out of this message.
            flags.push_back(reinterpret_cast<WINDOWPOS*>(l)->flags);
        }
        return false;
    };
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_TRUE(flags[0] & SWP_SHOWWINDOW);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(GetActiveWindow(), nullptr);

    Log().clear();
    SetWindowPos(hwnd, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // With SWP_NOSIZE the zero width and height are ignored, so there is no WM_SIZE and the right
    // edge below is 30 + 20.
    EXPECT_EQ(Only(hwnd, {WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}), (std::vector<UINT>{WM_WINDOWPOSCHANGED, WM_MOVE}));
    RECT rc;
    GetWindowRect(hwnd, &rc);
    EXPECT_EQ(rc.left, 30);
    EXPECT_EQ(rc.top, 40);
    EXPECT_EQ(rc.right, 50);
}

TEST_F(UiTest, InsertAfterPlacesAWindowDirectlyBelowAnother)
{
    HWND a = ShowNew("a", 0, 0, 10, 10);
    HWND b = ShowNew("b", 0, 0, 10, 10);
    HWND c = ShowNew("c", 0, 0, 10, 10);
    // Each new window came up on top, so the order was c, b, a. Placing c after a puts it right
    // below a and leaves b on top.
    SetWindowPos(c, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    std::vector<HWND> order;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM p) {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&order));
    EXPECT_EQ(order, (std::vector<HWND>{b, a, c}));
}

TEST_F(UiTest, OwnersParentsAndLastActivePopup)
{
    HWND host = ShowNew("host", 0, 0, 200, 200);
    HWND dialog = ShowNew("dialog", 10, 10, 50, 50, host);
    HWND child =
        CreateWindowExA(0, kClass, "child", WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, dialog, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), host);
    // A popup has no parent, so GetParent answers its owner; for the child window it is the real
    // parent.
    EXPECT_EQ(GetParent(dialog), host);
    EXPECT_EQ(GetParent(child), dialog);
    EXPECT_EQ(GetAncestor(child, GA_ROOT), dialog);
    EXPECT_EQ(GetLastActivePopup(host), dialog);
    POINT p{1, 2};
    ClientToScreen(child, &p);
    // The offsets add up through the parents: 10 of the dialog, 5 of the child and 1 of the point,
    // and 10 + 5 + 2 for y.
    EXPECT_EQ(p.x, 16);
    EXPECT_EQ(p.y, 17);

    // A disabled or hidden popup is not answered.
    EnableWindow(dialog, FALSE);
    EXPECT_EQ(GetLastActivePopup(host), host);
}

TEST_F(UiTest, EnableWindowAnswersThePreviousStateAndDisablingDropsTheFocus)
{
    HWND hwnd = ShowNew("w", 0, 0, 10, 10);
    EXPECT_EQ(GetFocus(), hwnd);
    // EnableWindow answers whether the window was disabled before, not whether it worked: false
    // for the first call, then true twice.
    EXPECT_FALSE(EnableWindow(hwnd, FALSE));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_TRUE(EnableWindow(hwnd, FALSE));
    EXPECT_TRUE(EnableWindow(hwnd, TRUE));
    EXPECT_TRUE(IsWindowEnabled(hwnd));
}

TEST_F(UiTest, WindowDataSlotsAndSubclassing)
{
    HWND hwnd = MakeWindow("w", 0, 0, 10, 10);
    // The setter answers the value it replaces, here the initial 0.
    EXPECT_EQ(SetWindowLongPtrA(hwnd, GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_USERDATA), 1234);

    // Static because the subclass procedure cannot capture and still needs the old procedure for
    // every message after this statement.
    static WNDPROC previous = nullptr;
    previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_USER) {
                return 77;
            }
            // What the subclass does not answer itself goes on to the old procedure, and that is
            // how WM_USER + 1 gets into the log below.
            return CallWindowProcA(previous, h, m, w, l);
        })));
    EXPECT_EQ(previous, &TestProc);
    EXPECT_EQ(SendMessageA(hwnd, WM_USER, 0, 0), 77);
    Log().clear();
    SendMessageA(hwnd, WM_USER + 1, 0, 0);
    EXPECT_EQ(CountOf(hwnd, WM_USER + 1), 1u);
}
