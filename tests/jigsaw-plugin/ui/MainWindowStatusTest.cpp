// What the main window tells the user: the info line in each unit, the
// cursor by zone, mode and keys, the hover hints and the status line's fade
// and progress text.
#include "MainWindowTestSupport.h"

#include "framework/controls/RulerViewParams.h"
#include "framework/controls/StaticText.h"

namespace jigsawui {
namespace {

// Runs the real main window and compares what it shows with fixed strings, cursor names and fade
// states. Each test first queues steps and then calls Run, which starts the filter, works through
// the steps while the window is open and closes it at the end. Input sent in one step is checked
// in a later one, so that the window's loop has had a turn in between. The lambdas may hold
// references to locals of the test, because Run returns only after the window has closed.
class StatusTest : public MainWindowTest {};

TEST_F(StatusTest, InfoLineShowsThePointInEachUnit)
{
    // In inches 250 / 200 = 1.25. The number of decimals goes by the value on each axis and not by
    // the resolution: at 0.1 dpi x is 2500 with none, while y beside it is 0.00 with two. Percent
    // divides by the side less one, 399 / 399 = 100, and a point outside the 600 x 400 image gives
    // dashes.
    struct Case {
        uint8_t unit;
        double dpi;
        int32_t x, y;
        const char* text;
    } cases[] = {
        {kRulerPixels, 72, 250, 10, "X:250 pixels\tY:10 pixels"},
        {kRulerInches, 200, 250, 10, "X:1.25 inches\tY:0.05 inches"},
        {kRulerInches, 2, 250, 399, "X:125.0 inches\tY:199.5 inches"},
        {kRulerInches, 0.1, 250, 0, "X:2500 inches\tY:0.00 inches"},
        {kRulerCentimeters, 254, 100, 0, "X:1.00 cm\tY:0.00 cm"},
        {kRulerMillimeters, 254, 100, 0, "X:10.00 mm\tY:0.00 mm"},
        {kRulerPercent, 72, 0, 399, "X:0.0 (%)\tY:100.0 (%)"},
        {kRulerPixels, 72, -1, 0xFFFF, "X: ---\tY: ---"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Both axes get the same resolution, and it is set before the filter runs because the
        // window works on the host's document.
        host.document.horizontalDpi = host.document.verticalDpi = c.dpi;
        Steps steps;
        steps.Add([&](JigsawMainWindow& w) {
            w.GetView().rulerUnit = c.unit;
            EXPECT_EQ(std::string(w.GetStatus().InfoLineText(MainStatus::Info::kPixel, {c.x, c.y}).CStr()), c.text);
        });
        Run(steps);
    }
}

TEST_F(StatusTest, InfoLineShowsTheImageSizeAndASinglePixelSideInPercent)
{
    // Replaces the 600 x 400 image of SetUp before the window opens. With one column, the side
    // less one is 0, and that is what percent would divide by.
    MakeTarget(kHostModeRGB, 1, 300);
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        w.GetView().rulerUnit = kRulerPercent;
        // The only column is at 0 percent, not a division by zero.
        EXPECT_STREQ(w.GetStatus().InfoLineText(MainStatus::Info::kPixel, {0, 299}).CStr(), "X:0.0 (%)\tY:100.0 (%)");
        w.GetView().rulerUnit = kRulerPixels;
        // The size line gives the count of pixels, 300, where the last row's coordinate is 299.
        EXPECT_STREQ(w.GetStatus().InfoLineText(MainStatus::Info::kImageSize).CStr(),
                     "Image Size (W x H): 1 pixels x 300 pixels");
        // InfoLineText only builds the text. UpdateInfoLine puts it into the control, so here the
        // control is read.
        w.GetStatus().UpdateInfoLine(MainStatus::Info::kImageSize);
        EXPECT_STREQ(w.GetControls().info->GetText().CStr(), "Image Size (W x H): 1 pixels x 300 pixels");
    });
    Run(steps);
}

TEST_F(StatusTest, CursorFollowsTheZoneTheModeAndTheKeys)
{
    enum Zone {
        kPreview,
        kMarker,
        kBesideMarker,
        kLeftMarker
    };
    struct Case {
        Zone zone;
        std::vector<int> keys;
        std::string cursor;
    };
    // The same place changes its cursor with the keys held: a marker of the top strip gives 118,
    // but with Shift 115, as the plain preview does. Markers of the top and left strips differ as
    // well, 118 and 119.
    const std::vector<Case> cases = {
        {kPreview, {}, "module:115"},
        {kPreview, {VK_SPACE}, "module:107"},
        {kPreview, {VK_SPACE, VK_CONTROL}, "module:110"},
        {kPreview, {VK_SPACE, VK_MENU}, "module:111"},
        {kMarker, {}, "module:118"},
        {kMarker, {VK_CONTROL, VK_MENU}, "module:121"},
        {kMarker, {VK_SHIFT}, "module:115"},
        {kBesideMarker, {VK_CONTROL, VK_SHIFT}, "module:120"},
        {kLeftMarker, {}, "module:119"},
    };
    Steps steps;
    steps.Add([](JigsawMainWindow& w) { w.GetControls().ZoomTo(4); });
    for (const Case& c : cases) {
        // The keys go down in a step of their own, so the window's loop runs once before the
        // cursor is asked for.
        steps.Add([c](JigsawMainWindow&) {
            for (int key : c.keys)
                qx::driver::KeyDown(key);
        });
        steps.Add([c](JigsawMainWindow& w) {
            const ControlRect& preview = w.GetView().preview;
            const RulerMarkers::Strip& top = w.GetGrid().Markers().Top();
            const RulerMarkers::Strip& left = w.GetGrid().Markers().Left();
            // Both strips need a marker, since markers[0] is read below. A failed ASSERT leaves
            // this lambda only; later steps still run.
            ASSERT_GT(top.count, 0);
            ASSERT_GT(left.count, 0);
            int32_t x = (preview.left + preview.right) / 2, y = (preview.top + preview.bottom) / 2;
            if (c.zone == kMarker || c.zone == kBesideMarker) {
                // A marker's x counts from the left edge of its strip, so the strip's origin is
                // added. 40 pixels further right is still in the strip but off the marker.
                x = top.rect.left + top.markers[0].x + (c.zone == kBesideMarker ? 40 : 0);
                y = top.rect.top + 3;
            } else if (c.zone == kLeftMarker) {
                x = left.rect.left + 3;
                y = left.rect.top + left.markers[0].y;
            }
            EXPECT_TRUE(w.UpdateCursor(int16_t(x), int16_t(y)));
            EXPECT_EQ(qx::driver::CursorName(), c.cursor) << "zone " << c.zone << ", keys " << c.keys.size();
            // Key state lasts from step to step, so the keys are released here, after the check,
            // or the next case would start with them held.
            for (int key : c.keys)
                qx::driver::KeyUp(key);
        });
    }
    Run(steps);
}

TEST_F(StatusTest, HoverHintsFollowTheModeAndFadeIn)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        const POINT apply = CentreOf(w, "Main_Apply", kControlButton);
        qx::driver::MouseMove(apply.x, apply.y);
    });
    steps.Add([](JigsawMainWindow& w) {
        // The new text is read as pending, because the old one has to fade out before it appears.
        // The escape \x92 is the apostrophe of the Windows code page; the space after it ends the
        // escape, which would otherwise take in the f.
        EXPECT_STREQ(
            w.GetStatusLine().Fade().GetPending().CStr(),
            "Click to draw the Splitter using hosts\x92 foreground color.\nThe plug-in closes. Disabled in the "
            "Adjust mode.");
        EXPECT_EQ(w.GetStatusLine().Fade().GetState(), StatusFade::kFadingOut);
        const POINT relayout = CentreOf(w, "Main_Relayout", kControlButton);
        qx::driver::MouseMove(relayout.x, relayout.y);
    });
    // The second move came while the first fade was still running, and it replaces the pending
    // text.
    steps.Add([](JigsawMainWindow& w) {
        EXPECT_STREQ(w.GetStatusLine().Fade().GetPending().CStr(), "Enabled in the Puzzle mode only.");
    });
    // The fade runs on the window's 30 ms timer until the text shows in full.
    for (int tick = 0; tick < 16; ++tick)
        steps.Add([](JigsawMainWindow&) { qx::driver::AdvanceClock(30); });
    // Sixteen ticks of 30 ms make 480 ms, enough to fade the old text out and the new one in. The
    // control itself is read now.
    steps.Add([](JigsawMainWindow& w) {
        EXPECT_EQ(w.GetStatusLine().Fade().GetState(), StatusFade::kIdle);
        EXPECT_STREQ(w.GetControls().status->GetText().CStr(), "Enabled in the Puzzle mode only.");
        EXPECT_EQ(w.GetControls().status->GetTextOpacity(), 255);
        // A text that differs only in case does not fade again.
        w.GetStatusLine().Fade().SetText("ENABLED IN THE PUZZLE MODE ONLY.");
        EXPECT_EQ(w.GetStatusLine().Fade().GetState(), StatusFade::kIdle);
    });
    Run(steps);
}

// The splitter calculation shows its progress for more than 100 knives, or
// for a knife thicker than 10 pixels at the zoom, and not for less.
TEST_F(StatusTest, SplitterProgressIsForLargeGridsAndThickKnives)
{
    struct Case {
        // A and B are the inner lines, columns - 1 and rows - 1. For 7 x 9 they are 6 and 8: 6 * 9
        // = 54 vertical knives and 8 * 7 = 56 horizontal ones.
        uint16_t columns, rows;  // knives: 2AB + A + B
        uint32_t thickness;
        bool shown;
    } cases[] = {
        {2, 34, 0, false},  // 34 + 66 = 100
        {7, 9, 0, true},  // 54 + 56 = 110
        {2, 34, 10, false},
        {2, 34, 11, true},
    };
    Steps steps;
    steps.Add([](JigsawMainWindow& w) { w.GetControls().ZoomTo(4); });
    steps.Add([&cases](JigsawMainWindow& w) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows << ", thickness " << c.thickness);
            ASSERT_TRUE(w.GetGrid().SetKnifeCounts(c.columns, c.rows));
            ASSERT_EQ(w.Layout().vSegments.size() + w.Layout().hSegments.size(), c.columns == 2 ? 100u : 110u);
            w.Layout().knifeThickness = c.thickness;
            // Overwrites what the case before left. Without it the third case, which expects no
            // progress, would still find the text of the second.
            w.GetStatusLine().ShowProgressText("Before", 0);
            w.GetGrid().RefreshKnives();
            const std::string line = w.GetControls().status->GetText().CStr();
            // rfind from position 0 tests only whether the line starts with the text, as a
            // percentage follows it.
            EXPECT_EQ(line.rfind(KnifeLayers::kProgressText, 0) == 0, c.shown) << line;
        }
        w.Layout().knifeThickness = 0;
    });
    Run(steps);
}

TEST_F(StatusTest, ProgressTextShowsAtOnceWithOneBarPerTwoPercent)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        // An odd percentage rounds up: 5 gives three bars, and 0 gives none.
        w.GetStatusLine().ShowProgressText(KnifeLayers::kProgressText, 5);
        EXPECT_STREQ(w.GetControls().status->GetText().CStr(), "The Splitter's calculation is in progress: 5%\n| | | ");
        EXPECT_EQ(w.GetStatusLine().Fade().GetState(), StatusFade::kIdle);
        w.GetStatusLine().ShowProgressText(KnifeLayers::kProgressText, 0);
        EXPECT_STREQ(w.GetControls().status->GetText().CStr(), "The Splitter's calculation is in progress: 0%\n");
        // A large grid shows the calculation's progress and fades it out after.
        ASSERT_TRUE(w.GetGrid().SetKnifeCounts(8, 10));
        // 8 x 10 pieces have 7 * 10 + 9 * 8 = 142 knives, above the limit of 100. The text is
        // still in the control afterwards because its fade out has only begun.
        w.GetGrid().RefreshKnives();
        EXPECT_EQ(std::string(w.GetControls().status->GetText().CStr()).rfind(KnifeLayers::kProgressText, 0), 0u);
        EXPECT_EQ(w.GetStatusLine().Fade().GetState(), StatusFade::kFadingOut);
    });
    Run(steps);
}

}  // namespace
}  // namespace jigsawui
