/*
 * Checks how BitmapFont looks up glyphs, measures text and refuses incomplete data. The fonts are
 * built in memory by the support helpers from a range of character codes, with an optional
 * function that shapes the glyphs; the last test also sends one through BlobCodec and a
 * ResourceContainer on disk. Failures show as a false or null return, and the reason is then read
 * from GetError().
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "FontTestSupport.h"
#include "framework/base/BlobCodec.h"
#include "framework/base/String.h"
#include "framework/container/ResourceContainer.h"

TEST(BitmapFontTest, IndexesTheRangeAndSkipsCodesOutsideIt)
{
    BitmapFont font;
    ASSERT_TRUE(LoadTestFont(font));
    EXPECT_EQ(font.GetFirstChar(), 32);
    EXPECT_EQ(font.GetLastChar(), 191);
    int16_t ascent = 0, descent = 0;
    font.GetMetrics(ascent, descent);
    // The test glyphs start 3 above the baseline and are 3 high, so they end on it and the descent
    // is 0.
    EXPECT_EQ(ascent, 3);
    EXPECT_EQ(descent, 0);
    EXPECT_EQ(font.GetLineHeight(), 4);

    int16_t left, spacing, top;
    int32_t w, h;
    const uint8_t* glyph = font.GetGlyph('A', left, spacing, top, w, h);
    ASSERT_NE(glyph, nullptr);
    // The coverage bytes hold the character code, which shows that the right glyph was found.
    EXPECT_EQ(glyph[0], 'A');
    EXPECT_EQ(top, -3);
    EXPECT_EQ(font.GetGlyph(31, left, spacing, top, w, h), nullptr);
    EXPECT_EQ(font.GetError(), kErrorCharNotInFont);
    EXPECT_EQ(font.GetGlyph(192, left, spacing, top, w, h), nullptr);

    // 160 glyphs of 2 x 3: "AB" is 2 + 1 + 2 wide; control bytes and 192+ are skipped.
    int32_t width = 0, height = 0;
    // The literal is split because a hex escape takes in all hex digits that follow it: \x01B
    // would be the single character 0x1B.
    ASSERT_TRUE(font.MeasureText(String("A\x01"
                                        "B\xC8"),
                                 15, width, height));
    EXPECT_EQ(width, 5);
    // The line distance of 15 does not count for a single line; it is added per line break.
    EXPECT_EQ(height, 3);
}

TEST(BitmapFontTest, FontEndingAtCode255LoadsItsLastGlyph)
{
    BitmapFont font;
    // 255 is the largest code a byte can hold, so an 8-bit loop counter would wrap to 0 instead of
    // passing the end of this range.
    ASSERT_TRUE(LoadTestFont(font, 250, 255));
    int16_t left, spacing, top;
    int32_t w, h;
    const uint8_t* glyph = font.GetGlyph(255, left, spacing, top, w, h);
    ASSERT_NE(glyph, nullptr);
    // Index 5 is the last of the 2 x 3 coverage bytes, at the very end of the data.
    EXPECT_EQ(glyph[5], 255);
}

TEST(BitmapFontTest, RejectsDataThatDoesNotHoldEveryRecord)
{
    MemoryBuffer good;
    ASSERT_TRUE(BuildTestFont(good, 65, 67));
    struct Case {
        const char* what;
        uint32_t size;
    };
    // The file header takes 6 bytes: four of signature, then the first and last code. Taking off
    // the last glyph's 6 coverage bytes and 3 more ends the data inside that glyph's own header.
    const Case cases[] = {
        {"coverage one byte short", good.GetSize() - 1},
        {"last header cut", good.GetSize() - 6 - 3},
        {"header only", 6},
        {"shorter than the header", 5},
    };
    for (const Case& c : cases) {
        BitmapFont font;
        EXPECT_FALSE(font.LoadFromMemory(good.GetData(), c.size)) << c.what;
        EXPECT_EQ(font.GetError(), kErrorBadFont) << c.what;
        EXPECT_FALSE(font.IsLoaded()) << c.what;
    }
    // The size is complete here, so the damaged signature alone must cause the refusal.
    good.GetData()[0] = 'X';
    BitmapFont font;
    EXPECT_FALSE(font.LoadFromMemory(good.GetData(), good.GetSize()));
    EXPECT_EQ(font.GetError(), kErrorBadFont);
    // A range whose first code is above its last has no glyphs: refused.
    const uint8_t inverted[] = {'Q', 'X', 'F', '2', 70, 65};
    EXPECT_FALSE(font.LoadFromMemory(inverted, sizeof inverted));
}

TEST(BitmapFontTest, MeasuresLinesAndKeepsTheFirstGlyphWhole)
{
    BitmapFont font;
    // N starts 2 to the left of the pen and is 4 wide; the other glyphs start at the pen and are 2
    // wide.
    ASSERT_TRUE(LoadTestFont(font, 32, 191, [](uint8_t code) {
        return code == 'N' ? BlockGlyph(-2, 1, -3, 4, 3) : BlockGlyph(0, 1, -3, 2, 3);
    }));
    int32_t width = 0, height = 0;
    ASSERT_TRUE(font.MeasureText(String("AB\nC"), 10, width, height));
    // The widest line decides: "AB" takes 2 + 1 + 2 = 5, "C" takes 2.
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 13);  // ascent 3 - 3 + 3 + one line of 10
    ASSERT_TRUE(font.MeasureText(String("N"), 10, width, height));
    EXPECT_EQ(width, 4);  // the pen starts at 2, then -2 + 4

    BitmapFont empty;
    EXPECT_FALSE(empty.MeasureText(String("A"), 10, width, height));
    EXPECT_EQ(empty.GetError(), kErrorEmpty);
}

TEST(BitmapFontTest, LoadsACompressedFontFromAContainer)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("qx_bitmapfont_test_" + std::to_string(getpid()) + ".qxs4");
    // The container is opened with a drive path, so /tmp/x becomes Z:\tmp\x. The file removal at
    // the end uses the native path.
    std::string windowsPath = "Z:" + file.string();
    std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
    MemoryBuffer raw, packed;
    ASSERT_TRUE(BuildTestFont(raw, 65, 70));
    BlobCodec codec;
    codec.SetMode(kBlobCompressBest);
    codec.SetInputBuffer(raw);
    codec.SetOutput(&packed);
    ASSERT_TRUE(codec.Process());
    {
        // Closed and destroyed before the file is opened again, so the font is loaded from what
        // reached the disk.
        ResourceContainer container;
        ASSERT_TRUE(container.Open(String(windowsPath.c_str()), kCreate));
        ASSERT_TRUE(container.CreateFolder(String("Fonts")));
        ASSERT_TRUE(container.SetBlob(String("Fonts>Small"), packed.GetData(), packed.GetSize()));
        ASSERT_TRUE(container.SetBlob(String("Fonts>Raw"), raw.GetData(), raw.GetSize()));
        ASSERT_TRUE(container.Close());
    }
    ResourceContainer container;
    ASSERT_TRUE(container.Open(String(windowsPath.c_str()), kReadOnly));
    BitmapFont font;
    ASSERT_TRUE(font.Load(container, String("Fonts>Small")));
    EXPECT_EQ(font.GetLastChar(), 70);
    // A failed load also drops the font loaded before it, as the IsLoaded() check below shows.
    EXPECT_FALSE(font.Load(container, String("Fonts>Missing")));
    EXPECT_EQ(font.GetError(), kErrorPathNotFound);
    EXPECT_FALSE(font.IsLoaded());
    EXPECT_FALSE(font.Load(container, String("Fonts>Raw")));  // not a compressed blob
    EXPECT_NE(font.GetError(), kErrorNone);
    EXPECT_TRUE(container.Close());
    std::filesystem::remove(file);
}
