// "Preferences..." of the main window through the desktop: the values in
// use go to the window, and after OK they are shown at once and kept in
// plugin.conf; Cancel changes nothing.
#include "LibraryDialogTestSupport.h"
#include "MainWindowTestSupport.h"

#include "framework/container/ResourceContainer.h"
#include "framework/windows/ControlCodes.h"
#include "jigsaw-plugin/ui/MainCommand.h"
#include "jigsaw-plugin/ui/PreferencesWindow.h"

namespace jigsawui {
namespace {

using librarytest::ClickIn;

class MainPreferencesTest : public MainWindowTest {};

TEST_F(MainPreferencesTest, OkShowsAndKeepsTheValuesAndCancelDropsThem)
{
    constexpr const char* kSkin = PreferencesWindow::kSkinName;
    JigsawPreferences defaults;
    uint32_t first = 0, second = 0;
    Steps steps;
    steps.Add([](JigsawMainWindow& w) { EXPECT_TRUE(Menu(w, kMenuPreferences)); });
    steps.Add([](JigsawMainWindow&) { ClickIn(kSkin, "Pref_TSolid"); });
    steps.Add([](JigsawMainWindow&) { ClickIn(kSkin, "Pref_Cancel"); });
    steps.Add([&](JigsawMainWindow& w) {
        w.GetPieces().GetCheckerColors(first, second);
        EXPECT_EQ(first, defaults.alphaColor1);
        EXPECT_EQ(second, defaults.alphaColor2);
        EXPECT_TRUE(Menu(w, kMenuPreferences));
    });
    steps.Add([](JigsawMainWindow&) { ClickIn(kSkin, "Pref_TSolid"); });
    steps.Add([](JigsawMainWindow&) { ClickIn(kSkin, "Pref_Ok"); });
    steps.Add([&](JigsawMainWindow& w) {
        w.GetPieces().GetCheckerColors(first, second);
        EXPECT_EQ(first, defaults.alphaColorSolid);
        EXPECT_EQ(second, defaults.alphaColorSolid);
        ResourceContainer* store = filter.GetConfigStore();
        ASSERT_NE(store, nullptr);
        JigsawPreferences stored;
        stored.Read(*store);
        EXPECT_EQ(stored.alphaSolid, 1);
        EXPECT_EQ(stored.fitOnLoad, defaults.fitOnLoad);
    });
    Run(steps);
}

}  // namespace
}  // namespace jigsawui
