/*
 * Feeds mouse, wheel, key and timer input through the driver to a window with two controls and
 * compares the logs the window and the controls keep. The driver's calls queue input, and Pump or
 * PumpMessages delivers it, so a log is read after pumping. Take returns a log and empties it,
 * which makes each check cover what happened since the last one. Screen positions are the window's
 * corner plus the client point that shows up in the logs. The clock moves only when told to, which
 * decides whether two presses count as a double click.
 */
#include "WindowTestSupport.h"

#include "framework/windows/ClickCounter.h"

namespace {

constexpr int kX = 100;  // the test window's screen position
constexpr int kY = 100;

class SkinWindowInputTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(MakeWindow(window, background, kX, kY, 200, 100));
        // The returned index is the order of adding. The tests rely on left being 0 and right
        // being 1.
        ASSERT_EQ(window.AddControlObject(&left), 0);
        ASSERT_EQ(window.AddControlObject(&right), 1);
        SetForegroundWindow(window.GetHwnd());
        qx::driver::Pump();
        // Creating and activating the window may already have logged something; the logs are
        // emptied so that each test starts from nothing.
        window.Take();
        left.Take();
        right.Take();
    }

    RecordingWindow window;
    Sprite background;
    TestControl left{10, 10, 50, 30};
    TestControl right{60, 10, 100, 30};
};

}  // namespace

TEST(ClickCounterTest, CountsPressesByTimeAndDistance)
{
    struct Press {
        int x;
        uint32_t time;
        ClickKind expected;
    };
    // Time and distance are taken from the press before. 1400 to 1900 is exactly the 500 set below
    // and no longer counts as a repeat, while 1900 to 2000 does.
    const Press presses[] = {
        {10, 1000, kSingleClick}, {14, 1100, kDoubleClick},  // 4 pixels away: still a repeat
        {14, 1200, kTripleClick}, {14, 1300, kSingleClick},  // a fourth quick press starts over
        {19, 1400, kSingleClick},  // 5 pixels away
        {19, 1900, kSingleClick},  // the double-click time has passed
        {19, 2000, kDoubleClick},
    };
    ClickCounter counter;
    counter.SetDoubleClickTime(500);
    for (const Press& p : presses)
        EXPECT_EQ(counter.Press(p.x, 0, p.time), p.expected) << p.x << " at " << p.time;
    // Across the wrap of the millisecond clock.
    ClickCounter wrap;
    // In unsigned 32-bit arithmetic 0x10 - 0xFFFFFF00 is 0x110, so the presses are 272
    // milliseconds apart although the second time is the smaller number.
    wrap.Press(0, 0, 0xFFFFFF00u);
    EXPECT_EQ(wrap.Press(0, 0, 0x10), kDoubleClick);
    // A triple click just after the clock started: the fourth press is single.
    ClickCounter early;
    // The four presses share one time and place, so only the count of earlier presses can tell
    // them apart.
    for (ClickKind expected : {kSingleClick, kDoubleClick, kTripleClick, kSingleClick})
        EXPECT_EQ(early.Press(0, 0, 100), expected);
}

TEST_F(SkinWindowInputTest, ClicksReachTheTopmostControlThenTheWindow)
{
    // Moving there first and dropping the log keeps the arrival of the mouse out of the strings
    // compared below.
    qx::driver::MouseMove(kX + 20, kY + 15);
    qx::driver::Pump();
    window.Take();
    qx::driver::Click(kX + 20, kY + 15);
    qx::driver::Pump();
    // Focus is logged before the press, and the window hears the same press and release after the
    // control took them.
    EXPECT_EQ(left.Take(), "focus,down 20 15,up 20 15");
    EXPECT_EQ(window.Take(), "down 20 15,up 20 15");
    EXPECT_EQ(window.GetFocusedControl(), 0);

    qx::driver::AdvanceClock(100);
    // One pixel and 100 milliseconds from the last press, so the count goes on: this press is the
    // double and the next one the triple. The kind is logged after the plain press, not in place
    // of it.
    qx::driver::Click(kX + 21, kY + 16);
    qx::driver::AdvanceClock(100);
    qx::driver::Click(kX + 21, kY + 16);
    qx::driver::Pump();
    EXPECT_EQ(left.Take(), "down 21 16,double,up 21 16,down 21 16,triple,up 21 16");
    EXPECT_EQ(window.Take(), "down 21 16,double,up 21 16,down 21 16,triple,up 21 16");
}

TEST_F(SkinWindowInputTest, FocusMovesToTheClickedControlAndAPressOutsideClearsIt)
{
    qx::driver::Click(kX + 20, kY + 15);
    // The second click is 50 pixels from the first and so is not taken for a double click.
    qx::driver::Click(kX + 70, kY + 15);
    qx::driver::Pump();
    // The gaining control keeps its flag: only the others hear the broadcast.
    EXPECT_TRUE(right.IsFocused());
    EXPECT_FALSE(left.IsFocused());
    EXPECT_EQ(window.GetFocusedControl(), 1);
    EXPECT_NE(left.Take().find("blur"), std::string::npos);
    window.Take();

    // A second passes so that the next press starts a new count. The point (150, 80) lies in the
    // window but in neither control.
    qx::driver::AdvanceClock(1000);
    qx::driver::Click(kX + 150, kY + 80);
    qx::driver::Pump();
    EXPECT_EQ(window.GetFocusedControl(), -1);
    EXPECT_FALSE(right.IsFocused());
    EXPECT_EQ(window.Take(), "down 150 80,up 150 80");
}

TEST_F(SkinWindowInputTest, CapturedControlFollowsTheMouseOutsideAndLosesThePressWithTheCapture)
{
    qx::driver::MouseMove(kX + 20, kY + 15);
    qx::driver::Pump();
    left.logMoves = true;
    qx::driver::MouseDown(kX + 20, kY + 15);
    // Far outside the window, which is 200 by 100. The press gave the control the capture, so the
    // move and the release still reach it, in the window's client coordinates.
    qx::driver::MouseMove(kX + 400, kY + 300);
    qx::driver::MouseUp(kX + 400, kY + 300);
    qx::driver::Pump();
    EXPECT_EQ(left.Take(), "focus,down 20 15,move 400 300,up 400 300");
    EXPECT_EQ(window.GetCapturedControl(), -1);

    RecordingWindow other;
    Sprite otherBackground;
    ASSERT_TRUE(MakeWindow(other, otherBackground, 500, 500, 50, 50));
    // Making the other window may have taken the foreground, and the next press is meant for the
    // first one.
    SetForegroundWindow(window.GetHwnd());
    qx::driver::AdvanceClock(1000);
    qx::driver::MouseDown(kX + 20, kY + 15);
    qx::driver::Pump();
    left.Take();
    window.Take();
    // Windows tells the window that loses the capture during this call, so the logs are read
    // without pumping. The position -1, -1 marks a press that ended without a release.
    SetCapture(other.GetHwnd());
    EXPECT_EQ(left.Take(), "up -1 -1");
    EXPECT_EQ(window.Take(), "up -1 -1");
    EXPECT_EQ(window.GetCapturedControl(), -1);
    // The other window holds the capture now; it is given up before that window goes out of scope.
    ReleaseCapture();
}

TEST_F(SkinWindowInputTest, HoverIsReportedWhenItChanges)
{
    window.logHover = true;
    qx::driver::MouseMove(kX + 150, kY + 80);
    qx::driver::MouseMove(kX + 20, kY + 15);
    // Still over control 0, so this move adds no entry: four moves make three reports.
    qx::driver::MouseMove(kX + 21, kY + 15);
    qx::driver::MouseMove(kX + 150, kY + 80);
    qx::driver::Pump();
    EXPECT_EQ(window.Take(), "hover -1,hover 0,hover -1");
    EXPECT_EQ(window.GetHoveredControl(), -1);

    window.acceptHover = false;  // a window may refuse to let a control hover
    qx::driver::MouseMove(kX + 70, kY + 15);
    qx::driver::Pump();
    // The window was asked about control 1 and refused, so the hover is logged but the hovered
    // control stays -1.
    EXPECT_EQ(window.Take(), "hover 1");
    EXPECT_EQ(window.GetHoveredControl(), -1);
}

TEST_F(SkinWindowInputTest, KeysGoToTheFocusedControlFirst)
{
    qx::driver::Click(kX + 20, kY + 15);
    qx::driver::Pump();
    left.Take();
    window.Take();

    qx::driver::Key(VK_ESCAPE);
    qx::driver::Pump();
    // The character goes to the control alone, while the key down and the key up go on to the
    // window because the control did not handle them.
    EXPECT_EQ(left.Take(), "keydown 7 0,char \x1B,keyup 7");
    EXPECT_EQ(window.Take(), "keydown 7 0,keyup 7");

    left.handleKeys = true;  // handled by the control: the window still hears the key up
    // The extra flag shows up as the 2 in the key down entry, where the plain key before had 0.
    qx::driver::Key(VK_RETURN, true);
    qx::driver::Pump();
    EXPECT_EQ(left.Take(), "keydown 6 2,char \r,keyup 6");
    EXPECT_EQ(window.Take(), "keyup 6");

    qx::driver::Key('Q');  // a letter is no key event; it comes as a character
    qx::driver::Pump();
    EXPECT_EQ(left.Take(), "char q");
    EXPECT_EQ(window.Take(), "");
}

TEST_F(SkinWindowInputTest, WheelGoesToTheControlUnderTheCursorThenTheWindow)
{
    qx::driver::Wheel(kX + 20, kY + 15, 2);
    qx::driver::Pump();
    EXPECT_EQ(left.Take(), "wheel 2");
    EXPECT_EQ(window.Take(), "");
    // The control still hears the wheel, but as it does not handle it the window hears it too.
    left.handleWheel = false;
    qx::driver::Wheel(kX + 20, kY + 15, -1);
    qx::driver::Pump();
    EXPECT_EQ(left.Take(), "wheel -1");
    EXPECT_EQ(window.Take(), "wheel -1");
}

TEST_F(SkinWindowInputTest, RightButtonUpFallsBackToTheContextMenu)
{
    qx::driver::Click(kX + 150, kY + 80, qx::driver::Button::Right);
    qx::driver::Pump();
    // The window's release handler is asked first, and the context menu follows only when that
    // handler did not take the release.
    EXPECT_EQ(window.Take(), "rup,context");
    window.handleRButtonUp = true;
    qx::driver::Click(kX + 150, kY + 80, qx::driver::Button::Right);
    qx::driver::Pump();
    EXPECT_EQ(window.Take(), "rup");
}

TEST_F(SkinWindowInputTest, ControlTimersCarryTheControlIndex)
{
    uint16_t id = 0;
    ASSERT_TRUE(SkinWindow::ControlTimerId(3, 5, id));
    // An id is 32000 plus 10000 times the timer number plus the control index. Timer 3 leaves room
    // up to index 3535, which gives 65535, the most 16 bits hold; timer 4 would start at 72000 and
    // is refused.
    EXPECT_EQ(id, 32000 + 30000 + 5);
    EXPECT_TRUE(SkinWindow::ControlTimerId(3, 3535, id));
    EXPECT_FALSE(SkinWindow::ControlTimerId(3, 3536, id));
    EXPECT_FALSE(SkinWindow::ControlTimerId(4, 0, id));

    // This is timer 3 of control 1, so its id is 62001; the control gets back the plain number 3.
    ASSERT_TRUE(right.StartTimer(50, kTimerRepeat));
    ASSERT_TRUE(window.StartTimer(30, 7));
    EXPECT_FALSE(right.StartTimer(50, 4));
    // Never added to the window, so it has no index to build an id from.
    TestControl stranger(0, 0, 1, 1);
    EXPECT_FALSE(window.StartControlTimer(50, 1, &stranger));
    // Long enough for one tick of each: the timers are due at 30 and 50, and the next tick would
    // come at 60.
    qx::driver::RunFor(55);
    EXPECT_EQ(right.Take(), "timer 3");
    EXPECT_EQ(window.Take(), "timer 7");
    ASSERT_TRUE(right.StopTimer(kTimerRepeat));
    ASSERT_TRUE(window.StopTimer(7));
    qx::driver::RunFor(200);
    EXPECT_EQ(right.Take(), "");
}

TEST_F(SkinWindowInputTest, PumpingWithoutTimersDropsThemAndKeepsOtherKinds)
{
    ASSERT_TRUE(window.StartTimer(10, 9));
    qx::driver::AdvanceClock(20);
    qx::driver::MouseMove(kX + 150, kY + 80);
    // The flags allow, in this order, timers, painting, keys and mouse. Input that is not allowed
    // is taken off the queue and lost, not kept for a later pump.
    window.PumpMessages(nullptr, false, true, true, false);
    EXPECT_EQ(window.Take(), "");  // the timer and the move were dropped
    // The timer itself still runs, so after another 20 milliseconds a new tick is due.
    qx::driver::AdvanceClock(20);
    window.PumpMessages(&window, true, true, true, true);
    EXPECT_EQ(window.Take(), "timer 9");
    window.StopTimer(9);

    // Keys only when allowed; mouse input of another kind is dropped meanwhile.
    qx::driver::Click(kX + 20, kY + 15);
    qx::driver::Pump();
    left.Take();
    window.Take();
    qx::driver::KeyDown(VK_ESCAPE);
    qx::driver::AdvanceClock(1000);
    qx::driver::Click(kX + 150, kY + 80);
    window.PumpMessages(nullptr, false, true, true, false);
    EXPECT_EQ(left.Take(), "keydown 7 0");
    EXPECT_EQ(window.Take(), "keydown 7 0");
    qx::driver::KeyUp(VK_ESCAPE);
    qx::driver::AdvanceClock(1000);
    qx::driver::Click(kX + 150, kY + 80);
    // Mouse only this time: the key up queued before the click is dropped and appears in no log.
    window.PumpMessages(nullptr, false, true, false, true);
    EXPECT_EQ(window.Take(), "down 150 80,up 150 80");
}

TEST_F(SkinWindowInputTest, DisabledAndHiddenControlsAreSkipped)
{
    left.Enable(false);
    qx::driver::Click(kX + 20, kY + 15);
    qx::driver::Pump();
    EXPECT_EQ(left.Take(), "");
    left.Enable(true);
    // A hidden control lets the press through to the window at the same point.
    window.SetControlHidden(true, 0);
    window.Take();
    qx::driver::AdvanceClock(1000);
    qx::driver::Click(kX + 20, kY + 15);
    qx::driver::Pump();
    EXPECT_EQ(left.Take(), "");
    EXPECT_EQ(window.Take(), "down 20 15,up 20 15");
}

TEST_F(SkinWindowInputTest, CursorIsAnIBeamOverAnEdit)
{
    TestControl edit(120, 40, 180, 60, kControlEdit);
    ASSERT_EQ(window.AddControlObject(&edit), 2);
    qx::driver::MouseMove(kX + 130, kY + 50);
    qx::driver::Pump();
    EXPECT_EQ(qx::driver::CursorName(), "ibeam");
    // Below the left control, whose bottom is 30, so no control sets the cursor.
    qx::driver::MouseMove(kX + 20, kY + 50);
    qx::driver::Pump();
    EXPECT_EQ(qx::driver::CursorName(), "arrow");
}

TEST_F(SkinWindowInputTest, RadioGroupIsUncheckedExceptTheChosenOne)
{
    TestControl a(0, 0, 1, 1, kControlRadioButton), b(0, 0, 1, 1, kControlRadioButton),
        c(0, 0, 1, 1, kControlRadioButton);
    a.SetGroupForTest(1);
    b.SetGroupForTest(1);
    c.SetGroupForTest(2);
    window.AddControlObject(&a);
    const int32_t bId = window.AddControlObject(&b);
    window.AddControlObject(&c);
    // The control with the given index is left out, and so is one of another group. Of the three
    // only a is told to uncheck.
    window.UncheckRadioGroup(bId, 1);
    EXPECT_EQ(a.Take(), "check 0");
    EXPECT_EQ(b.Take(), "");
    EXPECT_EQ(c.Take(), "");
}
