// The main window's menus through the desktop: their items with shortcut
// labels, ticks and greying by mode, and a choice from the piece menu.
#include "MainWindowPuzzleSupport.h"

#include <string>

namespace jigsawui {
namespace {

// Opens the main window's menus by clicking their controls and compares each one's items, as text,
// with a full list or chosen entries. In the expected strings a trailing "-" marks a greyed item,
// "*" a ticked one and a lone "|" a separator. Each menu takes two steps: one sets the reply and
// clicks, the next reads what was shown, so the order of steps matters. One test works on a cut
// puzzle, the other on knives in adjust mode.
class MenusTest : public MainWindowTest {};

using Items = std::vector<std::string>;

TEST_F(MenusTest, PuzzleMenusShowTheirItemsAndState)
{
    Steps steps;
    steps.Add([this](JigsawMainWindow& w) {
        CutInto(w, filter, 3, 2);
        // The reply is set before the click, so that it is ready when the menu opens.
        CancelMenu();
        ClickControl(w, "Main_Main");
    });
    steps.Add([](JigsawMainWindow& w) {
        EXPECT_EQ(LastMenu(), (Items{"Undo\tCtrl+'Z'-", "|", "Save...\tCtrl+'S'", "Load...\tCtrl+'L'", "|",
                                     "Save Selected Pieces As PSD...\tCtrl+Shift+'S'-", "|", "Relayout...", "|",
                                     "Apply", "Cancel", "|", "Preferences..."}));
        // This selection lasts into the Adjust menu, where Copy Effects is expected ungreyed.
        w.GetPicker().Select(1, PiecePicker::Combine::kReplace);
        CancelMenu();
        ClickControl(w, "Main_Select");
    });
    steps.Add([](JigsawMainWindow& w) {
        EXPECT_EQ(LastMenu(),
                  (Items{"Select All\tCtrl+'A'", "Deselect\tCtrl+'D'", "Inverse Selection\tCtrl+Shift+'I'", "|",
                         "Select All Hidden", "Select All Shown", "|", "Add Random to Selection\tCtrl+'['",
                         "Deselect Random\tCtrl+']'", "|", "Add Splitter to Selection\tCtrl+'P'-",
                         "Deselect Splitter\tCtrl+Alt+'P'-", "|", "Load Selection...", "|", "Extras\tCtrl+'H'*"}));
        CancelMenu();
        ClickControl(w, "Main_Adjust");
    });
    steps.Add([](JigsawMainWindow& w) {
        const Items items = LastMenu();
        // Stops the step on a short menu, as the indexes below reach 19.
        ASSERT_GE(items.size(), 20u);
        EXPECT_EQ(items[5], "Copy Effects\tCtrl+'C'");
        EXPECT_EQ(items[6], "Paste Effects\tCtrl+'V'-");
        EXPECT_EQ(items[10], "Bevel...\tCtrl+'B'");
        EXPECT_EQ(items[18], "Enable Bevel*");
        EXPECT_EQ(items[19], "Enable Hue/Saturation");
        // A right click on a piece: its own menu; Hide from it hides it.
        const PieceRecord* piece = w.GetFilter()->GetEngine().GetPiece(4);
        const ImageViewPoint origin = w.GetView().imageView.ViewToImageRaw(0, 0);
        // Image pixels per screen pixel: zoom 4 and above give 1, zoom 3 gives 2, zoom 2 gives 4.
        // At zoom 3 a piece centre 300 image pixels right of the origin is clicked 150 pixels into
        // the preview.
        const int32_t scale = 1 << (4 - std::min<int32_t>(w.GetView().scale.zoom, 4));
        const POINT at =
            OnScreen(w, w.GetView().preview.left + ((piece->box.left + piece->box.right) / 2 - origin.x) / scale,
                     w.GetView().preview.top + ((piece->box.top + piece->box.bottom) / 2 - origin.y) / scale);
        ChooseFromMenu("Hide");
        qx::driver::Click(at.x, at.y, qx::driver::Button::Right);
    });
    steps.Add([this](JigsawMainWindow&) {
        EXPECT_EQ(LastMenu(),
                  (Items{"Add to Selection", "|", "Hide", "|", "Copy Effects", "Paste Effects-", "|", "Enable Bevel*",
                         "Enable Hue/Saturation", "Enable Brightness/Contrast", "Enable Gaussian Blur",
                         "Enable Motion Blur", "Enable Opacity", "Enable Color Overlay"}));
        // The piece menu's choice took effect on piece 4, the one clicked, not on the selected
        // piece 1.
        EXPECT_EQ(filter.GetEngine().GetPiece(4)->shown, 0);
    });
    Run(steps);
}

TEST_F(MenusTest, InAdjustModeSelectionItemsAreGreyedAndTheirKeysDoNothing)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        w.GetModes().SetAdjustMode(true);
        CancelMenu();
        ClickControl(w, "Main_Select");
    });
    steps.Add([](JigsawMainWindow&) {
        // Here every item is greyed, and the vertical and horizontal choices stand where the
        // puzzle has its splitter items.
        EXPECT_EQ(LastMenu(),
                  (Items{"Select All\tCtrl+'A'-", "Deselect\tCtrl+'D'-", "Inverse Selection\tCtrl+Shift+'I'-", "|",
                         "Select All Hidden-", "Select All Shown-", "|", "Select All Vertical-",
                         "Select All Horizontal-", "|", "Add Random to Selection\tCtrl+'['-",
                         "Deselect Random\tCtrl+']'-", "|", "Load Selection...-"}));
        qx::driver::Key('A', false, true);
    });
    steps.Add([](JigsawMainWindow& w) {
        // Checked one step after the key press: no knife became selected and no undo step was
        // taken.
        EXPECT_EQ(w.GetKnifeSelection().State(), 0);
        EXPECT_TRUE(w.GetHistory().GetStep().IsEmpty());
    });
    Run(steps);
}

}  // namespace
}  // namespace jigsawui
