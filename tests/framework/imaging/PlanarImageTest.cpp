/*
 * Tests PlanarImage on small images whose exact samples can be worked out by hand. Pixels lie
 * plane after plane, red, green, blue and perhaps alpha, with unpadded rows, and the helpers index
 * straight into that layout. MakeNumbered gives each pixel a value that reveals where it came
 * from, so a moved, mirrored or tiled pixel can be traced back, while DrawnPixels turns the red
 * plane into a set of coordinates for the line and frame tests. Colours pack red in the low byte
 * and alpha in the high one, and clip rectangles leave out their right and bottom edges.
 */
#include "framework/imaging/PlanarImage.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

// Does no range check of its own, so x and y must lie inside the image; in a 7 x 5 image, plane 3
// at (3, 2) is byte 105 + 17.
uint8_t Sample(const PlanarImage& image, int plane, int x, int y)
{
    return image.GetPlane(plane)[size_t(y) * image.GetWidth() + x];
}

void SetSample(PlanarImage& image, int plane, int x, int y, uint8_t value)
{
    image.GetPlane(plane)[size_t(y) * image.GetWidth() + x] = value;
}

// An image whose red plane numbers its pixels x + 10 y, green 100 + that, blue 200 - that.
void MakeNumbered(PlanarImage& image, uint16_t width, uint16_t height, PixelFormat format)
{
    // ASSERT_TRUE in a helper leaves only the helper, so after a failed Create the calling test
    // still runs on.
    ASSERT_TRUE(image.Create(width, height, format));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The largest image made here is 9 x 9, so n stops at 88, and both 100 + n and 200 - n
            // fit a byte.
            const auto n = uint8_t(x + 10 * y);
            SetSample(image, 0, x, y, n);
            SetSample(image, 1, x, y, uint8_t(100 + n));
            SetSample(image, 2, x, y, uint8_t(200 - n));
            if (format == kRgba) {
                SetSample(image, 3, x, y, 77);
            }
        }
    }
}

// Sees red only, so the line and frame tests clear the plane to 0 first and draw with a colour
// whose red is not 0.
std::set<std::pair<int, int>> DrawnPixels(const PlanarImage& image)
{
    std::set<std::pair<int, int>> drawn;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (Sample(image, 0, x, y) != 0) {
                drawn.insert({x, y});
            }
        }
    }
    return drawn;
}

}  // namespace

TEST(PlanarImageTest, CreateAndLayout)
{
    PlanarImage image;
    EXPECT_TRUE(image.IsEmpty());
    // A zero size fails without an error code, whereas an unknown format sets kErrorBadArgument;
    // neither leaves an image behind.
    EXPECT_FALSE(image.Create(0, 5, kRgb));
    EXPECT_EQ(image.GetError(), 0);
    EXPECT_FALSE(image.Create(4, 5, PixelFormat(3)));
    EXPECT_EQ(image.GetError(), kErrorBadArgument);
    EXPECT_TRUE(image.IsEmpty());

    ASSERT_TRUE(image.Create(7, 5, kRgba));
    EXPECT_EQ(image.GetFormat(), kRgba);
    EXPECT_EQ(image.GetPlaneCount(), 4);
    uint8_t* pixel = image.PixelAt(3, 2);
    ASSERT_NE(pixel, nullptr);
    // Row 2 starts 2 x 7 bytes in, which puts (3, 2) at byte 17 of the red plane; alpha, the
    // fourth plane, starts after 3 x 35 = 105 bytes.
    EXPECT_EQ(pixel, image.GetPixels() + 2 * 7 + 3);
    EXPECT_EQ(image.GetPlane(3), image.GetPixels() + 3 * 35);
    // Columns run from 0 to 6, so x = 7 is the first one outside.
    EXPECT_EQ(image.PixelAt(7, 0), nullptr);
    EXPECT_EQ(image.GetError(), kErrorBadArgument);

    image.Clear();
    // With no pixels left, even (0, 0) fails, and the error is kErrorEmpty rather than
    // kErrorBadArgument.
    EXPECT_EQ(image.PixelAt(0, 0), nullptr);
    EXPECT_EQ(image.GetError(), kErrorEmpty);
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetFormat(), 0);
}

TEST(PlanarImageTest, EmptyImageFailsEveryPixelOperation)
{
    PlanarImage image;
    PlanarImage source;
    // The source is valid, so the failures below come from the empty target.
    MakeNumbered(source, 2, 2, kRgb);
    EXPECT_FALSE(image.ConvertFormat(kRgba));
    EXPECT_EQ(image.GetError(), kErrorEmpty);
    EXPECT_FALSE(image.FlipVertical());
    EXPECT_FALSE(image.MirrorHorizontal());
    EXPECT_FALSE(image.Fill(0, 15));
    EXPECT_FALSE(image.Blit(&source, 0, 0));
    EXPECT_EQ(image.GetError(), kErrorEmpty);
    EXPECT_FALSE(image.AlphaBlend(&source, 0, 0, kUnsetCoord, kUnsetCoord, kUnsetCoord, kUnsetCoord, 100));
    EXPECT_FALSE(image.FillChecker(4, 4, 0, ~0u));
    EXPECT_EQ(image.GetError(), kErrorEmpty);
    image.BlendPixel(0, 0, 0xFFFFFFFF);  // no pixels: nothing happens
}

TEST(PlanarImageTest, ConvertFormatKeepsColoursAndSetsOpaqueAlpha)
{
    PlanarImage image;
    MakeNumbered(image, 3, 2, kRgb);
    ASSERT_TRUE(image.ConvertFormat(kRgba));
    EXPECT_EQ(image.GetFormat(), kRgba);
    // (2, 1) holds n = 12; the new alpha plane is filled with 255 and blue stays 200 - 12 = 188.
    EXPECT_EQ(Sample(image, 3, 2, 1), 255);
    EXPECT_EQ(Sample(image, 2, 2, 1), 200 - 12);
    ASSERT_TRUE(image.ConvertFormat(kRgb));
    EXPECT_EQ(image.GetPlaneCount(), 3);
    EXPECT_EQ(Sample(image, 1, 1, 1), 111);
    // Converting to the format already held succeeds; format 0 is refused here, although CopyFrom
    // takes it to mean the source's own format.
    EXPECT_TRUE(image.ConvertFormat(kRgb));
    EXPECT_FALSE(image.ConvertFormat(PixelFormat(0)));
    EXPECT_EQ(image.GetFormat(), kRgb);
}

TEST(PlanarImageTest, FlipAndMirror)
{
    PlanarImage image;
    MakeNumbered(image, 3, 3, kRgba);
    ASSERT_TRUE(image.FlipVertical());
    // Row 0 now holds old row 2, so (1, 0) reads 1 + 20 = 21; at (2, 2) green comes from old (2,
    // 0), 100 + 2.
    EXPECT_EQ(Sample(image, 0, 1, 0), 21);
    EXPECT_EQ(Sample(image, 1, 2, 2), 102);
    ASSERT_TRUE(image.MirrorHorizontal());
    // The mirror works on the flipped image, so (0, 0) is old (2, 2) and the centre stays put.
    // Blue at (2, 2) is old (0, 0), 200 - 0.
    EXPECT_EQ(Sample(image, 0, 0, 0), 22);
    EXPECT_EQ(Sample(image, 0, 1, 1), 11);
    EXPECT_EQ(Sample(image, 2, 2, 2), 200);
}

TEST(PlanarImageTest, FillHonoursPlaneMaskAndClipping)
{
    PlanarImage image;
    ASSERT_TRUE(image.Create(4, 3, kRgba));
    // Mask 15 writes all four planes, 7 the three colours and 8 alpha alone.
    ASSERT_TRUE(image.Fill(0x11223344, 15));
    // The rectangle covers just (1, 1) and (2, 1), as column 3 and row 2 are excluded. Read from
    // the low byte up, 0x80FF0000 is red 0, green 0, blue 255, alpha 128.
    ASSERT_TRUE(image.Fill(0x80FF0000, 15, 1, 1, 3, 2));
    EXPECT_EQ(Sample(image, 0, 1, 1), 0);
    EXPECT_EQ(Sample(image, 1, 2, 1), 0);
    EXPECT_EQ(Sample(image, 2, 2, 1), 255);
    EXPECT_EQ(Sample(image, 3, 1, 1), 128);
    EXPECT_EQ(Sample(image, 0, 0, 1), 0x44);
    EXPECT_EQ(Sample(image, 0, 3, 2), 0x44);

    // Clipped to columns 0 and 1 and all three rows; column 2 keeps alpha 0x11, and the colours
    // stay because the mask is 8.
    ASSERT_TRUE(image.Fill(0x07000000, 8, -5, -5, 2, 100));
    EXPECT_EQ(Sample(image, 3, 1, 2), 7);
    EXPECT_EQ(Sample(image, 0, 0, 0), 0x44);
    EXPECT_EQ(Sample(image, 3, 2, 0), 0x11);

    EXPECT_TRUE(image.Fill(0, 15, -10, 0, -2, 3));  // wholly left of the image
    EXPECT_EQ(Sample(image, 0, 0, 0), 0x44);

    PlanarImage rgb;
    ASSERT_TRUE(rgb.Create(2, 2, kRgb));
    EXPECT_TRUE(rgb.Fill(0xFF000000, 8));  // no alpha plane: nothing to fill
}

TEST(PlanarImageTest, BlendPixelArithmetic)
{
    struct Case {
        uint32_t colour;
        uint8_t destination;
        uint8_t alpha;
        uint8_t expectColour;
        uint8_t expectAlpha;
    };
    // A partial blend is (colour x a + destination x (255 - a)) >> 8. With a = 128, 255 over 0
    // gives 32640 >> 8 = 127, and 255 over 255 gives 65025 >> 8 = 254. Alpha becomes 255 - (((255
    // - alpha) x (255 - a)) >> 8): from 40 that is 255 - 106 = 149. An opaque colour must bypass
    // the formula, which would turn 0x56 into 0x55.
    const Case cases[] = {
        {0x00FFFFFF, 10, 40, 10, 40},  // alpha 0: no change
        {0xFF123456, 10, 40, 0x56, 255},  // opaque: set, alpha 255
        {0x80FFFFFF, 0, 40, 127, 255 - ((215 * 127) >> 8)},
        {0x80FFFFFF, 255, 255, 254, 255},  // white over white loses a level
    };
    for (const Case& c : cases) {
        PlanarImage image;
        ASSERT_TRUE(image.Create(2, 2, kRgba));
        // The destination value has only its low byte set, so red gets it while green and blue
        // become 0.
        image.Fill(c.destination, 7);
        image.Fill(uint32_t(c.alpha) << 24, 8);
        image.BlendPixel(1, 1, c.colour, 0, 0, 2, 2);
        EXPECT_EQ(Sample(image, 0, 1, 1), c.expectColour) << std::hex << c.colour;
        EXPECT_EQ(Sample(image, 3, 1, 1), c.expectAlpha) << std::hex << c.colour;
        EXPECT_EQ(Sample(image, 0, 0, 0), c.destination);
    }

    PlanarImage image;
    ASSERT_TRUE(image.Create(4, 4, kRgb));
    image.Fill(0, 7);
    image.BlendPixel(2, 2, 0xFFFFFFFF, 0, 0, 2, 2);  // outside the clip
    // x = -1 and x = 4 both pass the clip rectangle, so the image's own edges have to stop them.
    image.BlendPixel(-1, 0, 0xFFFFFFFF, -5, -5, 5, 5);
    image.BlendPixel(4, 0, 0xFFFFFFFF, -5, -5, 5, 5);  // outside the image
    EXPECT_TRUE(DrawnPixels(image).empty());
}

TEST(PlanarImageTest, LinesStepWithHalfPixelAccumulator)
{
    struct Case {
        int16_t x0, y0, x1, y1;
        std::set<std::pair<int, int>> pixels;
    };
    // The longer axis steps one pixel at a time and the other is rounded, halves going to the
    // larger coordinate: from (0, 0) to (4, 2), x = 1 has y = 0.5 and gives 1, x = 3 has 1.5 and
    // gives 2. The reversed line must cover the same pixels. In the steep line to (0, 4), y = 2
    // has x = 0.5 and gives 1.
    const std::vector<Case> cases = {
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {4, 2, 0, 0, {{4, 2}, {3, 2}, {2, 1}, {1, 1}, {0, 0}}},
        {3, 5, 3, 5, {{3, 5}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},  // tie: x-major
        {1, 0, 0, 4, {{1, 0}, {1, 1}, {1, 2}, {0, 3}, {0, 4}}},
        {-2, 1, 2, 1, {{0, 1}, {1, 1}, {2, 1}}},  // clipped at the left edge
    };
    for (const Case& c : cases) {
        PlanarImage image;
        ASSERT_TRUE(image.Create(8, 8, kRgb));
        image.Fill(0, 7);
        // Opaque white sets red to 255 on the cleared plane, so DrawnPixels catches each pixel of
        // the line.
        image.DrawLine(c.x0, c.y0, c.x1, c.y1, 0xFFFFFFFF);
        EXPECT_EQ(DrawnPixels(image), c.pixels) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    }
}

TEST(PlanarImageTest, FrameCoversRightAndBottomAndBlendsCornersTwice)
{
    PlanarImage image;
    ASSERT_TRUE(image.Create(6, 6, kRgb));
    image.Fill(0, 7);
    // The ring spans columns 1 to 4 and rows 1 to 3: 12 pixels less the 2 inside, (2, 2) and (3,
    // 2), make 10.
    image.DrawFrame(1, 1, 4, 3, 0x80FFFFFF);
    // A corner belongs to two sides. The first blend over 0 leaves 127, the second gives (32640 +
    // 16129) >> 8 = 190, which is what the expression comes to.
    EXPECT_EQ(Sample(image, 0, 4, 3), 127 + ((255 * 128 + 127 * 127) >> 8) - 127);
    EXPECT_EQ(Sample(image, 0, 2, 1), 127);
    EXPECT_EQ(Sample(image, 0, 4, 2), 127);
    EXPECT_EQ(Sample(image, 0, 2, 2), 0);
    EXPECT_EQ(DrawnPixels(image).size(), 10u);
}

TEST(PlanarImageTest, TileRepeatsSourceFromClippedCorner)
{
    PlanarImage source;
    MakeNumbered(source, 2, 2, kRgb);
    PlanarImage image;
    ASSERT_TRUE(image.Create(7, 5, kRgba));
    image.Fill(0, 15);
    // Unset source coordinates take the whole 2 x 2 source. The pattern starts at the target
    // corner (1, 1), not at the image origin: (4, 2) reads source (1, 1), which is 11.
    ASSERT_TRUE(image.TileFrom(&source, kUnsetCoord, kUnsetCoord, kUnsetCoord, kUnsetCoord, 1, 1, 6, 4));
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            const bool inside = x >= 1 && x < 6 && y >= 1 && y < 4;
            const int expected = inside ? ((x - 1) % 2) + 10 * ((y - 1) % 2) : 0;
            EXPECT_EQ(Sample(image, 0, x, y), expected) << x << "," << y;
            // The RGB source has no alpha, so covered pixels become opaque.
            EXPECT_EQ(Sample(image, 3, x, y), inside ? 255 : 0) << x << "," << y;
        }
    }
    // An image can't be its own tile source; that is a bad argument, not an empty result.
    EXPECT_FALSE(image.TileFrom(&image, 0, 0, 1, 1, 0, 0, 1, 1));
    EXPECT_EQ(image.GetError(), kErrorBadArgument);
    EXPECT_FALSE(image.TileFrom(nullptr, 0, 0, 1, 1, 0, 0, 1, 1));
    EXPECT_TRUE(image.TileFrom(&source, 5, 5, 9, 9, 0, 0, 7, 5));  // empty source rectangle
}

TEST(PlanarImageTest, BlitAdjustsSourceByClippingAndNeverRepeats)
{
    PlanarImage source;
    MakeNumbered(source, 4, 3, kRgb);
    PlanarImage image;
    ASSERT_TRUE(image.Create(6, 6, kRgb));
    image.Fill(0xFFFFFF, 7);

    // Destination starts at (-1, -1): clipping moves the source start to (2, 1).
    ASSERT_TRUE(image.Blit(&source, 1, 0, -1, -1, 6, 6));
    // (0, 0) reads source (2, 1), 2 + 10 = 12. The 4 x 3 source has columns up to 3 and rows up to
    // 2, so the copy ends after target column 1 and row 1.
    EXPECT_EQ(Sample(image, 0, 0, 0), 12);
    EXPECT_EQ(Sample(image, 0, 1, 0), 13);
    EXPECT_EQ(Sample(image, 0, 1, 1), 23);
    EXPECT_EQ(Sample(image, 0, 2, 0), 255);  // past the source: untouched
    EXPECT_EQ(Sample(image, 0, 0, 2), 255);

    image.Fill(0xFFFFFF, 7);
    // Column 4 is just past the 4-wide source: nothing is left to copy, which counts as success.
    EXPECT_TRUE(image.Blit(&source, 4, 0));
    EXPECT_TRUE(DrawnPixels(image).size() == 36u && Sample(image, 0, 0, 0) == 255);
    ASSERT_TRUE(image.Blit(&source, -3, -3, 2, 2, 6, 6));  // negative source start becomes 0
    // The target starts at (2, 2), so (5, 4) reads source (3, 2), 3 + 20 = 23, while (5, 5) would
    // need a source row 3 and keeps 255.
    EXPECT_EQ(Sample(image, 0, 2, 2), 0);
    EXPECT_EQ(Sample(image, 0, 5, 4), 23);
    EXPECT_EQ(Sample(image, 0, 5, 5), 255);
}

TEST(PlanarImageTest, FillCheckerStartsWithColourB)
{
    PlanarImage image;
    ASSERT_TRUE(image.Create(5, 3, kRgba));
    // Cells are 2 wide and 1 high, counted from the rectangle's corner (1, 0). Row 0 has B in
    // columns 1 and 2 and A in 3 and 4; row 1 swaps them and row 2 matches row 0. Alpha is stored
    // as given, 0x80.
    ASSERT_TRUE(image.FillChecker(2, 1, 0xFF0000AA, 0x800000BB, 1, 0, 5, 3));
    EXPECT_EQ(Sample(image, 0, 1, 0), 0xBB);
    EXPECT_EQ(Sample(image, 3, 2, 0), 0x80);
    EXPECT_EQ(Sample(image, 0, 3, 0), 0xAA);
    EXPECT_EQ(Sample(image, 0, 1, 1), 0xAA);
    EXPECT_EQ(Sample(image, 0, 3, 1), 0xBB);
    EXPECT_EQ(Sample(image, 0, 1, 2), 0xBB);

    EXPECT_FALSE(image.FillChecker(0, 8, 0, 0));
    EXPECT_EQ(image.GetError(), kErrorBadArgument);
    // A width of 40000 is refused just like zero: the cell size has an upper limit too.
    EXPECT_FALSE(image.FillChecker(40000, 8, 0, 0));
    EXPECT_EQ(image.GetError(), kErrorBadArgument);
}

TEST(PlanarImageTest, AlphaBlendFormulas)
{
    struct Case {
        uint8_t opacity;
        uint8_t source;
        uint8_t sourceAlpha;
        uint8_t destination;
        uint8_t destinationAlpha;
        uint8_t expectColour;
        uint8_t expectAlpha;
    };
    // The first row is (255 x 255) >> 8 = 254, so full opacity still loses a level, as in
    // BlendPixel. At opacity 50, q = 127 and its complement 128 are the results for 255 over 0 and
    // for 0 over 255. In the last row the source alpha is 0, yet 90 becomes (255 x 90) >> 8 = 89.
    // The expected alpha is source alpha x destination alpha / 255 in every row, 128 x 200 / 255 =
    // 100 in the fourth, whatever the opacity.
    const Case cases[] = {
        {100, 255, 255, 0, 255, 254, 255}, {50, 255, 255, 0, 255, 127, 255},
        {50, 0, 255, 255, 255, 128, 255},  // q = 255 x 255 x 50 / 25500 = 127
        {100, 0, 128, 100, 200, 49, 100},  // (127 x 100) >> 8
        {200, 10, 0, 90, 200, 89, 0},
    };
    for (const Case& c : cases) {
        PlanarImage source;
        ASSERT_TRUE(source.Create(2, 2, kRgba));
        source.Fill(c.source | (uint32_t(c.sourceAlpha) << 24), 15);
        PlanarImage image;
        ASSERT_TRUE(image.Create(3, 3, kRgba));
        image.Fill(c.destination | (uint32_t(c.destinationAlpha) << 24), 15);
        // The 2 x 2 source lands on (1, 1) to (2, 2) even though the rectangle reaches to 5, so
        // (2, 2) is blended and (0, 0) must keep its value.
        ASSERT_TRUE(image.AlphaBlend(&source, 0, 0, 1, 1, 5, 5, c.opacity));
        EXPECT_EQ(Sample(image, 0, 2, 2), c.expectColour) << int(c.opacity) << " " << int(c.source);
        EXPECT_EQ(Sample(image, 3, 2, 2), c.expectAlpha) << int(c.opacity) << " " << int(c.source);
        EXPECT_EQ(Sample(image, 0, 0, 0), c.destination);
    }
}

TEST(PlanarImageTest, AlphaBlendOfRgbSourceIsBlit)
{
    PlanarImage source;
    MakeNumbered(source, 3, 3, kRgb);
    PlanarImage blended;
    PlanarImage blitted;
    for (PlanarImage* image : {&blended, &blitted}) {
        ASSERT_TRUE(image->Create(4, 4, kRgba));
        image->Fill(0x10203040, 15);
    }
    // Opacity 30 would show in a real blend, but a source without alpha is copied at full
    // strength, so both images must match byte for byte: 4 x 4 pixels in 4 planes make 64 bytes.
    ASSERT_TRUE(blended.AlphaBlend(&source, 1, 0, -1, 1, 4, 4, 30));
    ASSERT_TRUE(blitted.Blit(&source, 1, 0, -1, 1, 4, 4));
    EXPECT_EQ(std::vector<uint8_t>(blended.GetPixels(), blended.GetPixels() + 64),
              std::vector<uint8_t>(blitted.GetPixels(), blitted.GetPixels() + 64));
    // After clipping, target (0, 1) reads source (2, 0), and its alpha rises from 0x10 to 255.
    EXPECT_EQ(Sample(blended, 3, 0, 1), 255);
    EXPECT_FALSE(blended.AlphaBlend(nullptr, 0, 0, 0, 0, 1, 1, 100));
    EXPECT_EQ(blended.GetError(), kErrorBadArgument);
}

TEST(PlanarImageTest, AllocationFailureLeavesImageAsItWas)
{
    PlanarImage image;
    MakeNumbered(image, 3, 2, kRgb);
    // FailAllocations(1) makes the next allocation fail, so it is armed again before each call
    // under test.
    MemoryBuffer::FailAllocations(1);
    EXPECT_FALSE(image.ConvertFormat(kRgba));
    EXPECT_EQ(image.GetError(), kErrorOutOfMemory);
    EXPECT_EQ(image.GetFormat(), kRgb);
    MemoryBuffer::FailAllocations(1);
    EXPECT_FALSE(image.FlipVertical());
    // A flipped 3 x 2 image would show 2 here; 12 is the unflipped sample.
    EXPECT_EQ(Sample(image, 0, 2, 1), 12);
    MemoryBuffer::FailAllocations(1);
    EXPECT_FALSE(image.Create(5, 5, kRgba));
    EXPECT_EQ(image.GetError(), kErrorOutOfMemory);
    // Create differs from the two calls above: once it fails, the old image is gone and the size
    // is 0.
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(image.GetWidth(), 0);
}

TEST(PlanarImageTest, AlphaLineStoresValueUnblendedInsideClip)
{
    PlanarImage image;
    ASSERT_TRUE(image.Create(12, 6, kRgba));
    // The starting alpha is 0x50, or 80, so a count of 200s finds just the pixels the line wrote.
    image.Fill(0x50102030, 15);
    image.DrawAlphaLine(0, 0, 10, 3, 200);
    int written = 0;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 12; ++x) {
            written += Sample(image, 3, x, y) == 200;
            EXPECT_EQ(Sample(image, 0, x, y), 0x30) << "colour planes untouched";
        }
    }
    // The line is wider than it is high, so it writes one pixel in each column from 0 to 10.
    EXPECT_EQ(written, 11) << "one pixel per column";
    EXPECT_EQ(Sample(image, 3, 0, 0), 200);
    EXPECT_EQ(Sample(image, 3, 10, 3), 200);

    image.Fill(0, 8);
    image.DrawAlphaLine(5, 5, 5, 5, 9);
    EXPECT_EQ(Sample(image, 3, 5, 5), 9);

    // The clip rectangle is honoured, and nothing lands outside the image.
    image.Fill(0, 8);
    // The line runs past both image edges, and the clip rectangle 2, 0, 6, 6 keeps only columns 2
    // to 5.
    image.DrawAlphaLine(-5, 2, 30, 2, 255, 2, 0, 6, 6);
    for (int x = 0; x < 12; ++x) {
        EXPECT_EQ(Sample(image, 3, x, 2), (x >= 2 && x < 6) ? 255 : 0) << x;
    }
    image.SetAlpha(4, 4, 1, 0, 0, 4, 6);
    EXPECT_EQ(Sample(image, 3, 4, 4), 0) << "right edge of the clip is exclusive";
    // Both columns lie inside this wide clip rectangle, so the 12-pixel width has to stop them.
    image.SetAlpha(20, 1, 1, -32000, -32000, 100, 100);
    image.SetAlpha(-1, 1, 1, -32000, -32000, 100, 100);

    PlanarImage rgb;
    ASSERT_TRUE(rgb.Create(4, 4, kRgb));
    rgb.Fill(0, 7);
    // The three planes of a 4 x 4 RGB image end at byte 48, where a fourth would begin, so the
    // call must do nothing.
    rgb.DrawAlphaLine(0, 0, 3, 3, 255);
    EXPECT_TRUE(DrawnPixels(rgb).empty()) << "an RGB image has no alpha to draw into";
}

TEST(PlanarImageTest, CopyFromConvertsBetweenFormats)
{
    PlanarImage rgb;
    MakeNumbered(rgb, 5, 3, kRgb);
    PlanarImage rgba;
    MakeNumbered(rgba, 4, 2, kRgba);

    struct Case {
        const PlanarImage* source;
        uint8_t format;
        uint8_t expectFormat;
        int expectAlpha;  // -1: no alpha plane
    };
    // Format 0 keeps the source's format. Alpha becomes 255 when the source has none, stays 77
    // between RGBA images and is dropped on the way to RGB.
    const Case cases[] = {
        {&rgb, 0, kRgb, -1}, {&rgb, kRgba, kRgba, 255}, {&rgba, 0, kRgba, 77}, {&rgba, kRgb, kRgb, -1}};
    for (const Case& c : cases) {
        PlanarImage copy;
        MakeNumbered(copy, 9, 9, kRgba);  // replaced whole
        ASSERT_TRUE(copy.CopyFrom(c.source, c.format));
        ASSERT_EQ(copy.GetFormat(), c.expectFormat);
        ASSERT_EQ(copy.GetWidth(), c.source->GetWidth());
        ASSERT_EQ(copy.GetHeight(), c.source->GetHeight());
        for (int y = 0; y < copy.GetHeight(); ++y) {
            for (int x = 0; x < copy.GetWidth(); ++x) {
                for (int p = 0; p < 3; ++p) {
                    EXPECT_EQ(Sample(copy, p, x, y), Sample(*c.source, p, x, y));
                }
                if (c.expectAlpha >= 0) {
                    EXPECT_EQ(Sample(copy, 3, x, y), c.expectAlpha);
                }
            }
        }
    }

    PlanarImage target;
    EXPECT_FALSE(target.CopyFrom(nullptr, 0));
    EXPECT_EQ(target.GetError(), kErrorBadArgument);
    EXPECT_FALSE(target.CopyFrom(&rgb, 3));
    EXPECT_EQ(target.GetError(), kErrorBadArgument);
    EXPECT_FALSE(rgb.CopyFrom(&rgb, 0)) << "a copy onto itself would read freed pixels";
    MemoryBuffer::FailAllocations(1);
    EXPECT_FALSE(target.CopyFrom(&rgb, 0));
    EXPECT_EQ(target.GetError(), kErrorOutOfMemory);
    // Resets the hook, whose state isn't tied to this image, so that no armed failure reaches a
    // later test.
    MemoryBuffer::FailAllocations(0);
}
