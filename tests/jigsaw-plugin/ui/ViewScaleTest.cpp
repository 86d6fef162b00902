// The preview's zoom and scroll: the visible part of the image and the
// offsets that place zoomed-image points in the view.
#include <gtest/gtest.h>

#include "jigsaw-plugin/ui/ViewScale.h"

namespace {

// However far the view is zoomed and scrolled, the visible part's offsets
// come back to the scroll itself: a zoomed-image point X lies at X - scroll.
TEST(ViewScaleTest, TheVisiblePartsOffsetsAreTheScroll)
{
    struct Case {
        uint8_t zoom;
        int32_t scrollX, scrollY;
    } cases[] = {{4, 0, 0}, {4, 37, 12}, {6, 5, 7}, {8, 1601, 33}, {2, 9, 3}, {0, -40, -20}, {5, -10, 3}};
    for (const Case& c : cases) {
        ViewScale scale;
        scale.zoom = c.zoom;
        scale.scrollX = c.scrollX;
        scale.scrollY = c.scrollY;
        PixelRect view;
        PixelRect image;
        scale.VisiblePart(600, 400, 500, 300, view, image);
        ASSERT_FALSE(view.IsEmpty()) << int(c.zoom);
        double x = 0.0;
        double y = 0.0;
        scale.ViewOffsets(view, image, x, y);
        // Below 100 percent a scroll inside one image pixel is lost.
        const int32_t step = c.zoom < 4 ? 1 << (4 - c.zoom) : 1;
        EXPECT_NEAR(x, c.scrollX, c.scrollX > 0 ? step - 1 : 0) << int(c.zoom) << " " << c.scrollX;
        EXPECT_NEAR(y, c.scrollY, c.scrollY > 0 ? step - 1 : 0) << int(c.zoom) << " " << c.scrollY;
    }
}

TEST(ViewScaleTest, AnImageScrolledOutOfViewShowsNothing)
{
    ViewScale scale;
    scale.scrollX = 700;
    PixelRect view;
    PixelRect image;
    scale.VisiblePart(600, 400, 500, 300, view, image);
    EXPECT_TRUE(view.IsUnset());
    EXPECT_TRUE(image.IsUnset());
}

TEST(ViewScaleTest, TheFittingZoomIsTheLargestThatShowsTheWholeImage)
{
    EXPECT_EQ(ViewScale::FittingZoom(600, 400, 500, 300), 3);
    EXPECT_EQ(ViewScale::FittingZoom(60, 40, 500, 300), 6);
    EXPECT_EQ(ViewScale::FittingZoom(10, 10, 500, 300), 8);
    EXPECT_EQ(ViewScale::FittingZoom(60000, 40, 500, 300), 0);
}

}  // namespace
