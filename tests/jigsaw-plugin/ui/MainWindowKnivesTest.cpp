// Layout mode's knife commands and gestures: markers dragged to their
// neighbour's limit with an undo step, knots dragged by the handle, knife
// clicks (select, flip), range on the doubled grid, the range anchor that
// goes with the last selected knife, and the channel selection, whose knots
// on the image's far edges read the last pixels.
#include "MainWindowTestSupport.h"

#include <cmath>
#include <functional>
#include <vector>

namespace jigsawui {
namespace {

class KnivesTest : public MainWindowTest {};

size_t SelectedKnives(JigsawMainWindow& w)
{
    size_t n = 0;
    for (const KnifeSegment& knife : w.Layout().vSegments)
        n += knife.selected;
    for (const KnifeSegment& knife : w.Layout().hSegments)
        n += knife.selected;
    return n;
}

TEST_F(KnivesTest, AMarkerStopsBeforeItsNeighbourAndTakesAnUndoStep)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) { w.GetControls().ZoomTo(3); });
    POINT press{};
    steps.Add([&press](JigsawMainWindow& w) {
        ASSERT_TRUE(w.GetGrid().SetKnifeCounts(3, 1));
        w.GetGrid().RefreshKnives();
        const RulerMarkers::Strip& top = w.GetGrid().Markers().Top();
        ASSERT_EQ(top.count, 2);
        const RulerMarkers::Marker& m = top.markers[0];
        press = OnScreen(w, top.rect.left + m.x, top.rect.top + m.y);
        EXPECT_TRUE(w.GetHistory().GetStep().IsEmpty());
        qx::driver::Drag(press.x, press.y, press.x + 250, press.y, 5);
    });
    steps.Add([&press](JigsawMainWindow& w) {
        const KnifeLayout& layout = w.Layout();
        EXPECT_NEAR(layout.vLinePos[0], layout.vLinePos[1] - 3.0 / 600.0, 1e-5);
        EXPECT_FALSE(w.GetHistory().GetStep().IsEmpty());
        w.GetHistory().Undo();
        EXPECT_NEAR(layout.vLinePos[0], 1.0 / 3.0, 1e-5);
        // The first line goes to the image's edge, not past it.
        qx::driver::Drag(press.x, press.y, press.x - 400, press.y, 5);
    });
    steps.Add([](JigsawMainWindow& w) { EXPECT_NEAR(w.Layout().vLinePos[0], 0.0, 1e-6); });
    Run(steps);
}

TEST_F(KnivesTest, AKnotFollowsTheCursorAsAFractionOfTheGap)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        w.GetControls().ZoomTo(3);
        w.GetModes().SetAdjustMode(true);
    });
    POINT press{};
    steps.Add([&press](JigsawMainWindow& w) {
        ASSERT_TRUE(w.GetGrid().SetKnifeCounts(3, 3));
        w.GetGrid().RefreshKnives();
        const GridNode& node = w.Layout().knots[w.Layout().KnotIndex(1, 1)];
        press = OnScreen(w, w.GetView().preview.left + int32_t(node.x), w.GetView().preview.top + int32_t(node.y));
        // Half the gap to the next line: 100 image pixels at 50 percent.
        qx::driver::Drag(press.x, press.y, press.x + 50, press.y, 3);
    });
    steps.Add([](JigsawMainWindow& w) {
        const GridNode& node = w.Layout().knots[w.Layout().KnotIndex(1, 1)];
        EXPECT_NEAR(node.dx, 0.5, 0.03);
        EXPECT_NEAR(node.dy, 0.0, 0.03);
        w.GetHistory().Undo();
        EXPECT_EQ(w.Layout().knots[w.Layout().KnotIndex(1, 1)].dx, 0.0f);
    });
    Run(steps);
}

TEST_F(KnivesTest, KnifeClicksSelectAndFlip)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) { w.GetControls().ZoomTo(3); });
    POINT at{};
    steps.Add([&at](JigsawMainWindow& w) {
        ASSERT_TRUE(w.GetGrid().SetKnifeCounts(3, 2));
        w.GetGrid().RefreshKnives();
        const KnifeSegment& knife = w.Layout().vSegments[1];
        ASSERT_GE(knife.curvePointCount, 2u);
        const double* p = reinterpret_cast<const double*>(knife.curve->GetData());
        const uint32_t mid = knife.curvePointCount / 2;
        UInt32Array ids;
        ASSERT_TRUE(w.GetKnives().KnivesAt(int32_t(p[2 * mid]) + 3, int32_t(p[2 * mid + 1]), ids));
        EXPECT_EQ(ids.GetAt(0), 1u);
        at = OnScreen(w, w.GetView().preview.left + int32_t(p[2 * mid]),
                      w.GetView().preview.top + int32_t(p[2 * mid + 1]));
        qx::driver::Click(at.x, at.y);
    });
    steps.Add([&at](JigsawMainWindow& w) {
        EXPECT_EQ(w.Layout().vSegments[1].selected, 1);
        EXPECT_EQ(SelectedKnives(w), 1u);
        EXPECT_EQ(w.GetKnifeSelection().Anchor().index, 1);
        qx::driver::KeyDown(VK_CONTROL);
        qx::driver::KeyDown(VK_SHIFT);
        qx::driver::Click(at.x, at.y);
        qx::driver::KeyUp(VK_SHIFT);
        qx::driver::KeyUp(VK_CONTROL);
    });
    steps.Add([](JigsawMainWindow& w) {
        EXPECT_EQ(w.Layout().vSegments[1].flipH, 1);
        EXPECT_EQ(SelectedKnives(w), 1u);
        // Shift from vertical knife 1 (row 0, column 3) to horizontal knife
        // 2 (row 1, column 4): vertical 1 and horizontal 2.
        w.GetKnifeSelection().SelectAll(false);
        w.GetKnifeSelection().SelectRange(true, 1, true, 2, false);
        EXPECT_EQ(w.Layout().vSegments[1].selected, 1);
        EXPECT_EQ(w.Layout().hSegments[2].selected, 1);
        EXPECT_EQ(SelectedKnives(w), 2u);
    });
    Run(steps);
}

// The point on screen halfway along a knife's curve.
POINT KnifeOnScreen(JigsawMainWindow& w, const KnifeSegment& knife)
{
    const double* p = reinterpret_cast<const double*>(knife.curve->GetData());
    const uint32_t mid = knife.curvePointCount / 2;
    return OnScreen(w, w.GetView().preview.left + int32_t(p[2 * mid]),
                    w.GetView().preview.top + int32_t(p[2 * mid + 1]));
}

void ClickWith(POINT at, int key)
{
    qx::driver::KeyDown(key);
    qx::driver::Click(at.x, at.y);
    qx::driver::KeyUp(key);
}

// On a 3 x 2 grid the box from vertical knife 0 to vertical knife 3 holds
// five knives; a Shift-click on knife 3 that finds no selected knife to
// start from selects that one alone.
TEST_F(KnivesTest, AShiftClickAfterTheLastKnifeWasDeselectedSelectsOnlyTheClickedKnife)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) { w.GetControls().ZoomTo(3); });
    POINT first{};
    POINT fourth{};
    steps.Add([&](JigsawMainWindow& w) {
        ASSERT_TRUE(w.GetGrid().SetKnifeCounts(3, 2));
        w.GetGrid().RefreshKnives();
        first = KnifeOnScreen(w, w.Layout().vSegments[0]);
        fourth = KnifeOnScreen(w, w.Layout().vSegments[3]);
        qx::driver::Click(first.x, first.y);
    });
    steps.Add([&](JigsawMainWindow& w) {
        ASSERT_EQ(w.GetKnifeSelection().Anchor().index, 0);
        ClickWith(first, VK_CONTROL);
    });
    steps.Add([&](JigsawMainWindow& w) {
        EXPECT_EQ(SelectedKnives(w), 0u);
        EXPECT_EQ(w.GetKnifeSelection().Anchor().index, -1);
        ClickWith(fourth, VK_SHIFT);
    });
    steps.Add([](JigsawMainWindow& w) {
        EXPECT_EQ(SelectedKnives(w), 1u);
        EXPECT_EQ(w.Layout().vSegments[3].selected, 1);
        EXPECT_EQ(w.GetKnifeSelection().Anchor().index, 3);
    });
    Run(steps);
}

TEST_F(KnivesTest, EveryRoadThatLeavesNoKnifeSelectedDropsTheRangeAnchor)
{
    struct Road {
        const char* name;
        std::function<void(JigsawMainWindow&)> deselect;
    };
    const std::vector<uint8_t> white(size_t(600) * 400, 255);
    const std::vector<uint8_t> black(white.size(), 0);
    const Road roads[] = {
        {"Deselect", [](JigsawMainWindow& w) { w.GetKnifeSelection().SelectAll(false); }},
        {"deselect the line", [](JigsawMainWindow& w) { w.GetKnifeSelection().SelectLine(0, false, false); }},
        {"Deselect Random", [](JigsawMainWindow& w) { w.GetKnifeSelection().SelectRandom(false); }},
        {"Select All Hidden", [](JigsawMainWindow& w) { w.GetKnifeSelection().SelectByVisibility(true); }},
        {"channel Subtract",
         [&black](JigsawMainWindow& w) {
             w.GetKnives().SelectByChannel(black.data(), 600, 400, ChannelSelectMode::kSubtract, false);
         }},
        {"channel Intersect",
         [&white](JigsawMainWindow& w) {
             w.GetKnives().SelectByChannel(white.data(), 600, 400, ChannelSelectMode::kIntersect, false);
         }},
        // The step undone was taken while nothing was selected but an
        // anchor was still set.
        {"undo of flags",
         [](JigsawMainWindow& w) {
             w.GetKnifeSelection().SelectAll(false);
             w.GetKnifeSelection().SetAnchor(0, true);
             ASSERT_TRUE(w.GetHistory().Snapshot(LayoutUndoStep::kUndoFlags));
             UInt32Array second;
             second.Append(1);
             w.GetKnives().ClickKnives(0, second);
             ASSERT_TRUE(w.GetHistory().Commit(LayoutUndoStep::kUndoFlags, 0));
             w.GetHistory().Undo();
         }},
    };
    Steps steps;
    steps.Add([&](JigsawMainWindow& w) {
        ASSERT_TRUE(w.GetGrid().SetKnifeCounts(3, 2));
        w.GetGrid().RefreshKnives();
        UInt32Array first;
        first.Append(0);
        UInt32Array fourth;
        fourth.Append(3);
        for (const Road& road : roads) {
            SCOPED_TRACE(road.name);
            w.GetKnives().ClickKnives(0, first);
            ASSERT_EQ(w.GetKnifeSelection().Anchor().index, 0);
            road.deselect(w);
            EXPECT_EQ(SelectedKnives(w), 0u);
            EXPECT_EQ(w.GetKnifeSelection().Anchor().index, -1);
            w.GetKnives().ClickKnives(kModShift, fourth);
            EXPECT_EQ(SelectedKnives(w), 1u);
        }
    });
    Run(steps);
}

// A random selection changes a twentieth of all the knives (at least one),
// no more than there are candidates.
TEST_F(KnivesTest, RandomSelectionTakesATwentiethOfTheKnives)
{
    struct Case {
        uint16_t columns, rows;  // knives: 2AB + A + B
        size_t preselected;  // the first ones, vertical knives first
        bool value;
        size_t selected;  // afterwards
    } cases[] = {
        {2, 34, 0, true, 5},  // 100 knives
        {2, 34, 97, true, 100},  // 3 candidates
        {2, 34, 100, false, 95}, {2, 34, 0, false, 0},  // no candidate
        {2, 7, 0, true, 1},  // 19 knives
    };
    Steps steps;
    steps.Add([&cases](JigsawMainWindow& w) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows << ", " << c.preselected);
            ASSERT_TRUE(w.GetGrid().SetKnifeCounts(c.columns, c.rows));
            KnifeLayout& layout = w.Layout();
            size_t marked = 0;
            for (std::vector<KnifeSegment>* knives : {&layout.vSegments, &layout.hSegments})
                for (KnifeSegment& knife : *knives)
                    knife.selected = marked++ < c.preselected ? 1 : 0;
            w.GetKnifeSelection().Update();
            w.GetKnifeSelection().SelectRandom(c.value);
            EXPECT_EQ(SelectedKnives(w), c.selected);
        }
    });
    Run(steps);
}

// A click picks a knife within 5 pixels of its curve, or within half its
// zoomed thickness when that is 10 or more.
TEST_F(KnivesTest, AKnifeIsPickedWithinFivePixelsOrHalfItsThickness)
{
    struct Case {
        uint32_t thickness;
        int32_t x, y;
        bool hit;
    } cases[] = {
        {0, 50, 5, true},   {0, 50, 6, false},   {0, 50, -5, true},  {0, -5, 0, true},
        {0, -4, 3, true},   {0, -6, 0, false},   {0, 105, 0, true},  {9, 50, 6, false},
        {30, 50, 15, true}, {30, 50, 16, false}, {30, -15, 0, true},
    };
    Steps steps;
    steps.Add([&cases](JigsawMainWindow& w) {
        w.GetControls().ZoomTo(4);
        KnifeSegment knife;
        w.GetGrid().BuildSegmentCurve(knife, 0, 0, 100, 0);
        ASSERT_EQ(knife.curvePointCount, 2u);
        for (const auto& c : cases) {
            w.Layout().knifeThickness = c.thickness;
            EXPECT_EQ(w.GetKnifeSelection().HitTest(knife, c.x, c.y, w.GetView().scale.zoom), c.hit)
                << c.thickness << ": " << c.x << "," << c.y;
        }
        w.Layout().knifeThickness = 0;
    });
    Run(steps);
}

TEST_F(KnivesTest, ChannelSelectionReadsTheEdgeKnotsInsideTheImage)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        ASSERT_TRUE(w.GetGrid().SetKnifeCounts(3, 2));  // 2 vertical lines, 1 horizontal: 4 + 3 knives
        const int32_t width = 600;
        const int32_t height = 400;
        std::vector<uint8_t> white(size_t(width) * height, 255);
        std::vector<uint8_t> black(white.size(), 0);
        w.GetKnives().SelectByChannel(white.data(), width, height, ChannelSelectMode::kNew, false);
        EXPECT_EQ(SelectedKnives(w), 0u);  // the far-edge knots are white too
        w.GetKnives().SelectByChannel(black.data(), width, height, ChannelSelectMode::kNew, false);
        EXPECT_EQ(SelectedKnives(w), 7u);
        w.GetKnives().SelectByChannel(black.data(), width, height, ChannelSelectMode::kIntersect, false);
        EXPECT_EQ(SelectedKnives(w), 7u);
        // Intersect with an all-white channel deselects every knife.
        w.GetKnives().SelectByChannel(white.data(), width, height, ChannelSelectMode::kIntersect, false);
        EXPECT_EQ(SelectedKnives(w), 0u);
        // Only the right-hand column dark: the knives ending on the right edge.
        std::vector<uint8_t> edge = white;
        for (int32_t y = 0; y < height; ++y)
            edge[size_t(y) * width + width - 1] = 0;
        w.GetKnives().SelectByChannel(edge.data(), width, height, ChannelSelectMode::kAdd, false);
        EXPECT_EQ(SelectedKnives(w), 1u);
        EXPECT_EQ(w.Layout().hSegments[2].selected, 1);
    });
    Run(steps);
}

}  // namespace
}  // namespace jigsawui
