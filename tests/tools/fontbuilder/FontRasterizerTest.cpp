/*
 * Renders a TrueType file into a bitmap font blob and loads that blob with the framework's own
 * reader, so writer and reader are tested against each other. Checks on size use ranges, since
 * exact pixels depend on the font file. The refusal test covers the order of calls: a font has to
 * be open before anything is rendered.
 */
#include <gtest/gtest.h>

#include "framework/base/String.h"
#include "framework/imaging/BitmapFont.h"
#include "tools/fontbuilder/FontRasterizer.h"

TEST(FontRasterizerTest, RendersALoadableFontOfTheSkinRange)
{
    FontRasterizer rasterizer;
    ASSERT_TRUE(rasterizer.Open(QX_DEFAULT_FONT_FILE)) << rasterizer.GetLastError();
    MemoryBuffer blob;
    ASSERT_TRUE(rasterizer.Render(12, 32, 191, blob)) << rasterizer.GetLastError();

    BitmapFont font;
    ASSERT_TRUE(font.LoadFromMemory(blob.GetData(), blob.GetSize()));
    EXPECT_EQ(font.GetFirstChar(), 32);
    EXPECT_EQ(font.GetLastChar(), 191);
    int16_t ascent = 0, descent = 0;
    font.GetMetrics(ascent, descent);
    EXPECT_GE(ascent, 9);
    EXPECT_LE(ascent, 14);

    int16_t left, spacing, top;
    int32_t w, h;
    const uint8_t* a = font.GetGlyph('A', left, spacing, top, w, h);
    ASSERT_NE(a, nullptr);
    EXPECT_GT(w, 4);
    EXPECT_LT(top, -6);  // above the base line
    bool partial = false, full = false;
    // The glyph holds one coverage byte per pixel, w * h in all; values strictly between 0 and 255
    // are the smoothed edges.
    for (int32_t i = 0; i < w * h; ++i) {
        partial |= a[i] > 0 && a[i] < 255;
        full |= a[i] == 255;
    }
    EXPECT_TRUE(partial) << "anti-aliased edges";
    EXPECT_TRUE(full);

    // Windows-1252: 0x80 is the euro sign, 0x81 is unused and stays empty.
    ASSERT_NE(font.GetGlyph(0x80, left, spacing, top, w, h), nullptr);
    EXPECT_GT(w, 0);
    font.GetGlyph(0x81, left, spacing, top, w, h);
    EXPECT_EQ(w, 0);
    // The space only advances the pen.
    font.GetGlyph(' ', left, spacing, top, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_GT(spacing, 1);

    int32_t width = 0, height = 0;
    ASSERT_TRUE(font.MeasureText(String("Apply"), 15, width, height));
    EXPECT_GT(width, 25);
    EXPECT_LT(width, 45);
}

TEST(FontRasterizerTest, RefusesMissingFontsAndBadRanges)
{
    FontRasterizer rasterizer;
    MemoryBuffer blob;
    // No font is open yet.
    EXPECT_FALSE(rasterizer.Render(12, 32, 191, blob));
    EXPECT_FALSE(rasterizer.Open("/nonexistent/font.ttf"));
    // A failed Open leaves the object usable, so the two refusals below come from their arguments:
    // size 0, then a range that ends before it starts.
    ASSERT_TRUE(rasterizer.Open(QX_DEFAULT_FONT_FILE));
    EXPECT_FALSE(rasterizer.Render(0, 32, 191, blob));
    EXPECT_FALSE(rasterizer.Render(12, 100, 50, blob));
}
