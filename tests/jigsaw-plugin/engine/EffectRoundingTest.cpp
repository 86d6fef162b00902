// The piece effects' arithmetic where one step of rounding or one boundary
// shows: the Gaussian line filter's margins, the motion blur's branch at
// the edges of the vertical band, the bevel's blend, AverageToGrey and the
// contrast's stretch factor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/base/MemoryBuffer.h"
#include "framework/imaging/EffectTestSupport.h"
#include "framework/imaging/RecursiveGaussianState.h"

using effects::Bind;
using effects::BlankLike;
using effects::TestPlanes;

namespace {

// The recursive pass step by step as the filter is defined: the line with
// floor(E / 2) samples of margin before it and the rest after it, a causal
// pass forwards, then backwards, clamped.
std::vector<double> DefinedPass(const RecursiveGaussianState& s, const std::vector<double>& line)
{
    const size_t n = line.size();
    const size_t e = size_t(std::trunc(7.0 * s.sigma));
    const size_t left = e / 2;
    std::vector<double> g(n + e);
    for (size_t i = 0; i < g.size(); ++i) {
        const size_t k = i < left ? 0 : std::min(i - left, n - 1);
        const bool outside = i < left || i >= left + n;
        g[i] = outside && s.fillOutside ? double(s.fillValue) : line[k];
    }
    const double b = s.gain;
    const double a1 = s.feedback1;
    const double a2 = s.feedback2;
    const double a3 = s.feedback3;
    const auto causal = [&](auto at) {
        const size_t p = g.size();
        at(0) = (b + a1 + a2 + a3) * at(0);
        at(1) = b * at(1) + (a1 + a2 + a3) * at(0);
        at(2) = b * at(2) + a1 * at(1) + (a2 + a3) * at(0);
        for (size_t i = 3; i < p; ++i) {
            at(i) = b * at(i) + a1 * at(i - 1) + a2 * at(i - 2) + a3 * at(i - 3);
        }
    };
    causal([&](size_t i) -> double& { return g[i]; });
    causal([&](size_t i) -> double& { return g[g.size() - 1 - i]; });
    std::vector<double> out(n);
    for (size_t k = 0; k < n; ++k) {
        out[k] = std::clamp(g[left + k], 0.0, 255.0);
    }
    return out;
}

TestPlanes MotionBlurred(TestPlanes& source, double angle)
{
    TestPlanes destination = BlankLike(source);
    ImageResampler resampler;
    Bind(resampler, source, destination);
    EXPECT_TRUE(resampler.MotionBlur(angle, 4, false, true)) << angle;
    return destination;
}

}  // namespace

// An odd margin puts its larger half after the line.
TEST(EffectRoundingTest, TheGaussianMarginsSplitWithTheLargerHalfAfterTheLine)
{
    const std::vector<double> line = {10, 250, 30, 200, 90, 0, 170, 60, 255, 120, 40};
    for (double sigma : {2.0, 2.5, 3.0}) {  // margins 14, 17, 21
        for (uint8_t fill : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "sigma " << sigma << (fill ? ", filled" : ", ends repeated"));
            MemoryBuffer extension;
            RecursiveGaussianState state;
            RecursiveGaussianCoefficients(sigma, state, &extension, fill, 180);
            ASSERT_EQ(state.useKernel, 0);
            const std::vector<double> expected = DefinedPass(state, line);
            std::vector<double> filtered = line;
            state.count = uint16_t(filtered.size());
            state.line = filtered.data();
            RecursiveGaussianPass(state);
            for (size_t k = 0; k < line.size(); ++k) {
                EXPECT_NEAR(filtered[k], expected[k], 1e-9) << k;
            }
        }
    }
}

// The vertical band is open: 89.9 and 90.1 themselves blur along slanted
// lines, as 179.9 does beside the horizontal one.
TEST(EffectRoundingTest, TheMotionBlursBandsExcludeTheirEdges)
{
    TestPlanes bars(16, 40, 2, true);
    bars.Fill(0, [](int32_t x, int32_t) { return uint8_t(x % 2 ? 200 : 20); });
    bars.Fill(1, [](int32_t, int32_t) { return uint8_t(255); });
    TestPlanes stripes(40, 16, 2, true);
    stripes.Fill(0, [](int32_t, int32_t y) { return uint8_t(y % 2 ? 200 : 20); });
    stripes.Fill(1, [](int32_t, int32_t) { return uint8_t(255); });
    EXPECT_EQ(MotionBlurred(bars, 89.95).Plane(0), bars.Plane(0)) << "columns only";
    EXPECT_NE(MotionBlurred(bars, 89.9).Plane(0), bars.Plane(0));
    EXPECT_NE(MotionBlurred(bars, 90.1).Plane(0), bars.Plane(0));
    EXPECT_EQ(MotionBlurred(stripes, 179.95).Plane(0), stripes.Plane(0)) << "rows only";
    EXPECT_NE(MotionBlurred(stripes, 179.9).Plane(0), stripes.Plane(0));
}

// A slope of one height unit at depth 100 gives highlight 69 (rising) or
// shadow 191 (falling); the blend moves the pixel towards the colour by
// amount x difference / 256, rounded down, also when it moves down.
TEST(EffectRoundingTest, TheBevelsBlendRoundsDown)
{
    struct Case {
        bool rising;
        uint8_t pixel;
        uint8_t colour;  // highlight or shadow
        uint8_t out;
    } cases[] = {
        {true, 0, 255, 68},  // 0 + floor(69 x 255 / 256)
        {true, 255, 0, 186},  // 255 + floor(-69 x 255 / 256)
        {false, 255, 0, 64},  // 255 + floor(-191 x 255 / 256)
        {false, 0, 255, 190},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.rising ? "highlight " : "shadow ") << int(c.colour) << " on "
                                        << int(c.pixel));
        TestPlanes piece(20, 5, 4, true, c.pixel);
        piece.Fill(3, [&](int32_t x, int32_t) { return uint8_t(c.rising ? 10 + x : 200 - x); });
        TestPlanes out = BlankLike(piece);
        ImageResampler resampler;
        Bind(resampler, piece, out);
        const uint8_t colour[3] = {c.colour, c.colour, c.colour};
        const uint8_t other[3] = {uint8_t(255 - c.colour), uint8_t(255 - c.colour), uint8_t(255 - c.colour)};
        ASSERT_TRUE(resampler.Bevel(0, 100, 0, -0.468293f, 0.749269f, 0.468293f, c.rising ? colour : other, 191,
                                    c.rising ? other : colour, 191));
        EXPECT_EQ(out.At(1, 5, 2), c.out);
    }
}

// Grey is the truncated mean; a stretch factor of 752.69 counts as 752.
TEST(EffectRoundingTest, GreyAndContrastTruncate)
{
    TestPlanes rgb(3, 1, 3, false);
    const uint8_t pixels[3][3] = {{0, 0, 2}, {0, 1, 1}, {10, 20, 31}};
    for (int32_t x = 0; x < 3; ++x) {
        for (int p = 0; p < 3; ++p) {
            rgb.At(p, x, 0) = pixels[x][p];
        }
    }
    ImageResampler grey;
    uint8_t* planes[5];
    rgb.Pointers(planes);
    ASSERT_TRUE(grey.SetSource(planes, rgb.stride, 3, 0, 3, 1));
    ASSERT_TRUE(grey.AverageToGrey());
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(rgb.Plane(p), (std::vector<uint8_t>{0, 0, 20})) << p;
    }

    // c = 7: v + MulDiv(v - 128, 752, 10000); 753 would give 250 and 6.
    TestPlanes tones(2, 1, 1, false);
    tones.At(0, 0, 0) = 241;
    tones.At(0, 1, 0) = 15;
    TestPlanes out = BlankLike(tones);
    ImageResampler contrast;
    Bind(contrast, tones, out);
    ASSERT_TRUE(contrast.BrightnessContrast(0, 7, 128));
    EXPECT_EQ(out.Plane(0), (std::vector<uint8_t>{249, 7}));
}
