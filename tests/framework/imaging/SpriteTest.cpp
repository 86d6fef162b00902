/*
 * Pins down how a sprite sets its rectangle, hands out row spans and takes over another image's
 * pixels. The right and bottom edges lie outside the rectangle, and a span counts from the start
 * of the requested segment, not from the sprite. A sprite that is hidden, has opacity 0 or is
 * missed by the segment gives an empty span.
 */
#include <gtest/gtest.h>

#include "framework/imaging/Sprite.h"

TEST(SpriteTest, RowSpanPointsIntoThePlanesAtTheFirstCoveredPixel)
{
    Sprite sprite;
    ASSERT_TRUE(sprite.CreateRect(10, 5, 14, 7, kRgba));
    EXPECT_EQ(sprite.GetX(), 10);
    EXPECT_EQ(sprite.GetWidth(), 4);
    const PixelRect rect = sprite.GetRect();
    EXPECT_EQ(rect.right, 14);
    EXPECT_EQ(rect.bottom, 7);

    // The segment covers x 12 to 21 and the sprite x 10 to 13, so offsets 0 and 1 overlap. The
    // pointers skip one row of 4 pixels plus 2 columns.
    const RowSpan span = sprite.GetRowSpan(12, 6, 10);
    ASSERT_EQ(span.empty, 0);
    EXPECT_EQ(span.start, 0);
    EXPECT_EQ(span.end, 2);
    EXPECT_EQ(span.red, sprite.GetPlane(0) + 4 + 2);
    EXPECT_EQ(span.alpha, sprite.GetPlane(3) + 4 + 2);

    EXPECT_EQ(sprite.GetRowSpan(0, 4, 100).empty, 1);  // row above
    EXPECT_EQ(sprite.GetRowSpan(14, 5, 5).empty, 1);  // segment right of it
    sprite.SetOpacity(0);
    EXPECT_EQ(sprite.GetRowSpan(0, 5, 100).empty, 1);
    sprite.SetOpacity(255);
    sprite.SetVisible(false);
    EXPECT_EQ(sprite.GetRowSpan(0, 5, 100).empty, 1);
}

TEST(SpriteTest, RgbSpriteHasNoAlphaPointer)
{
    Sprite sprite;
    ASSERT_TRUE(sprite.Create(0, 0, 2, 2, kRgb));
    const RowSpan span = sprite.GetRowSpan(0, 1, 2);
    ASSERT_EQ(span.empty, 0);
    EXPECT_EQ(span.alpha, nullptr);
    // Right edge 4 lies left of 5, so the rectangle is refused.
    EXPECT_FALSE(sprite.CreateRect(5, 5, 4, 6, kRgb));
}

TEST(SpriteTest, SetPositionAndImageCopiesAndConverts)
{
    PlanarImage rgb;
    ASSERT_TRUE(rgb.Create(3, 2, kRgb));
    rgb.Fill(0x00112233, 0x0F);
    Sprite sprite;
    ASSERT_TRUE(sprite.SetPositionAndImage(4, 5, &rgb, kRgba));
    EXPECT_EQ(sprite.GetX(), 4);
    EXPECT_EQ(sprite.GetFormat(), kRgba);
    EXPECT_EQ(sprite.GetPlane(0)[5], 0x33);
    // The RGB source has no alpha, so the copy becomes opaque.
    EXPECT_EQ(sprite.GetPlane(3)[5], 255);
    Sprite back;
    ASSERT_TRUE(back.SetPositionAndImage(0, 0, &sprite, kRgb));
    EXPECT_EQ(back.GetFormat(), kRgb);
    EXPECT_EQ(back.GetPlane(2)[0], 0x11);
    EXPECT_FALSE(back.SetPositionAndImage(0, 0, nullptr, 0));
    EXPECT_EQ(back.GetError(), kErrorBadArgument);
}
