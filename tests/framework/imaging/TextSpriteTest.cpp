/*
 * Renders short strings with a test font and reads the result back from the sprite's planes. The
 * glyphs' coverage goes into plane 3, where each test glyph leaves its own character code, so a
 * single pixel tells which letter was drawn there. The colour goes into planes 0 to 2. A box must
 * be set and a font attached before text can be rendered, and the sprite keeps only a pointer to
 * that font.
 */
#include <gtest/gtest.h>

#include "FontTestSupport.h"
#include "framework/base/String.h"
#include "framework/imaging/TextSprite.h"

namespace {

uint8_t AlphaAt(TextSprite& sprite, int x, int y)
{
    return sprite.GetPlane(3)[y * sprite.GetWidth() + x];
}

}  // namespace

TEST(TextSpriteTest, AutomaticSpriteGrowsToTheTextAndTakesTheColour)
{
    BitmapFont font;
    ASSERT_TRUE(LoadTestFont(font));
    TextSprite text;
    ASSERT_TRUE(text.SetBox(3, 4, false, 0, 0));
    text.font = &font;
    ASSERT_TRUE(text.SetText(String("ABC"), 0xFF102030, 15, 0, 0));
    EXPECT_EQ(text.GetWidth(), 10);  // grown in width only: never shrinks below 10 x 10
    EXPECT_EQ(text.GetHeight(), 10);
    EXPECT_EQ(text.GetX(), 3);
    EXPECT_EQ(AlphaAt(text, 0, 0), 'A');
    EXPECT_EQ(AlphaAt(text, 2, 0), 0);  // the spacing
    EXPECT_EQ(AlphaAt(text, 3, 2), 'B');
    EXPECT_EQ(text.GetPlane(0)[0], 0x30);
    EXPECT_EQ(text.GetPlane(2)[0], 0x10);

    ASSERT_TRUE(text.SetText(String("ABCDEF"), 0xFF102030, 15, 0, 0));
    // Each glyph is 2 pixels wide with 1 of spacing, and the last spacing is not counted: 6 * 3 -
    // 1 = 17. The empty text below clears the coverage but keeps this width.
    EXPECT_EQ(text.GetWidth(), 17);
    ASSERT_TRUE(text.SetText(String(""), 0xFF102030, 15, 0, 0));
    EXPECT_EQ(text.GetWidth(), 17);
    EXPECT_EQ(AlphaAt(text, 0, 0), 0);
}

TEST(TextSpriteTest, FixedBoxUsesMarginsTabsAndLineBreaks)
{
    BitmapFont font;
    ASSERT_TRUE(LoadTestFont(font));
    TextSprite text;
    ASSERT_TRUE(text.SetBox(0, 0, true, 40, 20));
    text.font = &font;
    text.tabStops.Append(20);
    ASSERT_TRUE(text.SetText(String("A\tB\tC\nD"), 0x00FFFFFF, 8, 1, 2));
    EXPECT_EQ(text.GetWidth(), 40);
    EXPECT_EQ(AlphaAt(text, 1, 2), 'A');
    // The first tab moves the pen to the stop at 20. B then advances it by 3, which is why C lands
    // at 23.
    EXPECT_EQ(AlphaAt(text, 20, 2), 'B');
    EXPECT_EQ(AlphaAt(text, 23, 2), 'C');  // the second tab has no stop: the pen stays
    EXPECT_EQ(AlphaAt(text, 1, 10), 'D');  // next line: margin again, 8 rows down
}

TEST(TextSpriteTest, ColourZeroLeavesTheOwnersColourPlanes)
{
    BitmapFont font;
    ASSERT_TRUE(LoadTestFont(font));
    TextSprite text;
    ASSERT_TRUE(text.SetBox(0, 0, true, 8, 4));
    // Mask 0x07 fills the three colour planes and leaves alpha alone. Text colour 0 must then
    // rewrite only the coverage, so 0x66 survives in plane 0.
    text.Fill(0x00445566, 0x07);
    text.font = &font;
    ASSERT_TRUE(text.SetText(String("A"), 0, 15, 0, 0));
    EXPECT_EQ(text.GetPlane(0)[7], 0x66);
    EXPECT_EQ(AlphaAt(text, 7, 0), 0);
    EXPECT_EQ(AlphaAt(text, 1, 1), 'A');
}

TEST(TextSpriteTest, LaterGlyphReplacesOverlappingCoverage)
{
    BitmapFont font;
    ASSERT_TRUE(LoadTestFont(font, 32, 191, [](uint8_t) { return BlockGlyph(0, -3, -3, 2, 3); }));
    TextSprite text;
    ASSERT_TRUE(text.SetBox(0, 0, true, 8, 4));
    text.font = &font;
    ASSERT_TRUE(text.SetText(String("ZA"), 0xFFFFFFFF, 15, 2, 0));
    EXPECT_EQ(AlphaAt(text, 1, 0), 'A');  // pen went 2 + 2 - 3 = 1
    // Z covers columns 2 and 3, A covers 1 and 2. The shared column holds the later letter's
    // value, not a sum or maximum.
    EXPECT_EQ(AlphaAt(text, 2, 0), 'A');
    EXPECT_EQ(AlphaAt(text, 3, 0), 'Z');
}

TEST(TextSpriteTest, HugeTextIsCappedAndClipped)
{
    BitmapFont font;
    ASSERT_TRUE(LoadTestFont(font));
    TextSprite text;
    ASSERT_TRUE(text.SetBox(0, 0, false, 0, 0));
    text.font = &font;
    String longText;
    longText.SetLength(12000);  // 12000 spaces: 3 pixels each
    // The text would need about 36000 pixels, so the width stops at the limit and the call still
    // succeeds.
    ASSERT_TRUE(text.SetText(longText, 0xFFFFFFFF, 15, 0, 0));
    EXPECT_EQ(text.GetWidth(), TextSprite::kMaxAutoSize);
}

TEST(TextSpriteTest, RenderNeedsAFontAndSetFontRendersAgain)
{
    TextSprite text;
    ASSERT_TRUE(text.SetBox(0, 0, true, 8, 4));
    EXPECT_FALSE(text.SetText(String("A"), 0xFFFFFFFF, 15, 0, 0));
    EXPECT_EQ(text.GetError(), kErrorBadArgument);
    BitmapFont font;
    ASSERT_TRUE(LoadTestFont(font));
    // The failed call above still stored the text and its settings, so attaching a font is enough
    // to draw the A.
    ASSERT_TRUE(text.SetFont(&font));
    EXPECT_EQ(AlphaAt(text, 0, 0), 'A');
}
