/*
 * Checks the small page bitmaps behind the preview and the thumbnails drawn from them. A page is
 * created at a reduced size, each side is built from a source, a colour or loaded content, and
 * MixSides then blends the two sides in place. The thumbnail tests lay out a rectangle in a box
 * first and paint into it afterwards. Colours are written with alpha in the high byte and plane 0
 * in the low byte.
 */
#include <gtest/gtest.h>

#include "curl-plugin/ui/PreviewPage.h"
#include "curl-plugin/ui/PreviewThumbnails.h"

namespace {

uint8_t Sample(PlanarImage& image, int x, int y, int plane)
{
    return image.GetPlane(plane)[y * image.GetWidth() + x];
}

TEST(PreviewPage, FitsTheDiagonalAndNeverEnlarges)
{
    const struct {
        // The results fit a diagonal of 360, six less than the 366 passed in. 3000 x 2000 has a
        // diagonal of about 3605.6, giving 299.5 x 199.7, rounded to 300 x 200. 100000 x 1 would
        // have a height near 0, which is raised to 1.
        int32_t w, h, pw, ph;
    } cases[] = {{200, 100, 200, 100}, {3000, 2000, 300, 200}, {100000, 1, 360, 1}, {1, 1, 1, 1}};
    for (const auto& c : cases) {
        int32_t w = 0;
        int32_t h = 0;
        PreviewPage::ComputeSize(c.w, c.h, 366, w, h);
        EXPECT_EQ(w, c.pw) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.ph) << c.w << "x" << c.h;
    }
}

class PreviewPageSides : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The diagonal of 8 x 4 is far below the limit, so the bitmaps keep that size and (7, 3)
        // is their last pixel.
        ASSERT_TRUE(page.Create(8, 4, 366));
        page.GetSource().Fill(0xFF000000, 0x0F);
        page.GetSource().GetPlane(0)[0] = 200;  // red at the top-left corner
    }
    PreviewPage page;
};

TEST_F(PreviewPageSides, BuildsColoursSourceAndFlips)
{
    PageContent side;
    side.kind = kContentActiveLayer;
    side.flipHorizontal = 1;
    side.flipVertical = 1;
    // Both flips together send (0, 0) to (7, 3), and the black pixel from that corner comes to (0,
    // 0).
    page.BuildSide(true, side, 0);
    PlanarImage& front = page.GetSide(true);
    EXPECT_EQ(Sample(front, 7, 3, 0), 200);
    EXPECT_EQ(Sample(front, 0, 0, 0), 0);

    side.kind = kContentCustomColor;
    // The custom colour replaces the source: its low byte 0x10 lands in plane 0 and 0x30 in plane
    // 2.
    page.BuildSide(false, side, 0xFF302010);
    EXPECT_EQ(Sample(page.GetSide(false), 3, 2, 0), 0x10);
    EXPECT_EQ(Sample(page.GetSide(false), 3, 2, 2), 0x30);
}

TEST_F(PreviewPageSides, FullOpacitiesOnlyTakeTheSmallerAlpha)
{
    page.GetSide(true).Fill(0xC0102030, 0x0F);
    page.GetSide(false).Fill(0x40605040, 0x0F);
    // The colours stay as they were, while the front's alpha drops from 0xC0 to the back's 0x40.
    EXPECT_TRUE(page.MixSides(100, 100));
    EXPECT_EQ(Sample(page.GetSide(true), 1, 1, 0), 0x30);
    EXPECT_EQ(Sample(page.GetSide(false), 1, 1, 0), 0x40);
    EXPECT_EQ(Sample(page.GetSide(true), 1, 1, 3), 0x40);
}

TEST_F(PreviewPageSides, ShowThroughAndOpacityMix)
{
    page.GetSide(true).Fill(0xFF0000C8, 0x0F);  // red 200
    page.GetSide(false).Fill(0xFF000000, 0x0F);  // red 0
    EXPECT_TRUE(page.MixSides(0, 50));  // a = 50: both become the mean
    EXPECT_EQ(Sample(page.GetSide(true), 0, 0, 0), 100);
    EXPECT_EQ(Sample(page.GetSide(false), 0, 0, 0), 100);
    // Half of 255 is 127.5, cut down to 127.
    EXPECT_EQ(Sample(page.GetSide(true), 0, 0, 3), 127);
}

TEST_F(PreviewPageSides, ATransparentSideLeavesNoSheet)
{
    page.GetSide(true).Fill(0x00FFFFFF, 0x0F);
    page.GetSide(false).Fill(0xFFFFFFFF, 0x0F);
    // The front's alpha is 0 everywhere, so the smaller alpha is 0 too, however opaque the back
    // is; false reports that nothing is left to show.
    EXPECT_FALSE(page.MixSides(100, 100));
}

TEST_F(PreviewPageSides, SwapAndCopyMoveTheLoadedContent)
{
    page.GetContent(true).Fill(0xFF0000FF, 0x0F);
    page.GetContent(false).Fill(0xFF00FF00, 0x0F);
    page.SetChanged(true, false);
    page.SwapContent();
    EXPECT_EQ(Sample(page.GetContent(true), 0, 0, 1), 0xFF);
    EXPECT_TRUE(page.IsChanged(true));
    EXPECT_FALSE(page.IsChanged(false));
    // After the swap the back holds the red content and a cleared flag; the copy brings both to
    // the front.
    page.CopyContent(false);  // back to front
    EXPECT_EQ(Sample(page.GetContent(true), 0, 0, 0), 0xFF);
    EXPECT_FALSE(page.IsChanged(true));
}

TEST(PreviewThumbnails, KeepsThePageAspectInsideTheBox)
{
    PreviewThumbnails thumbs;
    // A margin of 5 leaves a width of 90; the height is 90 * 100 / 200 = 45, and the top is (100 -
    // 45) / 2, cut to 27.
    ASSERT_TRUE(thumbs.Layout(100, 100, 200, 100));
    EXPECT_EQ(thumbs.GetRect().left, 5);
    EXPECT_EQ(thumbs.GetRect().top, 27);
    EXPECT_EQ(thumbs.GetRect().right, 95);
    EXPECT_EQ(thumbs.GetRect().bottom, 72);
    ASSERT_TRUE(thumbs.Layout(100, 100, 50, 50));  // square: width from the height
    EXPECT_EQ(thumbs.GetRect().left, 5);
    EXPECT_EQ(thumbs.GetRect().top, 5);
    EXPECT_EQ(thumbs.GetRect().right, 95);
    // The width would be 90 / 5000 of a pixel; it is held at 1 so that the rectangle is not empty.
    ASSERT_TRUE(thumbs.Layout(100, 100, 1, 5000));
    EXPECT_EQ(thumbs.GetRect().right - thumbs.GetRect().left, 1);
}

TEST(PreviewThumbnails, PaintsTheSideFramedOnTheBoxColour)
{
    PreviewThumbnails thumbs;
    ASSERT_TRUE(thumbs.Layout(100, 100, 200, 100));
    PlanarImage side;
    ASSERT_TRUE(side.Create(40, 20, kRgba));
    side.Fill(0xFF0000FF, 0x0F);
    PlanarImage sprite;
    ASSERT_TRUE(sprite.Create(100, 100, kRgba));
    ASSERT_TRUE(thumbs.Paint(side, sprite));
    EXPECT_EQ(Sample(sprite, 0, 0, 0), 0xE6);  // box colour 0xFFC2DDE6
    // The rectangle starts at (5, 27), so the frame lies one pixel outside it.
    EXPECT_EQ(Sample(sprite, 4, 26, 0), 0);  // frame
    EXPECT_NEAR(Sample(sprite, 50, 50, 0), 0xFF, 1);  // the red side
    EXPECT_NEAR(Sample(sprite, 50, 50, 1), 0, 1);
}

TEST(PreviewThumbnails, LevelBandCoversTheTurnedPartAndFadesOutside)
{
    PlanarImage sprite;
    ASSERT_TRUE(sprite.Create(100, 100, kRgba));
    // Angle 0: the turn runs to the right, level 50%: the right half turns.
    PreviewThumbnails::DrawLevel(sprite, 0.0, 0.5, 90, 45);
    // Indexed as y * 100 + x. The 90 x 45 page covers roughly rows 27 to 72, so row 10 is beyond
    // it and gets half of 150.
    const uint8_t* alpha = sprite.GetPlane(3);
    EXPECT_EQ(alpha[50 * 100 + 80], 150);  // inside the page, in the band
    EXPECT_EQ(alpha[50 * 100 + 20], 0);  // inside the page, not turned
    EXPECT_EQ(alpha[10 * 100 + 80], 75);  // beyond the page's frame: halved
    EXPECT_EQ(Sample(sprite, 4, 50, 3), 255);  // the frame (left edge at (100 - 90) / 2 - 1)
}

}  // namespace
