// The Cutter's drags on their own, over a preview of the skin's size: a
// box handle with Shift and Alt, and a band with Alt.
#include <gtest/gtest.h>

#include <vector>

#include "jigsaw-plugin/ui/AnchorDrag.h"
#include "jigsaw-plugin/ui/CutterPreview.h"

namespace {

// A drag changes the shape, and the preview turns its h and u into pixels: a larger h lies further
// left, a larger u further down. The tests load a shape, drag, and then measure where the anchors
// went or which are selected.
class AnchorDragTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(preview.Create(PixelRect{10, 10, 260, 260})); }

    // Anchors at (h, u), every one selected, with the preview drawn.
    void Load(std::initializer_list<std::pair<double, double>> anchors)
    {
        shape = CutterShape{};
        for (const auto& [h, u] : anchors) {
            shape.h[shape.count] = h;
            shape.u[shape.count] = u;
            shape.s[shape.count] = 0.5;
            shape.selected[shape.count++] = 1;
        }
        Redraw();
    }
    void Redraw()
    {
        ASSERT_TRUE(preview.DrawCurve(shape));
        preview.DrawOverlay(shape, nullptr);
    }
    // Worked out from the shape as it is now, so it follows a drag without a redraw.
    CutterPreview::Point At(uint32_t i) const { return preview.AnchorPosition(shape, i); }
    PixelRect Box() const
    {
        PixelRect box;
        EXPECT_GE(preview.SelectionBox(shape, box.left, box.top, box.right, box.bottom), 0);
        return box;
    }

    CutterPreview preview;
    CutterShape shape;
    AnchorDrag drag;
};

TEST_F(AnchorDragTest, ShiftAtACornerKeepsTheBoxProportionsAndAltScalesAboutItsMiddle)
{
    // A box twice as high as wide; handle 4 is its lower right corner.
    Load({{0.1, 0.3}, {-0.1, 0.7}});
    const PixelRect box = Box();
    ASSERT_GT(box.Height(), box.Width());
    const CutterPreview::Point a = At(0), b = At(1);

    // Grabbed at (0, 0), so the position given to MoveScale is also the distance moved.
    drag.StartScale(4, 0, 0, box, shape, preview);
    drag.MoveScale(0, 20, true, false, shape, preview);
    // The factor comes from the height alone: a box 100 pixels high would give 120 / 100 = 1.2.
    // The width must grow by it although the pointer did not move sideways.
    const double grown = double(box.Height() + 20) / box.Height();
    EXPECT_NEAR(At(0).x, a.x, 0.5) << "the upper left corner stays";
    EXPECT_NEAR(At(0).y, a.y, 0.5);
    EXPECT_NEAR(At(1).x - At(0).x, (b.x - a.x) * grown, 1.0) << "the width grows with the height";
    EXPECT_NEAR(At(1).y - At(0).y, (b.y - a.y) * grown, 0.5);

    Load({{0.1, 0.3}, {-0.1, 0.7}});
    drag.StartScale(4, 0, 0, Box(), shape, preview);
    // Ten pixels on either side widen the box by 20 and keep its middle; without Shift the height
    // stays.
    drag.MoveScale(10, 0, false, true, shape, preview);
    EXPECT_NEAR(At(0).x, a.x - 10, 0.5) << "the opposite side moves the other way";
    EXPECT_NEAR(At(1).x, b.x + 10, 0.5);
    EXPECT_NEAR(At(0).y, a.y, 0.5);
    EXPECT_NEAR(At(1).y, b.y, 0.5);
}

TEST_F(AnchorDragTest, WithAltTheBandTakesWhatItTouchesOutOfTheSelectionItStartedFrom)
{
    Load({{0.0, 0.2}, {0.0, 0.4}, {0.0, 0.6}, {0.0, 0.8}});
    shape.selected[0] = shape.selected[3] = 0;
    // Around the two upper anchors only.
    int32_t x = 0, y = 0;
    // Ending the band at the centre height of anchor 1 keeps it off anchor 2, which lies lower.
    preview.HandleCentre(1, x, y);
    drag.StartBand(5, 5, shape);
    drag.MoveBand(x + 10, y, true, shape, preview);
    // From {0, 1, 1, 0} Alt takes out anchor 1; anchor 0 is touched too but was not selected. The
    // same band without Alt adds both, which gives {1, 1, 1, 0}.
    EXPECT_EQ(std::vector<int>(shape.selected, shape.selected + 4), (std::vector<int>{0, 0, 1, 0}));
    drag.MoveBand(x + 10, y, false, shape, preview);
    EXPECT_EQ(std::vector<int>(shape.selected, shape.selected + 4), (std::vector<int>{1, 1, 1, 0}))
        << "without Alt it adds";
    const PixelRect band = drag.BandRect();
    EXPECT_EQ(band.left, 5);
    EXPECT_EQ(band.right, x + 11) << "the pointer's column is inside";
}

}  // namespace
