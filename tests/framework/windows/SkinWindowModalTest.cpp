/*
 * Checks modal loops, the message pump and the application's main loop. RunModal and Run block, so
 * a test acts from an idle hook, which the driver calls while the loop waits for messages. The
 * hook ends the loop with EndModal or a posted WM_CLOSE, and the result comes back from the
 * blocked call. The main window owns a sibling, a disabled sibling and the dialog, which shows
 * which windows a modal loop disables and which it enables again.
 */
#include "WindowTestSupport.h"

namespace {

// A dialog that can refuse to close, as a window that saves its position
// or asks first may do.
class Dialog : public RecordingWindow {
public:
    // EndModal closes the dialog through this virtual call. Returning without the base call keeps
    // the window, and with it the modal loop.
    void Destroy() override
    {
        ++destroyCalls;
        if (refuseClose)
            return;
        SkinWindow::Destroy();
    }
    bool refuseClose = false;
    int destroyCalls = 0;
};

bool Enabled(const SkinWindow& w)
{
    return IsWindowEnabled(w.GetHwnd()) != FALSE;
}

}  // namespace

class SkinWindowModalTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(MakeWindow(main, mainBackground, 50, 50, 300, 200));
        ASSERT_TRUE(MakeWindow(sibling, siblingBackground, 400, 50, 100, 100, &main));
        ASSERT_TRUE(MakeWindow(disabledSibling, disabledBackground, 400, 200, 100, 100, &main));
        // Disabled before any dialog runs, to show that the end of a modal loop restores the
        // earlier state and does not simply enable each window.
        EnableWindow(disabledSibling.GetHwnd(), FALSE);
        ASSERT_TRUE(MakeWindow(dialog, dialogBackground, 100, 100, 120, 80, &main));
    }

    RecordingWindow main, sibling, disabledSibling;
    Dialog dialog;
    Sprite mainBackground, siblingBackground, disabledBackground, dialogBackground;
};

TEST_F(SkinWindowModalTest, ModalLoopDisablesTheOwnerChainAndRestoresIt)
{
    bool sawDisabled = false;
    // Installed before RunModal, since nothing in the test body runs until that call returns.
    qx::driver::SetIdleHook([&](qx::driver::IdleContext) {
        sawDisabled = !Enabled(main) && !Enabled(sibling) && !Enabled(disabledSibling) && Enabled(dialog);
        dialog.EndModal(5);
        return true;
    });
    EXPECT_EQ(dialog.RunModal(), 5);
    EXPECT_TRUE(sawDisabled);
    EXPECT_TRUE(Enabled(main));
    EXPECT_TRUE(Enabled(sibling));
    EXPECT_FALSE(Enabled(disabledSibling));  // it was disabled before the dialog
    EXPECT_EQ(GetActiveWindow(), main.GetHwnd());
    // Ending the loop also destroys the dialog's window.
    EXPECT_EQ(dialog.GetHwnd(), nullptr);
    EXPECT_FALSE(dialog.IsModal());
}

TEST_F(SkinWindowModalTest, NestedDialogsEndOnTheirOwnQuit)
{
    Dialog inner;
    Sprite innerBackground;
    ASSERT_TRUE(MakeWindow(inner, innerBackground, 120, 120, 60, 40, &dialog));
    int step = 0;
    int innerResult = 0;
    qx::driver::SetIdleHook([&](qx::driver::IdleContext) {
        // Counted up before the nested call because the hook is entered again from inside it. Step
        // 1 waits in the inner loop, step 2 ends that loop with 7, and step 1 then goes on and
        // ends the outer one with 2.
        ++step;
        if (step == 1) {
            innerResult = inner.RunModal();  // nested inside the outer loop
            EXPECT_TRUE(Enabled(dialog));  // re-enabled by the inner dialog
            EXPECT_FALSE(Enabled(main));  // still the outer dialog's
            dialog.EndModal(2);
        } else if (step == 2) {
            EXPECT_FALSE(Enabled(dialog));
            EXPECT_FALSE(Enabled(main));
            inner.EndModal(7);
        }
        return true;
    });
    EXPECT_EQ(dialog.RunModal(), 2);
    EXPECT_EQ(innerResult, 7);
    EXPECT_TRUE(Enabled(main));
}

TEST_F(SkinWindowModalTest, RefusedCloseKeepsTheLoopRunning)
{
    int step = 0;
    qx::driver::SetIdleHook([&](qx::driver::IdleContext) {
        ++step;
        if (step == 1) {
            dialog.refuseClose = true;
            dialog.EndModal(1);  // refused: no quit is posted
        } else {
            // Reaching this second call shows that the loop outlived the refusal, with the owner
            // still disabled.
            EXPECT_TRUE(dialog.IsModal());
            EXPECT_FALSE(Enabled(main));
            dialog.refuseClose = false;
            dialog.EndModal(3);
        }
        return true;
    });
    EXPECT_EQ(dialog.RunModal(), 3);
    EXPECT_EQ(step, 2);
    EXPECT_TRUE(Enabled(main));
}

TEST_F(SkinWindowModalTest, CloseRequestEndsTheModalLoopWithZero)
{
    qx::driver::SetIdleHook([&](qx::driver::IdleContext) {
        PostMessageA(dialog.GetHwnd(), WM_CLOSE, 0, 0);
        return true;
    });
    EXPECT_EQ(dialog.RunModal(), 0);
    SkinWindow never;
    // A window that was never created has no loop to run, and the call returns at once with -1.
    EXPECT_EQ(never.RunModal(), -1);
}

TEST_F(SkinWindowModalTest, PumpLeavesTheQuitForTheEnclosingLoop)
{
    PostQuitMessage(4);
    main.PumpMessages(nullptr, true, true, true, true);
    MSG message;
    // The pump met the quit message but left it queued with its code 4. Had it swallowed the
    // message, the loop around it would never learn that it should end.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, UINT(WM_QUIT));
    EXPECT_EQ(message.wParam, WPARAM(4));
}

TEST_F(SkinWindowModalTest, PumpWithoutPaintingEndsOnAPendingPaint)
{
    // Windows keeps reporting WM_PAINT for as long as a part of the window is invalid. A pump that
    // skips painting must therefore not wait for the queue to run empty.
    InvalidateRect(main.GetHwnd(), nullptr, FALSE);
    main.PumpMessages(nullptr, false, false, false, false);  // must return
    // With painting allowed the window is painted and no longer invalid, so no paint message is
    // left.
    main.PumpMessages(nullptr, false, true, false, false);
    MSG message;
    EXPECT_FALSE(PeekMessageA(&message, main.GetHwnd(), WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(SkinWindowModalTest, FlushInputAndEscapeLookAhead)
{
    SetForegroundWindow(main.GetHwnd());
    qx::driver::Pump();
    EXPECT_FALSE(SkinWindow::IsEscapePending());
    qx::driver::KeyDown(VK_ESCAPE);
    EXPECT_TRUE(SkinWindow::IsEscapePending());
    EXPECT_TRUE(SkinWindow::IsEscapePending());  // looking removes nothing
    qx::driver::MouseMove(60, 60);
    // Drops both the waiting key and the mouse move.
    SkinWindow::FlushInput();
    EXPECT_FALSE(SkinWindow::IsEscapePending());
    MSG message;
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE));
    // The flush removed the message, not the state of the key, so the key is let go before the
    // test ends.
    qx::driver::KeyUp(VK_ESCAPE);
    qx::driver::Pump();
}

TEST_F(SkinWindowModalTest, DestroyingTheMainWindowEndsTheApplicationLoop)
{
    RecordingWindow top;
    Sprite topBackground;
    ASSERT_TRUE(MakeWindow(top, topBackground, 0, 0, 40, 40));
    // Closing this window is what ends Run; no modal result is involved.
    app->SetMainWindow(&top);
    qx::driver::SetIdleHook([&](qx::driver::IdleContext) {
        EXPECT_TRUE(top.IsInLoop());
        PostMessageA(top.GetHwnd(), WM_CLOSE, 0, 0);
        return true;
    });
    EXPECT_EQ(app->Run(), 0);
    EXPECT_FALSE(top.IsInLoop());
    EXPECT_TRUE(top.IsDestroyed());
}
