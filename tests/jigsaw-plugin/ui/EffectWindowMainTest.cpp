// The effect windows opened by the main window's own commands over a real
// cut: the main preview follows the window, the main window's controls
// wait while it is open, and what the window did is one piece undo step.
#include "MainWindowPuzzleSupport.h"
#include "framework/controls/Button.h"
#include "jigsaw-plugin/ui/BevelWindow.h"
#include "jigsaw-plugin/ui/BrightnessContrastWindow.h"
#include "jigsaw-plugin/ui/ColorOverlayWindow.h"
#include "jigsaw-plugin/ui/GaussianBlurWindow.h"
#include "jigsaw-plugin/ui/HueSaturationWindow.h"
#include "jigsaw-plugin/ui/MotionBlurWindow.h"
#include "jigsaw-plugin/ui/OpacityWindow.h"

namespace jigsawui {
namespace {

using EffectMainTest = MainWindowTest;

// Takes two steps for each window. The first opens it over the cut, checks its skin and that Apply
// is greyed, and presses Escape; the second looks at what the close gave back, so one window is
// gone before the next is opened.
TEST_F(EffectMainTest, EveryEffectCommandOpensItsWindowOverTheMainWindow)
{
    struct Case {
        EffectType effect;
        const char* skin;
    };
    const Case cases[] = {{kEffectBevel, "FXbevel"},      {kEffectBlur, "FXblur"}, {kEffectMotionBlur, "FXmblur"},
                          {kEffectOpacity, "FXopac"},     {kEffectHsl, "FXhsl"},   {kEffectBrightnessContrast, "FXbc"},
                          {kEffectColorOverlay, "FXcovr"}};
    Steps steps;
    steps.Add([this](JigsawMainWindow& w) { CutInto(w, filter, 3, 2); });
    for (const Case& c : cases) {
        // The case is captured by copy; SCOPED_TRACE puts the skin's name into a failure message,
        // since the same step body serves seven windows.
        steps.Add([c](JigsawMainWindow& w) {
            SCOPED_TRACE(c.skin);
            ASSERT_TRUE(w.GetPieces().OpenEffectWindow(c.effect));
            auto* window = dynamic_cast<EffectWindow*>(w.GetPieces().GetEffectWindow());
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->SkinName().CStr(), std::string(c.skin));
            EXPECT_TRUE(w.GetEditMode().effectOpen);
            EXPECT_FALSE(Find(w, "Main_Apply", kControlButton)->IsEnabled());
            qx::driver::Key(VK_ESCAPE);
        });
        steps.Add([c](JigsawMainWindow& w) {
            SCOPED_TRACE(c.skin);
            EXPECT_FALSE(w.GetEditMode().effectOpen);
            EXPECT_TRUE(Find(w, "Main_Apply", kControlButton)->IsEnabled());
        });
    }
    Run(steps);
}

// Follows one blur from the selection to the undo: piece 1 takes the change, piece 0 shows that
// nothing else did.
TEST_F(EffectMainTest, ABlurOverTheSelectedPiecesReachesThePuzzleAndIsOneUndoStep)
{
    Steps steps;
    steps.Add([this](JigsawMainWindow& w) {
        CutInto(w, filter, 3, 2);
        // kReplace leaves piece 1 as the whole selection, which is why the window must report
        // exactly one target below.
        w.GetPicker().Select(1, PiecePicker::Combine::kReplace);
        ASSERT_TRUE(w.GetPieces().OpenEffectWindow(kEffectBlur));
        auto* window = dynamic_cast<GaussianBlurWindow*>(w.GetPieces().GetEffectWindow());
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->GetTargets().GetCount(), 1u);
        DragSlider(*window, "FXblur_Radius", 12);
    });
    // The slider's change reaches the pieces through a 50 ms update timer, so the test waits well
    // past it before reading them.
    steps.Add([](JigsawMainWindow&) { qx::driver::RunFor(200); });
    steps.Add([this](JigsawMainWindow& w) {
        // The main preview shows the blur before OK.
        EXPECT_EQ(filter.GetEngine().GetPiece(1)->rendered.blur.radius, 12);
        EXPECT_EQ(filter.GetEngine().GetPiece(0)->rendered.blur.enabled, 0);
        ClickControl(*w.GetPieces().GetEffectWindow(), "FXblur_Ok");
    });
    // The blur was already rendered before OK, so OK must keep it and leave something on the undo
    // stack.
    steps.Add([this](JigsawMainWindow& w) {
        EXPECT_FALSE(w.GetEditMode().effectOpen);
        const PieceRecord& piece = *filter.GetEngine().GetPiece(1);
        EXPECT_EQ(piece.rendered.blur.enabled, 1);
        EXPECT_EQ(piece.rendered.blur.radius, 12);
        EXPECT_FALSE(w.GetPieces().GetUndo().IsEmpty());
        // A single undo has to take back the preview's renders and OK together; the piece is then
        // fetched again rather than read through the earlier reference.
        w.GetPieces().PieceUndo();
        EXPECT_EQ(filter.GetEngine().GetPiece(1)->rendered.blur.enabled, 0);
    });
    Run(steps);
}

}  // namespace
}  // namespace jigsawui
