/*
 * Checks the pixels that Compositor writes to its back-buffer from a list of sprites. The list
 * holds pointers, so a sprite must stay alive and in place until composing is done. Later sprites
 * are drawn over earlier ones, and the usual start is a background that covers the whole buffer.
 * Resize comes before AddSprite because it empties the list; Compose then fills the buffer, and
 * Red reads single pixels back for comparison.
 */
#include <gtest/gtest.h>

#include "framework/imaging/Compositor.h"
#include "framework/imaging/Sprite.h"

namespace {

// A sprite of one colour (0xAABBGGRR); RGBA sprites take the alpha byte.
void MakeSprite(Sprite& sprite, int16_t x, int16_t y, uint16_t w, uint16_t h, PixelFormat format, uint32_t colour)
{
    // A failed ASSERT returns from this helper alone; the calling test goes on.
    ASSERT_TRUE(sprite.Create(x, y, w, h, format));
    ASSERT_TRUE(sprite.Fill(colour, 0x0F));
}

uint8_t Red(Compositor& c, int x, int y)
{
    // The planes hold one byte per pixel in rows of GetWidth() bytes. The position is not checked,
    // so callers must stay inside the buffer.
    return c.GetBackbuffer().GetPlane(0)[y * c.GetWidth() + x];
}

// The compositor keeps a pointer to the background member, so a Fixture must not be copied or
// moved while in use.
struct Fixture {
    Compositor compositor;
    Sprite background;
    Fixture(uint16_t w, uint16_t h, uint32_t colour)
    {
        // EXPECT rather than ASSERT, because a fatal assertion contains a return statement that a
        // constructor does not accept.
        EXPECT_TRUE(compositor.Resize(w, h));
        MakeSprite(background, 0, 0, w, h, kRgb, colour);
        compositor.AddSprite(&background);
    }
};

}  // namespace

TEST(CompositorTest, BlendsBitExactByKindOfSprite)
{
    struct Case {
        const char* what;
        uint32_t background;
        PixelFormat format;
        uint32_t colour;
        uint8_t opacity;
        uint8_t expected;
    };
    // Red is the low byte of a colour, so 0xC8 is a background of 200. In the last case the
    // background keeps a weight of 255 - 100 = 155: 200 x 155 = 31000, and the shift by 8 gives
    // 121.
    const Case cases[] = {
        {"alpha 0 leaves the background", 0x000000C8, kRgba, 0x00000000, 255, 200},
        {"white over black, full alpha", 0x00000000, kRgba, 0xFF0000FF, 255, 255},
        {"black over white rounds down to 1", 0x000000FF, kRgba, 0xFF000000, 255, 1},
        {"opacity 128 over 200", 0x000000C8, kRgba, 0xFF000000, 128, 101},
        {"RGB at opacity 255 is copied", 0x000000C8, kRgb, 0x00000011, 255, 0x11},
        {"RGB at opacity 0 is not drawn", 0x000000C8, kRgb, 0x00000011, 0, 200},
        {"RGB at opacity 100", 0x000000C8, kRgb, 0x00000000, 100, (200 * 155) >> 8},
    };
    for (const Case& c : cases) {
        Fixture f(4, 4, c.background);
        Sprite top;
        MakeSprite(top, 1, 1, 2, 2, c.format, c.colour);
        top.SetOpacity(c.opacity);
        f.compositor.AddSprite(&top);
        ASSERT_TRUE(f.compositor.Compose());
        EXPECT_EQ(Red(f.compositor, 1, 1), c.expected) << c.what;
        // The top sprite covers columns and rows 1 to 2, so the corner must keep the background's
        // red.
        EXPECT_EQ(Red(f.compositor, 0, 0), uint8_t(c.background)) << c.what;
    }
}

TEST(CompositorTest, ComposesOnlyTheRequestedRectangle)
{
    Fixture f(8, 8, 0x00000010);
    ASSERT_TRUE(f.compositor.Compose());
    // The new colour tells recomposed pixels (0x20) from untouched ones (0x10).
    f.background.Fill(0x00000020, 0x0F);
    ASSERT_TRUE(f.compositor.Compose(2, 2, 4, 4));
    EXPECT_EQ(Red(f.compositor, 2, 2), 0x20);
    // The right and bottom edges of the rectangle are exclusive, so 4, 4 is already outside.
    EXPECT_EQ(Red(f.compositor, 4, 4), 0x10);
    EXPECT_EQ(Red(f.compositor, 1, 2), 0x10);
    // Outside the back-buffer: nothing, and success.
    EXPECT_TRUE(f.compositor.Compose(20, 20, 30, 30));
    EXPECT_EQ(Red(f.compositor, 7, 7), 0x10);
    EXPECT_TRUE(f.compositor.Compose());
    EXPECT_EQ(Red(f.compositor, 7, 7), 0x20);
}

TEST(CompositorTest, PartlyOutsideAndClippedSpritesDrawOnlyTheirVisiblePart)
{
    Fixture f(6, 2, 0x00000000);
    Sprite left;
    MakeSprite(left, -2, 0, 4, 1, kRgb, 0x00000000);
    // The columns hold 10 to 13. With the sprite at x = -2 the first two fall outside, and 12 and
    // 13 land on columns 0 and 1.
    for (int x = 0; x < 4; ++x)
        left.GetPlane(0)[x] = uint8_t(10 + x);
    f.compositor.AddSprite(&left);
    Sprite clipped;
    MakeSprite(clipped, 0, 1, 6, 1, kRgb, 0x00000077);
    // The clip runs from column 3 up to but not including column 5, so columns 3 and 4 are drawn.
    clipped.clip = SpriteClip{3, 0, 5, 2, 1};
    f.compositor.AddSprite(&clipped);
    ASSERT_TRUE(f.compositor.Compose());
    EXPECT_EQ(Red(f.compositor, 0, 0), 12);
    EXPECT_EQ(Red(f.compositor, 1, 0), 13);
    EXPECT_EQ(Red(f.compositor, 2, 0), 0);
    EXPECT_EQ(Red(f.compositor, 2, 1), 0);
    EXPECT_EQ(Red(f.compositor, 3, 1), 0x77);
    EXPECT_EQ(Red(f.compositor, 4, 1), 0x77);
    EXPECT_EQ(Red(f.compositor, 5, 1), 0);
}

TEST(CompositorTest, LowestCoveringSpriteIsCopiedWithoutItsAlpha)
{
    Compositor compositor;
    ASSERT_TRUE(compositor.Resize(4, 1));
    // Gives the buffer known contents, since no background sprite is there to cover it.
    compositor.GetBackbuffer().Fill(0x00000005, 0x0F);
    Sprite half;
    MakeSprite(half, 2, 0, 2, 1, kRgba, 0x100000AA);  // alpha 16, still copied
    compositor.AddSprite(&half);
    ASSERT_TRUE(compositor.Compose());
    EXPECT_EQ(Red(compositor, 1, 0), 5);  // uncovered part keeps the old bytes
    // Blending 0xAA over 5 with alpha 16 would give only about 15, so this value proves a plain
    // copy.
    EXPECT_EQ(Red(compositor, 2, 0), 0xAA);
}

TEST(CompositorTest, WideSpriteBeyondTheSixteenBitRangeStillCovers)
{
    Fixture f(8, 1, 0x00000000);
    Sprite wide;
    // The right edge is at -5 + 40000 = 39995. In a signed 16-bit value it would wrap to -25541
    // and the sprite would seem to lie left of the buffer.
    MakeSprite(wide, -5, 0, 40000, 1, kRgb, 0x00000042);
    f.compositor.AddSprite(&wide);
    ASSERT_TRUE(f.compositor.Compose());
    EXPECT_EQ(Red(f.compositor, 0, 0), 0x42);
    EXPECT_EQ(Red(f.compositor, 7, 0), 0x42);
}

TEST(CompositorTest, ErrorsAndSpriteList)
{
    Compositor empty;
    // Composing before the first Resize is an error, whereas an empty sprite list on a sized
    // buffer succeeds, as the last line shows.
    EXPECT_FALSE(empty.Compose());
    EXPECT_EQ(empty.GetError(), kErrorEmpty);

    Fixture f(4, 4, 0);
    Sprite a, b;
    MakeSprite(a, 0, 0, 1, 1, kRgb, 0);
    MakeSprite(b, 0, 0, 1, 1, kRgb, 0);
    // The returned number is the sprite's index; the background already holds index 0.
    EXPECT_EQ(f.compositor.AddSprite(&a), 1);
    EXPECT_EQ(f.compositor.AddSprite(&b), 2);
    EXPECT_EQ(f.compositor.GetSprite(2), &b);
    EXPECT_EQ(f.compositor.GetSprite(3), nullptr);
    EXPECT_FALSE(f.compositor.ComposeSprite(3));
    // An index past the end makes ComposeSprite return false but sets no error, so the return
    // value has to be checked.
    EXPECT_EQ(f.compositor.GetError(), kErrorNone);
    f.compositor.TruncateSprites(2);
    EXPECT_EQ(f.compositor.GetSpriteCount(), 2);
    // A resize forgets every sprite.
    ASSERT_TRUE(f.compositor.Resize(2, 2));
    EXPECT_EQ(f.compositor.GetSpriteCount(), 0);
    EXPECT_TRUE(f.compositor.Compose());
}
