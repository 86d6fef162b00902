// What every effect window does, worked through the brightness/contrast
// window: targets, OK, Cancel and Reset, Auto Adjustments by direction and
// at random, the main preview switch, closing refused while the main window
// renders, and the position kept only by OK.
#include <algorithm>
#include <cmath>

#include "EffectWindowTestSupport.h"
#include "framework/base/CrtRandom.h"
#include "jigsaw-plugin/engine/OpacityPercent.h"
#include "jigsaw-plugin/ui/BrightnessContrastWindow.h"

namespace jigsawui {
namespace {

using Bc = BrightnessContrastWindow;

// Follows the values of one effect from the window's controls to the pieces. A piece has three
// blocks: what is rendered, what was saved when the window opened, and the current one that the
// next render uses. The window computes a block for each target from its controls and the saved
// blocks, and the preview or OK copies these to the current blocks, while Cancel puts the saved
// ones back. The tests cut the layout, open the window in a step, work its controls, and read the
// pieces and the renders recorded by the stand.
class EffectBaseTest : public EffectWindowTest {
protected:
    // Null until the step that opens the window has run, so only later steps may use it. It is
    // still read after closing, to ask whether the window is destroyed.
    Bc* window = nullptr;
};

TEST_F(EffectBaseTest, OkGivesEveryTargetTheReferenceValuesEnabledAndKeepsPositionAndSwitch)
{
    Steps steps;
    // The list names the pieces selected before the window opens. With an empty list, as in other
    // tests, nothing is selected and all 6 pieces become targets.
    OpenAfterCut<Bc>(steps, {1, 4}, &window);
    steps.Add([this](JigsawMainWindow&) {
        ASSERT_EQ(window->GetTargets().GetCount(), 2u);
        EXPECT_EQ(window->GetTargets().GetAt(0), 1u);
        EXPECT_EQ(window->GetTargets().GetAt(1), 4u);
        // Two targets: Auto Adjustments may be used; off, the end sliders
        // and A boxes are disabled.
        EXPECT_TRUE(Find(*window, "FXbc_AAdjust", kControlCheckBox)->IsEnabled());
        EXPECT_FALSE(SliderOf(*window, "FXbc_Bright2")->IsEnabled());
        EXPECT_FALSE(Find(*window, "FXbc_ABrightness", kControlCheckBox)->IsEnabled());
        EXPECT_EQ(TextOf(*window, "FXbc_Bright"), "0");
        // The slider runs from 0 to 200 for values from -100 to 100, so 140 shows as 40.
        DragSlider(*window, "FXbc_Bright1", 140);
    });
    steps.Add([this](JigsawMainWindow&) {
        EXPECT_EQ(TextOf(*window, "FXbc_Bright"), "40");
        EXPECT_EQ(window->GetStartBlock().brightnessContrast.brightness, 40);
        // Released: the main preview follows 50 ms later, pumping.
        const size_t before = stand.renders.size();
        // The count of renders was taken before the delayed update runs. A larger count afterwards
        // shows that this update rendered, and not some earlier one.
        LetUpdateRun();
        ASSERT_GT(stand.renders.size(), before);
        EXPECT_TRUE(stand.renders.back().pump);
        EXPECT_EQ(Piece(1).rendered.brightnessContrast.brightness, 40);
        // Piece 0 was not selected, so the preview must leave it alone although the whole picture
        // is rendered.
        EXPECT_EQ(Piece(0).rendered.brightnessContrast.enabled, 0);
        ClickControl(*window, "FXbc_Ok");
    });
    steps.Add([this](JigsawMainWindow&) {
        EXPECT_TRUE(window->IsDestroyed());
        EXPECT_EQ(stand.enabledAfter, 1);
        // The render for OK does not pump messages, unlike the one for the preview checked above.
        EXPECT_FALSE(stand.renders.back().pump);
        for (uint32_t i : {1u, 4u}) {
            EXPECT_EQ(Piece(i).current.brightnessContrast.enabled, 1);
            EXPECT_EQ(Piece(i).current.brightnessContrast.brightness, 40);
            EXPECT_EQ(Piece(i).rendered.brightnessContrast.brightness, 40);
        }
        EXPECT_EQ(Piece(0).current.brightnessContrast.enabled, 0);
        int32_t x = 0, y = 0;
        filter.ReadWindowPos(String("FXbc"), String("MAIN"), x, y);
        // The unset coordinate is what a reader gets when no position has been stored, so any
        // other value shows that OK wrote one.
        EXPECT_NE(x, HostBridge::kUnsetCoord);
        uint8_t flag = 0;
        ASSERT_TRUE(filter.GetConfigStore()->GetByte(String("FXbc_MainPreview"), flag));
        EXPECT_EQ(flag, 1);
    });
    Run(steps);
}

// The parameter names the way of closing. The window pointer and the stand come from the base
// fixture, so the three ways share one test body.
class EffectCloseTest : public EffectBaseTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EffectCloseTest, RestoresTheSavedBlocksAndStoresNothing)
{
    // Copied into a string, so the comparisons below are by text and not by pointer, and captured
    // by value in the step that needs it.
    const std::string how = GetParam();
    Steps steps;
    OpenAfterCut<Bc>(steps, {}, &window);
    steps.Add([this](JigsawMainWindow&) {
        EXPECT_EQ(window->GetTargets().GetCount(), 6u);
        // Piece 2 gets settings of its own, in both the rendered and the saved block. Without them
        // all pieces would go back to 0, and restoring each piece's own block would look the same
        // as clearing them all.
        Piece(2).rendered.brightnessContrast = {1, -30, 20};
        Piece(2).saved.brightnessContrast = {1, -30, 20};
        TypeInto(*window, "FXbc_Contrast", "55");
        qx::driver::Key(VK_RETURN);
        // The auto main preview off: a setting that only OK would keep.
        ClickControl(*window, "FXbc_Preview", kControlCheckBox);
    });
    steps.Add([this](JigsawMainWindow&) {
        // The update still waiting from the typed value runs first, so the current blocks checked
        // next come from the button and not from a late automatic preview.
        LetUpdateRun();
        ClickControl(*window, "FXbc_Preview");  // pushes the computed values once
    });
    steps.Add([this, how](JigsawMainWindow&) {
        // Both pieces must hold the new contrast before the window closes. Otherwise the restored
        // values below would prove nothing.
        EXPECT_EQ(Piece(0).current.brightnessContrast.contrast, 55);
        EXPECT_EQ(Piece(2).current.brightnessContrast.contrast, 55);
        if (how == "cancel")
            ClickControl(*window, "FXbc_Cancel");
        else if (how == "escape")
            qx::driver::Key(VK_ESCAPE);
        else
            ClickControl(*window, "FXbc_CloseX");
    });
    steps.Add([this](JigsawMainWindow&) {
        EXPECT_TRUE(window->IsDestroyed());
        EXPECT_EQ(stand.enabledAfter, 1);
        EXPECT_EQ(Piece(0).current.brightnessContrast.contrast, 0);
        EXPECT_EQ(Piece(0).rendered.brightnessContrast.enabled, 0);
        // Piece 2 gets back its own -30 and 20, and piece 0 above its zeros: each piece is
        // restored from its own saved block.
        EXPECT_EQ(Piece(2).current.brightnessContrast.brightness, -30);
        EXPECT_EQ(Piece(2).current.brightnessContrast.contrast, 20);
        // The 7 is no valid switch value. What counts is that the read fails, which means that the
        // key was never written.
        uint8_t flag = 7;
        EXPECT_FALSE(filter.GetConfigStore()->GetByte(String("FXbc_MainPreview"), flag));
        int32_t x = 0, y = 0;
        filter.ReadWindowPos(String("FXbc"), String("MAIN"), x, y);
        EXPECT_EQ(x, HostBridge::kUnsetCoord);
    });
    Run(steps);
}

// The strings must match those compared in the test. Any other string would take the last branch
// there and press the close box.
INSTANTIATE_TEST_SUITE_P(Ways, EffectCloseTest, ::testing::Values("cancel", "escape", "close"));

// While the stand reports a render, the window may not go away by a key or by a direct Destroy.
// The same Return that was refused works as OK once the render is over.
TEST_F(EffectBaseTest, ClosingIsRefusedWhileTheMainWindowRendersAndOkCancelGreyOut)
{
    Steps steps;
    OpenAfterCut<Bc>(steps, {}, &window);
    steps.Add([this](JigsawMainWindow&) {
        stand.busy = true;
        // The buttons do not change at the moment the flag does. The window notices it a little
        // later, so time has to pass here and again after the flag is cleared.
        qx::driver::RunFor(60);
        EXPECT_FALSE(Find(*window, "FXbc_Ok", kControlButton)->IsEnabled());
        EXPECT_FALSE(Find(*window, "FXbc_CloseX", kControlButton)->IsEnabled());
        qx::driver::Key(VK_RETURN);
        qx::driver::Key(VK_ESCAPE);
        qx::driver::Pump();
        // Called directly, as code would, so the refusal is shown to be in the window's own
        // closing and not just in its disabled buttons.
        window->Destroy();
        EXPECT_FALSE(window->IsDestroyed());
        EXPECT_EQ(stand.enabledAfter, 0);
        stand.busy = false;
        qx::driver::RunFor(60);
        EXPECT_TRUE(Find(*window, "FXbc_Ok", kControlButton)->IsEnabled());
        qx::driver::Key(VK_RETURN);
    });
    steps.Add([this](JigsawMainWindow&) {
        EXPECT_TRUE(window->IsDestroyed());
        EXPECT_EQ(stand.enabledAfter, 1);
        // The enabled mark tells OK from Cancel: after a Cancel this piece would have its saved
        // block, which was not enabled.
        EXPECT_EQ(Piece(3).current.brightnessContrast.enabled, 1);
    });
    Run(steps);
}

// With Auto Adjustments on, a target's value lies between the start and end values according to
// where its centre lies along the arrow. The A box of a value decides whether it takes part at
// all.
TEST_F(EffectBaseTest, TheRightArrowVariesFromTheLeftmostToTheRightmostCentre)
{
    Steps steps;
    OpenAfterCut<Bc>(steps, {}, &window);
    steps.Add([this](JigsawMainWindow&) { Check(*window, "FXbc_AAdjust"); });
    steps.Add([this](JigsawMainWindow&) {
        EXPECT_TRUE(IsChecked(*window, "FXbc_ABrightness"));
        EXPECT_TRUE(SliderOf(*window, "FXbc_Bright2")->IsEnabled());
        EXPECT_TRUE(window->GetZone(0)->IsVisible());
        // Only the end value moves, to 100. The start value stays 0, so a piece's brightness can
        // be read directly as 100 times its t.
        DragSlider(*window, "FXbc_Bright2", 200);
    });
    steps.Add([this](JigsawMainWindow&) {
        // The end slider shows the end values, framed.
        EXPECT_TRUE(window->IsShowingEnd());
        EXPECT_EQ(TextOf(*window, "FXbc_Bright"), "100");
        ClickControl(*window, "FXbc_AR", kControlRadioButton);
    });
    steps.Add([this](JigsawMainWindow&) {
        // Start values beyond any coordinate of the picture, so the first centre replaces both.
        double minX = 1e9, maxX = -1e9;
        for (uint32_t i = 0; i < 6; ++i) {
            minX = std::min(minX, CentreX(i));
            maxX = std::max(maxX, CentreX(i));
        }
        for (uint32_t i = 0; i < 6; ++i) {
            // The share of the way from the leftmost to the rightmost centre: a centre exactly
            // halfway has t = 0.5 and gets 50. All pieces are targets here, so target i is piece
            // i.
            const double t = (CentreX(i) - minX) / (maxX - minX);
            // The cast to float before the one to int repeats the window's own rounding. A plain
            // double could fall on the other side of a whole number.
            EXPECT_EQ(window->GetComputed(i).brightnessContrast.brightness, int(float(100.0 * t))) << i;
            EXPECT_EQ(window->GetComputed(i).brightnessContrast.contrast, 0);
            EXPECT_EQ(window->GetComputed(i).brightnessContrast.enabled, 1);
        }
        // The contrast's A box off: every piece keeps its own contrast.
        Piece(5).saved.brightnessContrast.contrast = -12;
        // Check clicks the box, so it turns a checked box off. The contrast then no longer varies
        // and comes from each piece's saved block.
        Check(*window, "FXbc_AContrast");
    });
    steps.Add([this](JigsawMainWindow&) {
        EXPECT_FALSE(SliderOf(*window, "FXbc_Contrast1")->IsEnabled());
        EXPECT_EQ(window->GetComputed(5).brightnessContrast.contrast, -12);
        ClickControl(*window, "FXbc_Ok");
    });
    steps.Add([this](JigsawMainWindow&) {
        uint32_t right = 0;
        for (uint32_t i = 0; i < 6; ++i)
            if (CentreX(i) > CentreX(right))
                right = i;
        // OK applies the varied values, not the reference values for all: the piece furthest right
        // has the full end value.
        EXPECT_EQ(Piece(right).current.brightnessContrast.brightness, 100);
    });
    Run(steps);
}

// The eight arrows are tried one after another in the same window. Each takes two steps, the click
// and then the check, and the expected pieces are found from the boxes instead of being listed.
TEST_F(EffectBaseTest, EveryDirectionPutsTheStartOppositeItsArrow)
{
    struct Case {
        const char* button;
        double fx, fy;  // t grows with fx x + fy y
    };
    // y grows downwards in the picture, so the arrow to the top has fy = -1 and the one to the
    // bottom fy = 1.
    const Case cases[] = {{"FXbc_AT", 0, -1}, {"FXbc_ATL", -1, -1}, {"FXbc_AL", -1, 0}, {"FXbc_ABL", -1, 1},
                          {"FXbc_AB", 0, 1},  {"FXbc_ABR", 1, 1},   {"FXbc_AR", 1, 0},  {"FXbc_ATR", 1, -1}};
    Steps steps;
    OpenAfterCut<Bc>(steps, {}, &window);
    steps.Add([this](JigsawMainWindow&) { Check(*window, "FXbc_AAdjust"); });
    steps.Add([this](JigsawMainWindow&) { DragSlider(*window, "FXbc_Bright2", 200); });
    for (const Case& c : cases) {
        // The case is captured by value, because the step runs later, after the loop has moved on.
        steps.Add([this, c](JigsawMainWindow&) { ClickControl(*window, c.button, kControlRadioButton); });
        steps.Add([this, c](JigsawMainWindow&) {
            SCOPED_TRACE(c.button);
            // The piece furthest along the arrow gets the end value, the
            // one furthest against it the start value.
            uint32_t first = 0, last = 0;
            auto along = [&](uint32_t i) {
                const PieceRecord& p = Piece(i);
                // Projects the centre of the box on the arrow. A centre at (10, 20) gives -10 for
                // the arrow to the top right and 30 for the one to the bottom right; only the
                // order of the results matters.
                return c.fx * (p.box.left + p.box.right) * 0.5 + c.fy * (p.box.top + p.box.bottom) * 0.5;
            };
            // Ties keep the lower index. That does no harm, because pieces equally far along the
            // arrow also share the same value.
            for (uint32_t i = 0; i < 6; ++i) {
                if (along(i) < along(first))
                    first = i;
                if (along(i) > along(last))
                    last = i;
            }
            EXPECT_EQ(window->GetComputed(first).brightnessContrast.brightness, 0);
            EXPECT_EQ(window->GetComputed(last).brightnessContrast.brightness, 100);
        });
    }
    steps.Add([this](JigsawMainWindow&) { ClickControl(*window, "FXbc_Cancel"); });
    Run(steps);
}

TEST_F(EffectBaseTest, CentresInOneColumnGiveTheStartValuesSideways)
{
    Steps steps;
    // With 3 columns, piece 3 lies right below piece 0. The pair has a height to vary along but no
    // width.
    OpenAfterCut<Bc>(steps, {0, 3}, &window);
    steps.Add([this](JigsawMainWindow&) {
        ASSERT_DOUBLE_EQ(CentreX(0), CentreX(3)) << "pieces 0 and 3 share a column";
        Check(*window, "FXbc_AAdjust");
    });
    steps.Add([this](JigsawMainWindow&) { DragSlider(*window, "FXbc_Bright2", 200); });
    steps.Add([this](JigsawMainWindow&) { ClickControl(*window, "FXbc_AR", kControlRadioButton); });
    steps.Add([this](JigsawMainWindow&) {
        // Both centres have the same x, so the distance to divide by is 0. Each target then takes
        // the start value. Index 1 is the second target, piece 3, not piece 1.
        EXPECT_EQ(window->GetComputed(0).brightnessContrast.brightness, 0);
        EXPECT_EQ(window->GetComputed(1).brightnessContrast.brightness, 0);
        // Downwards there is a line again.
        ClickControl(*window, "FXbc_AB", kControlRadioButton);
    });
    steps.Add([this](JigsawMainWindow&) {
        EXPECT_EQ(window->GetComputed(0).brightnessContrast.brightness, 0);
        EXPECT_EQ(window->GetComputed(1).brightnessContrast.brightness, 100);
        ClickControl(*window, "FXbc_Cancel");
    });
    Run(steps);
}

TEST_F(EffectBaseTest, RandomVariationDrawsFromTheModulesGeneratorOnEveryChange)
{
    Steps steps;
    OpenAfterCut<Bc>(steps, {}, &window);
    steps.Add([this](JigsawMainWindow&) { Check(*window, "FXbc_AAdjust"); });
    steps.Add([this](JigsawMainWindow&) { DragSlider(*window, "FXbc_Bright2", 200); });
    // An arrow is chosen first so that the next check can show the random button taking the choice
    // away from it.
    steps.Add([this](JigsawMainWindow&) { ClickControl(*window, "FXbc_AR", kControlRadioButton); });
    steps.Add([this](JigsawMainWindow&) {
        // Seeded directly before the click, so the draws the window makes for it start at a known
        // place in the sequence.
        CrtRandom::Seed(77);
        ClickControl(*window, "FXbc_ARND");
    });
    steps.Add([this](JigsawMainWindow&) {
        EXPECT_FALSE(IsChecked(*window, "FXbc_AR", kControlRadioButton));
        // The same seed replays the sequence. The window draws one number per target in target
        // order, so the loop must draw in that order too, and draw nothing else in between.
        CrtRandom::Seed(77);
        for (uint32_t i = 0; i < 6; ++i) {
            // The divisor is one less than 32767, so a draw of 32767 would come out just above 1
            // and is held at 1, which keeps the result within the end value.
            const double t = std::min(1.0, CrtRandom::Next() / 32766.0);
            EXPECT_EQ(window->GetComputed(i).brightnessContrast.brightness, int(float(100.0 * t))) << i;
        }
        ClickControl(*window, "FXbc_Cancel");
    });
    Run(steps);
}

TEST_F(EffectBaseTest, OneTargetDisablesAutoAdjustmentsAndResetReloadsFromTheAnchorPiece)
{
    Steps steps;
    // Cut and opened by hand, because the blocks, the selection and the anchor have to be set
    // after the pieces exist and before the window reads them.
    steps.Add([this](JigsawMainWindow& w) {
        CutDefaultLayout(w);
        // The anchor shows 25 and -5; its saved block still holds what an
        // earlier window left there, since undone.
        Piece(2).rendered.brightnessContrast = {1, 25, -5};
        Piece(2).saved.brightnessContrast = {1, 60, 10};
        Piece(4).selected = 1;
        // The anchor is piece 2 while the only target is piece 4, so values read from the
        // reference can be told from values written to the target.
        stand.anchorPiece = 2;
        window = Open<Bc>(w);
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(Find(*window, "FXbc_AAdjust", kControlCheckBox)->IsEnabled());
        // The anchor piece is the reference even when it is not a target,
        // with the values it has now.
        EXPECT_EQ(TextOf(*window, "FXbc_Bright"), "25");
        EXPECT_EQ(TextOf(*window, "FXbc_Contrast"), "-5");
        TypeInto(*window, "FXbc_Bright", "250");
        qx::driver::Key(VK_RETURN);
    });
    steps.Add([this](JigsawMainWindow&) {
        // 250 is held at the top of the range, 100, and the slider shows the same value with its
        // offset of 100.
        EXPECT_EQ(TextOf(*window, "FXbc_Bright"), "100");
        EXPECT_EQ(SliderOf(*window, "FXbc_Bright1")->GetValue(), 200);
        ClickControl(*window, "FXbc_Reset");
    });
    steps.Add([this](JigsawMainWindow&) {
        EXPECT_EQ(TextOf(*window, "FXbc_Bright"), "25");
        EXPECT_EQ(SliderOf(*window, "FXbc_Bright1")->GetValue(), 125);
        TypeInto(*window, "FXbc_Contrast", "-");  // no number: 0
        qx::driver::Key(VK_RETURN);
    });
    steps.Add([this](JigsawMainWindow&) {
        EXPECT_EQ(TextOf(*window, "FXbc_Contrast"), "0");
        // The first Return only committed the edit. With nothing left to commit, this one closes
        // the window as OK.
        qx::driver::Key(VK_RETURN);
    });
    steps.Add([this](JigsawMainWindow&) {
        // Brightness 25 comes from Reset and contrast 0 from the text typed after it, both given
        // to the target alone. The anchor lent its values, and its current block stays as it was.
        EXPECT_EQ(Piece(4).current.brightnessContrast.brightness, 25);
        EXPECT_EQ(Piece(4).current.brightnessContrast.contrast, 0);
        EXPECT_EQ(Piece(2).current.brightnessContrast.enabled, 0);
    });
    Run(steps);
}

TEST_F(EffectBaseTest, WithTheAutoPreviewOffChangesReachOnlyTheBuiltInPreviewUntilThePreviewButton)
{
    Steps steps;
    OpenAfterCut<Bc>(steps, {}, &window);
    steps.Add([this](JigsawMainWindow&) {
        ASSERT_TRUE(IsChecked(*window, "FXbc_Preview"));
        // While the main preview follows by itself, the button has nothing to do. The check box
        // and the button share a name and are told apart by control type.
        EXPECT_FALSE(Find(*window, "FXbc_Preview", kControlButton)->IsEnabled());
        Check(*window, "FXbc_Preview");
    });
    steps.Add([this](JigsawMainWindow&) {
        EXPECT_TRUE(Find(*window, "FXbc_Preview", kControlButton)->IsEnabled());
        // Switching it off shows the pieces as they were.
        EXPECT_EQ(Piece(0).current.brightnessContrast.enabled, 0);
        // The centre of the built-in preview: row 84, column 84 of a plane 168 pixels wide.
        const uint8_t before = window->GetPreviewSprite().GetPlane(0)[84 * 168 + 84];
        DragSlider(*window, "FXbc_Bright1", 180);
        LetUpdateRun();
        EXPECT_NE(window->GetPreviewSprite().GetPlane(0)[84 * 168 + 84], before);
        EXPECT_EQ(Piece(0).current.brightnessContrast.enabled, 0);
        ClickControl(*window, "FXbc_Preview");
    });
    steps.Add([this](JigsawMainWindow&) {
        // The button sends the computed values at once, and the main window renders them: slider
        // 180 stands for 80 in both the current and the rendered block.
        EXPECT_EQ(Piece(0).current.brightnessContrast.brightness, 80);
        EXPECT_EQ(Piece(0).rendered.brightnessContrast.brightness, 80);
        ClickControl(*window, "FXbc_Cancel");
    });
    Run(steps);
}

TEST_F(EffectBaseTest, HintsHelpMenuAndTheViewAcceleratorsGoToTheMainWindow)
{
    Steps steps;
    OpenAfterCut<Bc>(steps, {}, &window);
    steps.Add([this](JigsawMainWindow&) {
        // Comes before the click, since the menu opens during that click and has to be closed
        // again for the steps to go on.
        CancelMenu();
        ClickControl(*window, "FXbc_Help");
    });
    steps.Add([this](JigsawMainWindow&) {
        EXPECT_EQ(LastMenu(), (std::vector<std::string>{"About Plug-in...", "|", "Help..."}));
        // Both accelerators are given to the window directly. Of the two, 13 is passed on and 24
        // is not, so the list of forwarded commands must hold just the one.
        window->OnControlNotify(kNotifyAccelerator, 13, nullptr, kControlNone, nullptr);
        window->OnControlNotify(kNotifyAccelerator, 24, nullptr, kControlNone, nullptr);
        EXPECT_EQ(stand.forwarded, std::vector<int32_t>{13});
        const POINT p = CentreOf(*window, "FXbc_Ok", kControlButton);
        qx::driver::MouseMove(p.x, p.y);
    });
    steps.Add([this](JigsawMainWindow&) {
        EXPECT_NE(window->GetStatusText().CStr(), std::string());
        ClickControl(*window, "FXbc_Cancel");
    });
    Run(steps);
}

// The first byte of the result is 1 although both sources have 0 there. The second and third bytes
// are chosen one by one, from the interpolated block where their flag is set and from the saved
// block where it is not.
TEST(EffectWindowMerge, ThreeByteBlocksTakeTheFlaggedBytesAndAreEnabled)
{
    const uint8_t interpolated[3] = {0, 11, 22};
    const uint8_t saved[3] = {0, 33, 44};
    struct Case {
        bool first, second;
        uint8_t out[3];
    };
    const Case cases[] = {
        {true, true, {1, 11, 22}}, {true, false, {1, 11, 44}}, {false, true, {1, 33, 22}}, {false, false, {1, 33, 44}}};
    for (const Case& c : cases) {
        // Filled with a value that neither source contains, so a byte the merge does not write
        // shows up as 9.
        uint8_t out[3] = {9, 9, 9};
        EffectWindow::MergeThreeByteBlock(c.first, c.second, interpolated, saved, out);
        EXPECT_EQ(std::vector<uint8_t>(out, out + 3), std::vector<uint8_t>(c.out, c.out + 3));
    }
}

TEST(EffectWindowMerge, InterpolationTruncatesThroughSinglePrecisionAndClamps)
{
    // 37.5 loses its fraction and is not rounded up. The lines below add a falling range that
    // meets at 0, and -100 + 200 * 0.999 = 99.8, which becomes 99.
    EXPECT_EQ(EffectWindow::Interpolate(0, 100, 0.375, 0, 100), 37);
    EXPECT_EQ(EffectWindow::Interpolate(80, -80, 0.5, -90, 90), 0);
    EXPECT_EQ(EffectWindow::Interpolate(-100, 100, 0.999, -100, 100), 99);
    // The limits are applied to the result: 300 is reached at t = 1 and held at 255.
    EXPECT_EQ(EffectWindow::Interpolate(0, 300, 1.0, 0, 255), 255);
    EXPECT_EQ(OpacityPercent::FromByte(255), 100);
    EXPECT_EQ(OpacityPercent::FromByte(128), 50);
    // 191 of 255 is about 74.9 percent and gives 75, so this conversion rounds, unlike
    // Interpolate.
    EXPECT_EQ(OpacityPercent::FromByte(191), 75);
    EXPECT_EQ(OpacityPercent::FromByte(27), 10);  // 10.5 tenths stay 10
    // Half of 255 is 127.5 and is cut to 127. The two conversions are thus no exact inverses: 128
    // becomes 50 percent, and 50 percent becomes 127.
    EXPECT_EQ(OpacityPercent::ToByte(50), 127);
}

}  // namespace
}  // namespace jigsawui
