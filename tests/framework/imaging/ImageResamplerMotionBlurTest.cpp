// Motion blur along rows, columns and slanted lines.
#include <gtest/gtest.h>

#include <cmath>

#include "EffectTestSupport.h"
#include "framework/base/MemoryBuffer.h"

using effects::Bind;
using effects::BlankLike;
using effects::TestPlanes;

namespace {

// Each call starts from a blank destination, so results of different angles can be compared
// without traces of earlier ones. Masking is on by default and alpha is left unblurred.
TestPlanes Blurred(TestPlanes& source, double angle, double length, bool includeAlpha = false, bool masked = true)
{
    TestPlanes destination = BlankLike(source);
    ImageResampler resampler;
    Bind(resampler, source, destination);
    EXPECT_TRUE(resampler.MotionBlur(angle, length, includeAlpha, masked)) << angle;
    EXPECT_TRUE(destination.GuardsIntact()) << angle;
    return destination;
}

// A grey plane with one bright dot, fully inside the piece.
TestPlanes Dot(int32_t w, int32_t h, int32_t x, int32_t y)
{
    TestPlanes image(w, h, 2, true, 0);
    image.At(0, x, y) = 255;
    image.Fill(1, [](int32_t, int32_t) { return uint8_t(255); });
    return image;
}

// The comparison is strict, so of equally bright pixels the topmost wins. The expected rows below
// depend on this when a streak falls between two rows.
int32_t BrightestInColumn(const TestPlanes& image, int32_t x)
{
    int32_t best = 0;
    for (int32_t y = 1; y < image.height; ++y) {
        best = image.At(0, x, y) > image.At(0, x, best) ? y : best;
    }
    return best;
}

// Ties go to the leftmost pixel here, for the same reason.
int32_t BrightestInRow(const TestPlanes& image, int32_t y)
{
    int32_t best = 0;
    for (int32_t x = 1; x < image.width; ++x) {
        best = image.At(0, x, y) > image.At(0, best, y) ? x : best;
    }
    return best;
}

}  // namespace

TEST(MotionBlurTest, SlantOffsetsAtThirtyDegrees)
{
    int16_t offsets[6];
    float fractions[6];
    // Each step moves by tan 30 = 0.57735, split into whole pixels and a rest: step 3 is 1.7321,
    // so offset 1 and fraction 0.7321. The fraction is what lets a slanted line mix two
    // neighbouring pixels.
    ImageResampler::SlantOffsets(30.0, 6, offsets, fractions);
    const int16_t expectedOffsets[6] = {0, 0, 1, 1, 2, 2};
    const float expectedFractions[6] = {0.0f, 0.5774f, 0.1547f, 0.7321f, 0.3094f, 0.8868f};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(offsets[i], expectedOffsets[i]) << i;
        EXPECT_NEAR(fractions[i], expectedFractions[i], 1e-4) << i;
    }
    // Steep lines run over the rows with the cotangent.
    ImageResampler::SlantOffsets(60.0, 6, offsets, fractions);
    // The cotangent of 60 equals the tangent of 30, so step 5 is again 2.8868.
    EXPECT_EQ(offsets[5], 2);
    EXPECT_NEAR(fractions[5], 0.8868f, 1e-4);
}

TEST(MotionBlurTest, RadiusZeroCopiesEverything)
{
    TestPlanes source(5, 4, 4, true);
    for (int p = 0; p < 4; ++p) {
        source.Fill(p, [p](int32_t x, int32_t y) { return uint8_t(x * 50 + y * 3 + p); });
    }
    // A length of 0.05 has to copy like zero, even at a slanted angle.
    for (double length : {0.0, 0.05}) {
        const TestPlanes out = Blurred(source, 30, length);
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(out.Plane(p), source.Plane(p));
        }
    }
}

TEST(MotionBlurTest, TheAngleChoosesRowsOrColumns)
{
    // Rows differ from each other but are flat along x; columns the other way round.
    TestPlanes stripes(16, 12, 2, true);
    stripes.Fill(0, [](int32_t, int32_t y) { return uint8_t(y % 2 ? 200 : 20); });
    stripes.Fill(1, [](int32_t, int32_t) { return uint8_t(255); });
    TestPlanes bars(16, 12, 2, true);
    bars.Fill(0, [](int32_t x, int32_t) { return uint8_t(x % 2 ? 200 : 20); });
    bars.Fill(1, [](int32_t, int32_t) { return uint8_t(255); });
    // Angles repeat every 180 degrees, so 540 is horizontal again, and those closer than 0.1 to an
    // axis snap to it. The stripes staying unchanged proves that no neighbouring row was mixed in;
    // the changed bars prove that a blur took place at all.
    for (double along : {0.0, 180.0, 0.05, 179.95, -180.0, 360.0, 540.0}) {
        EXPECT_EQ(Blurred(stripes, along, 4).Plane(0), stripes.Plane(0)) << along;
        EXPECT_NE(Blurred(bars, along, 4).Plane(0), bars.Plane(0)) << along;
    }
    // The same snapping applies around the vertical, with the two patterns in swapped roles.
    for (double down : {90.0, -90.0, 89.95, 90.05, 270.0}) {
        EXPECT_EQ(Blurred(bars, down, 4).Plane(0), bars.Plane(0)) << down;
        EXPECT_NE(Blurred(stripes, down, 4).Plane(0), stripes.Plane(0)) << down;
    }
    // 0.1 and 89.9 themselves are slanted.
    EXPECT_NE(Blurred(stripes, 0.1, 4).Plane(0), stripes.Plane(0));
}

TEST(MotionBlurTest, SlantedLinesRiseToTheRightAndMinusThirtyIsTheMirror)
{
    TestPlanes dot = Dot(41, 41, 20, 20);
    const TestPlanes rising = Blurred(dot, 30, 4);
    // Six to the right the streak runs about 3.5 higher, six to the left as much lower.
    EXPECT_EQ(BrightestInColumn(rising, 26), 16);
    // Six columns away the line has moved 6 * 0.5774 = 3.46 rows, to about 16.5 on the right and
    // 23.5 on the left. Rows count downwards, so a rising line has the smaller row on the right.
    EXPECT_EQ(BrightestInColumn(rising, 14), 23);
    EXPECT_EQ(rising.Plane(1), dot.Plane(1));

    // Adding 180 to -30 gives 150, so both angles name the same line and must agree exactly.
    const TestPlanes falling = Blurred(dot, -30, 4);
    const TestPlanes folded = Blurred(dot, 150, 4);
    EXPECT_EQ(falling.Plane(0), folded.Plane(0));
    // The -30 blur of an image is the 30 blur of its vertical mirror, mirrored back;
    // steep lines run over the rows and mirror horizontally.
    TestPlanes pattern(23, 17, 1, false);
    // The pattern has no mirror symmetry; with a symmetric one a blur leaning the wrong way could
    // pass.
    pattern.Fill(0, [](int32_t x, int32_t y) { return uint8_t((x * x * 7 + y * 31 + x * y) % 256); });
    TestPlanes upsideDown(23, 17, 1, false);
    upsideDown.Fill(0, [&](int32_t x, int32_t y) { return pattern.At(0, x, 16 - y); });
    TestPlanes sideways(23, 17, 1, false);
    sideways.Fill(0, [&](int32_t x, int32_t y) { return pattern.At(0, 22 - x, y); });
    for (double angle : {30.0, 10.0, 45.0, 60.0, 80.0}) {
        // 45 itself still runs over the columns; only steeper angles run over the rows. The mirror
        // has to match that choice, because reversing the direction a line runs in would change
        // where its fractions start.
        const bool steep = angle > 45;
        const TestPlanes direct = Blurred(pattern, -angle, 3);
        const TestPlanes viaMirror = Blurred(steep ? sideways : upsideDown, angle, 3);
        for (int32_t y = 0; y < 17; ++y) {
            for (int32_t x = 0; x < 23; ++x) {
                const uint8_t mirrored = steep ? viaMirror.At(0, 22 - x, y) : viaMirror.At(0, x, 16 - y);
                // The comparison is exact, so both directions must use the same fractions and the
                // same rounding.
                ASSERT_EQ(direct.At(0, x, y), mirrored) << angle << " " << x << "," << y;
            }
        }
    }
}

TEST(MotionBlurTest, SteepLinesLeanTheSameWay)
{
    TestPlanes dot = Dot(41, 41, 20, 20);
    const TestPlanes steep = Blurred(dot, 60, 4);
    // Six up the streak runs about 3.5 to the right.
    EXPECT_EQ(BrightestInRow(steep, 14), 23);
    EXPECT_EQ(BrightestInRow(steep, 26), 16);
}

TEST(MotionBlurTest, EveryPixelIsWrittenOnce)
{
    // A flat plane stays flat at every angle: a pixel left out or mixed twice would show.
    TestPlanes flat(37, 23, 3, false, 140);
    // 7.5 is exact in binary, so the loop meets -90, 0 and 90 precisely and covers the row and
    // column paths besides the slanted ones.
    for (double angle = -90; angle <= 90; angle += 7.5) {
        // The longest blur exceeds both image sides, so most of its reach lies beyond the ends of
        // the lines.
        for (double length : {0.5, 3.0, 40.0}) {
            const TestPlanes out = Blurred(flat, angle, length);
            for (int p = 0; p < 3; ++p) {
                ASSERT_EQ(out.Plane(p), flat.Plane(p)) << angle << " " << length;
            }
        }
    }
}

TEST(MotionBlurTest, MaskedLinesKeepTheSurroundingsOut)
{
    TestPlanes piece(40, 30, 2, true);
    const auto inside = [](int32_t x, int32_t y) { return x >= 10 && x < 30 && y >= 8 && y < 22; };
    piece.Fill(0, [&](int32_t x, int32_t y) { return uint8_t(inside(x, y) ? 200 : 0); });
    piece.Fill(1, [&](int32_t x, int32_t y) { return uint8_t(inside(x, y) ? 255 : 0); });
    for (double angle : {0.0, 30.0, 90.0, 150.0}) {
        const TestPlanes masked = Blurred(piece, angle, 5);
        const TestPlanes plain = Blurred(piece, angle, 5, false, false);
        // The check stays two pixels inside the piece's border on each side.
        for (int32_t y = 10; y < 20; ++y) {
            for (int32_t x = 12; x < 28; ++x) {
                ASSERT_EQ(masked.At(0, x, y), 200) << angle << " " << x << "," << y;
            }
        }
        // The unmasked result near the corner must be darker. Without this, a blur that did
        // nothing would pass the masked check.
        EXPECT_LT(plain.At(0, 12, 10), 200) << angle;
        EXPECT_EQ(masked.Plane(1), piece.Plane(1));
    }
}

TEST(MotionBlurTest, RefusalsWriteNothing)
{
    TestPlanes source(6, 4, 2, true, 50);
    TestPlanes destination = BlankLike(source);
    ImageResampler resampler;
    Bind(resampler, source, destination);
    // Angle and length are each given a value that is not finite; either alone must be enough for
    // a refusal.
    EXPECT_FALSE(resampler.MotionBlur(INFINITY, 4, false, true));
    EXPECT_FALSE(resampler.MotionBlur(30, NAN, false, true));
    EXPECT_EQ(resampler.GetError(), kErrorBadArgument);
    MemoryBuffer::FailAllocations(1);
    EXPECT_FALSE(resampler.MotionBlur(30, 4, false, true));
    MemoryBuffer::FailAllocations(0);
    EXPECT_EQ(resampler.GetError(), kErrorOutOfMemory);
    EXPECT_EQ(destination.Plane(0), BlankLike(source).Plane(0));

    // Slant offsets are 16-bit: a line longer than they reach is refused, not wrapped.
    TestPlanes wide(32768, 2, 1, false, 9);
    TestPlanes wideOut = BlankLike(wide);
    Bind(resampler, wide, wideOut);
    EXPECT_FALSE(resampler.MotionBlur(20, 4, false, true));
    EXPECT_EQ(resampler.GetError(), kErrorBadArgument);
    // 7 is the blank value, so the refused call wrote nothing here; the steep call below replaces
    // it with 9.
    EXPECT_EQ(wideOut.At(0, 0, 0), 7);
    EXPECT_TRUE(resampler.MotionBlur(70, 4, false, true));  // steep: lines run over the 2 rows
    EXPECT_EQ(wideOut.At(0, 100, 1), 9);
}
