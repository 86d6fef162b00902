// The knife grid on its own: a layout over a working image shown 1:1 in a
// preview of its size, drawn into layers the grid makes for a window that
// is never shown, with a stand-in for the main window.
#include <gtest/gtest.h>

#include "MainFrameStandIn.h"
#include "framework/imaging/PlanarImage.h"
#include "framework/windows/SkinWindow.h"
#include "jigsaw-plugin/engine/KnifeLayout.h"
#include "jigsaw-plugin/files/JigsawPreferences.h"
#include "jigsaw-plugin/ui/EditMode.h"
#include "jigsaw-plugin/ui/KnifeGrid.h"
#include "jigsaw-plugin/ui/KnifeSelection.h"
#include "jigsaw-plugin/ui/MainStatusLine.h"
#include "jigsaw-plugin/ui/MainView.h"

namespace {

constexpr int32_t kWidth = 400;
constexpr int32_t kHeight = 200;

class KnifeGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(view.working.Create(kWidth, kHeight, kRgba));
        view.preview = PixelRect{0, 0, kWidth, kHeight};
        mode.layout = true;
        ASSERT_TRUE(grid.CreateLayers(window));
    }

    // Whether the normal layer has ink at a column, half way down.
    bool InkAt(int32_t x)
    {
        return grid.Layers().GetLayer().GetPlane(3)[size_t(kHeight / 2) * kWidth + size_t(x)] != 0;
    }

    SkinWindow window;
    MainFrameStandIn frame;
    KnifeLayout layout;
    KnifeSelection selection{layout};
    MainView view;
    EditMode mode;
    JigsawPreferences preferences;
    MainStatusLine status{window};
    KnifeGrid grid{layout, selection, view, mode, preferences, status, frame};
};

// A count that stays keeps its lines where they are, however uneven; a
// changed one is previewed evenly spaced.
TEST_F(KnifeGridTest, ThePreviewOfCountsKeepsTheLinesOfAKeptCountWhereTheyAre)
{
    ASSERT_TRUE(grid.SetKnifeCounts(3, 1));
    layout.vLinePos[0] = 0.2f;
    layout.vLinePos[1] = 0.7f;
    const PixelRect all{0, 0, kWidth, kHeight};
    grid.RecomputeSplitter(all, all, true);
    struct Case {
        int32_t columns;
        std::vector<int32_t> inked;
        std::vector<int32_t> clear;
    } cases[] = {
        {-1, {80, 280}, {133, 267}},
        {3, {80, 280}, {133, 267}},
        {4, {100, 200, 300}, {80, 280}},
        {1, {}, {80, 100, 200, 280}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        frame.repaints.clear();
        grid.PreviewRowsColumns(-1, c.columns);
        for (int32_t x : c.inked)
            EXPECT_TRUE(InkAt(x)) << x;
        for (int32_t x : c.clear)
            EXPECT_FALSE(InkAt(x)) << x;
        ASSERT_EQ(frame.repaints.size(), 1u);
        EXPECT_LE(frame.repaints[0].left, 0);
        EXPECT_GE(frame.repaints[0].right, kWidth);
    }
}

}  // namespace
