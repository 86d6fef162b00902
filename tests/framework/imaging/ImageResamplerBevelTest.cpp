// The bevel: height field from the piece's alpha, lit by a directional light.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "EffectTestSupport.h"
#include "framework/base/MemoryBuffer.h"

using effects::Bind;
using effects::BlankLike;
using effects::TestPlanes;

namespace {

const uint8_t kWhite[3] = {255, 255, 255};
const uint8_t kBlack[3] = {0, 0, 0};

struct Light {
    float x = -0.468293f;
    float y = 0.749269f;
    float z = 0.468293f;
};

struct BevelCase {
    uint16_t size = 2;
    uint16_t depth = 3;
    double soften = 0;
    Light light;
    uint8_t highlightOpacity = 191;
    uint8_t shadowOpacity = 191;
};

// An RGB piece of one grey value with the given alpha.
TestPlanes Piece(int32_t w, int32_t h, uint8_t grey, const std::function<uint8_t(int32_t, int32_t)>& alpha)
{
    TestPlanes piece(w, h, 4, true, grey);
    piece.Fill(3, alpha);
    return piece;
}

TestPlanes Bevelled(TestPlanes& source, const BevelCase& c)
{
    TestPlanes destination = BlankLike(source);
    ImageResampler resampler;
    Bind(resampler, source, destination);
    EXPECT_TRUE(resampler.Bevel(c.size, c.depth, c.soften, c.light.x, c.light.y, c.light.z, kWhite, c.highlightOpacity,
                                kBlack, c.shadowOpacity));
    EXPECT_TRUE(destination.GuardsIntact());
    if (source.alpha) {
        EXPECT_EQ(destination.Plane(source.count - 1), source.Plane(source.count - 1));
    }
    return destination;
}

bool Square(int32_t x, int32_t y)
{
    return x >= 10 && x < 30 && y >= 10 && y < 30;
}

}  // namespace

TEST(BevelTest, OneHeightUnitOfSlopeGivesTheTabledAmounts)
{
    // Size 0 keeps the alpha ramp as the height field; depth 100 makes its slope 1.
    BevelCase c;
    c.size = 0;
    c.depth = 100;
    TestPlanes rising = Piece(20, 5, 0, [](int32_t x, int32_t) { return uint8_t(10 + x); });
    // Highlight 69 towards white on black: (69 x 255) >> 8.
    EXPECT_EQ(Bevelled(rising, c).At(0, 5, 2), 68);
    TestPlanes falling = Piece(20, 5, 255, [](int32_t x, int32_t) { return uint8_t(200 - x); });
    // Shadow 191 towards black on white: 255 + floor(191 x -255 / 256).
    EXPECT_EQ(Bevelled(falling, c).At(1, 5, 2), 64);
}

TEST(BevelTest, LitEdgesFaceTheDefaultLight)
{
    TestPlanes piece = Piece(40, 40, 128, [](int32_t x, int32_t y) { return uint8_t(Square(x, y) ? 255 : 0); });
    const TestPlanes out = Bevelled(piece, BevelCase{});
    EXPECT_GT(out.At(0, 10, 20), 128);  // left
    EXPECT_GT(out.At(0, 20, 10), 128);  // top
    EXPECT_LT(out.At(0, 29, 20), 128);  // right
    EXPECT_LT(out.At(0, 20, 29), 128);  // bottom
    EXPECT_EQ(out.At(0, 20, 20), 128);  // flat inside
    EXPECT_EQ(out.At(0, 2, 2), 128);  // flat outside

    // A CMYK piece: each ink plane moves towards its own byte of the colours.
    TestPlanes cmyk(40, 40, 5, true, 128);
    cmyk.Fill(4, [](int32_t x, int32_t y) { return uint8_t(Square(x, y) ? 255 : 0); });
    TestPlanes inked = BlankLike(cmyk);
    const uint8_t lit[4] = {255, 0, 255, 0};
    const uint8_t dark[4] = {0, 255, 0, 255};
    ImageResampler resampler;
    Bind(resampler, cmyk, inked);
    ASSERT_TRUE(resampler.Bevel(2, 3, 0, -0.468293f, 0.749269f, 0.468293f, lit, 191, dark, 191));
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(inked.At(p, 10, 20) > 128, lit[p] > 128) << p;
        EXPECT_EQ(inked.At(p, 29, 20) > 128, dark[p] > 128) << p;
    }
    EXPECT_EQ(inked.Plane(4), cmyk.Plane(4));

    // Without alpha the whole rectangle is the raised shape.
    TestPlanes block(30, 20, 3, false, 128);
    const TestPlanes raised = Bevelled(block, BevelCase{});
    EXPECT_GT(raised.At(0, 0, 10), 128);
    EXPECT_LT(raised.At(0, 29, 10), 128);
    EXPECT_EQ(raised.At(0, 15, 10), 128);
}

TEST(BevelTest, DepthZeroChangesNothingAndSizeZeroOnlyTheOutline)
{
    TestPlanes piece = Piece(40, 40, 128, [](int32_t x, int32_t y) { return uint8_t(Square(x, y) ? 255 : 0); });
    BevelCase flat;
    flat.depth = 0;
    const TestPlanes same = Bevelled(piece, flat);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(same.Plane(p), piece.Plane(p));
    }

    BevelCase hard;
    hard.size = 0;
    hard.depth = 50;
    const TestPlanes outline = Bevelled(piece, hard);
    int changed = 0;
    for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
            if (outline.At(0, x, y) != 128) {
                ++changed;
                bool nearEdge = false;
                for (int32_t dy = -1; dy <= 1; ++dy) {
                    for (int32_t dx = -1; dx <= 1; ++dx) {
                        nearEdge |= Square(x + dx, y + dy) != Square(x, y);
                    }
                }
                EXPECT_TRUE(nearEdge) << x << "," << y;
            }
        }
    }
    EXPECT_GT(changed, 40);
}

TEST(BevelTest, SoftenSpreadsTheAmounts)
{
    TestPlanes piece = Piece(
        60, 60, 128, [](int32_t x, int32_t y) { return uint8_t(x >= 10 && x < 50 && y >= 10 && y < 50 ? 255 : 0); });
    BevelCase sharp;
    sharp.size = 0;
    sharp.depth = 1;
    BevelCase soft = sharp;
    soft.soften = 20;
    EXPECT_EQ(Bevelled(piece, sharp).At(0, 16, 30), 128);
    const TestPlanes softened = Bevelled(piece, soft);
    EXPECT_NE(softened.At(0, 16, 30), 128);
    EXPECT_LT(std::abs(softened.At(0, 10, 30) - 128), std::abs(Bevelled(piece, sharp).At(0, 10, 30) - 128));
}

// A light with no direction (a damaged file) is the default light.
TEST(BevelTest, ALightWithoutDirectionIsTheDefaultLight)
{
    TestPlanes piece = Piece(40, 40, 128, [](int32_t x, int32_t y) { return uint8_t(Square(x, y) ? 255 : 0); });
    const TestPlanes expected = Bevelled(piece, BevelCase{});
    for (const Light& light : {Light{0, 0, 0}, Light{NAN, 0.5f, 0.5f}, Light{0, INFINITY, 1}}) {
        BevelCase c;
        c.light = light;
        const TestPlanes out = Bevelled(piece, c);
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(out.Plane(p), expected.Plane(p));
        }
    }
}

// With the light almost straight above, single-precision rounding of the
// light lets the highlight pass its opacity; it must not wrap in a byte.
TEST(BevelTest, AHighlightPastItsOpacityStaysBright)
{
    TestPlanes piece = Piece(400, 400, 0, [](int32_t x, int32_t) { return uint8_t(x < 200 ? 0 : 255); });
    BevelCase c;
    c.size = 200;
    c.depth = 1;
    c.light = Light{-0.001f, 0, 1};
    c.highlightOpacity = 255;
    c.shadowOpacity = 0;
    const TestPlanes out = Bevelled(piece, c);
    int brightest = 0;
    // Left of the step the slope rises gently through the light's direction.
    for (int32_t x = 1; x < 200; ++x) {
        brightest = std::max<int>(brightest, out.At(0, x, 200));
        ASSERT_LT(std::abs(out.At(0, x, 200) - out.At(0, x - 1, 200)), 40) << x;
    }
    EXPECT_EQ(brightest, 254);
}

TEST(BevelTest, APieceWiderThanTheFilterCountIsRefused)
{
    TestPlanes wide(65534, 1, 2, true, 255);
    TestPlanes out = BlankLike(wide);
    ImageResampler resampler;
    Bind(resampler, wide, out);
    EXPECT_FALSE(resampler.Bevel(2, 3, 0, -0.5f, 0.8f, 0.5f, kWhite, 191, kBlack, 191));
    EXPECT_EQ(resampler.GetError(), kErrorBadArgument);
    EXPECT_EQ(out.At(0, 0, 0), 7);
}

TEST(BevelTest, WithoutMemoryNothingIsWritten)
{
    TestPlanes piece = Piece(40, 40, 128, [](int32_t x, int32_t y) { return uint8_t(Square(x, y) ? 255 : 0); });
    for (uint32_t skip : {0u, 1u, 2u, 3u}) {
        TestPlanes destination = BlankLike(piece);
        ImageResampler resampler;
        Bind(resampler, piece, destination);
        MemoryBuffer::FailAllocations(1, skip);
        const bool done = resampler.Bevel(2, 3, 0, -0.5f, 0.8f, 0.5f, kWhite, 191, kBlack, 191);
        MemoryBuffer::FailAllocations(0);
        if (skip == 2) {
            // The third allocation is the margins of a filter pass: that line stays unfiltered.
            EXPECT_TRUE(done);
            continue;
        }
        EXPECT_FALSE(done) << skip;
        EXPECT_EQ(resampler.GetError(), kErrorOutOfMemory);
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(destination.Plane(p), BlankLike(piece).Plane(p)) << skip;
        }
    }
}
