// The Cutter's presets through the desktop: "Add to presets..." names the
// shape and appends it to ckss.data (a file that cannot be updated is
// reported), and "Preset Manager..." sends a preset back to the Cutter.
#include "CutterTestSupport.h"
#include "LibraryDialogTestSupport.h"

#include "framework/controls/ListBox.h"
#include "jigsaw-plugin/files/PresetLibrary.h"
#include "jigsaw-plugin/ui/PresetsManagerWindow.h"
#include "jigsaw-plugin/ui/ShapeNameDialog.h"

namespace jigsawui {
namespace {

using librarytest::ClickIn;
using librarytest::Top;

// The menu choice is queued before the click because the menu opens while the click is handled;
// the other way round, no answer would be waiting for it.
void ChoosePresets(CutterWindow& c, const char* item)
{
    ChooseFromMenu(item);
    ClickControl(c, "Cutter_Presets");
}

// Reads the library from the plugin folder anew on each call, so the names are those on disk and
// not those a window holds. A failed read is reported as a test failure, but the function still
// returns.
std::vector<std::string> PresetNames(JigsawFilter& filter)
{
    PresetLibrary library;
    std::vector<std::string> names;
    EXPECT_TRUE(library.ReadFile(filter.GetPluginFolder()));
    for (uint32_t i = 0; i < library.GetCount(); ++i)
        names.emplace_back(library.NameAt(i));
    return names;
}

TEST_F(CutterTest, AShapeAddedToPresetsComesBackThroughTheManager)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        CutterOf(w).LoadShape(SpreadShape(3, 0.2), false);
        ChoosePresets(CutterOf(w), "Add to presets...");
    });
    steps.Add([](JigsawMainWindow&) {
        ShapeNameDialog* dialog = Top<ShapeNameDialog>(ShapeNameDialog::kSkinName);
        // An ASSERT inside a step leaves that lambda only; the steps after it are still run.
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(TextOf(*dialog, "ShapeName_Name"), "");
        qx::driver::Type("wave");
    });
    steps.Add([](JigsawMainWindow&) { ClickIn(ShapeNameDialog::kSkinName, "ShapeName_Ok"); });
    steps.Add([this](JigsawMainWindow& w) {
        EXPECT_EQ(PresetNames(filter), (std::vector<std::string>{"wave"}));
        // Six flat anchors replace the saved three, so the count of 3 found at the end can only
        // come from the preset.
        CutterOf(w).LoadShape(SpreadShape(6, 0.0), false);
        ChoosePresets(CutterOf(w), "Preset Manager...");
    });
    steps.Add([](JigsawMainWindow&) {
        PresetsManagerWindow* manager = Top<PresetsManagerWindow>(PresetsManagerWindow::kSkinName);
        ASSERT_NE(manager, nullptr);
        // Row 0 is "wave", the only preset in the list.
        manager->GetList()->Select(0, 0, false, false, true, true, true);
    });
    steps.Add([](JigsawMainWindow&) { ClickIn(PresetsManagerWindow::kSkinName, "PresMng_ToCutter"); });
    // Sending a preset leaves the manager open, so it takes a click of its own to close it before
    // the Cutter is looked at.
    steps.Add([](JigsawMainWindow&) { ClickIn(PresetsManagerWindow::kSkinName, "PresMng_Done"); });
    steps.Add([](JigsawMainWindow& w) {
        EXPECT_EQ(Top<PresetsManagerWindow>(PresetsManagerWindow::kSkinName), nullptr);
        CutterWindow& c = CutterOf(w);
        ASSERT_EQ(c.shape.count, 3u);
        // SpreadShape(3, 0.2) has its middle anchor at H 0.2 and U 2/4 = 0.5. The tolerance of
        // 1e-6 leaves room for values kept with less precision than a double.
        EXPECT_NEAR(c.shape.h[1], 0.2, 1e-6);
        EXPECT_NEAR(c.shape.u[1], 0.5, 1e-6);
    });
    Run(steps);
}

TEST_F(CutterTest, APresetsFileThatCannotBeUpdatedIsReported)
{
    // A folder where ckss.data should be: the file can be neither read nor replaced.
    std::filesystem::create_directory(Folder() / PresetLibrary::kFileName);
    Steps steps;
    steps.Add([](JigsawMainWindow& w) { ChoosePresets(CutterOf(w), "Add to presets..."); });
    steps.Add([](JigsawMainWindow&) {
        qx::driver::Type("lost");
        // Queued one step ahead, since the failure box comes up while the click on Ok is still
        // being handled.
        AnswerMessage();
    });
    steps.Add([](JigsawMainWindow&) { ClickIn(ShapeNameDialog::kSkinName, "ShapeName_Ok"); });
    steps.Add([](JigsawMainWindow&) {
        EXPECT_EQ(LastMessage(), PresetLibrary::kUpdateFailedText);
        EXPECT_EQ(qx::driver::JournalOf(qx::driver::kMessageBox).back().Field("caption"), "Error!");
    });
    Run(steps);
}

}  // namespace
}  // namespace jigsawui
