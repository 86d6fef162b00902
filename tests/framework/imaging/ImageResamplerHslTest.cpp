// Hue, saturation and lightness of RGB pieces.
#include <gtest/gtest.h>

#include <array>

#include "EffectTestSupport.h"

using effects::Bind;
using effects::BlankLike;
using effects::TestPlanes;

namespace {

using Rgb = std::array<int, 3>;

// Runs one colour through the adjustment as a single pixel with an alpha of 200, which has to
// arrive unchanged whatever the settings. Lightness is applied before saturation unless the caller
// passes 0.
Rgb Adjusted(int hue, int saturation, int lightness, Rgb colour, uint8_t lightnessFirst = 1)
{
    TestPlanes source(1, 1, 4, true, 200);
    for (int p = 0; p < 3; ++p) {
        source.At(p, 0, 0) = uint8_t(colour[size_t(p)]);
    }
    TestPlanes destination = BlankLike(source);
    ImageResampler resampler;
    Bind(resampler, source, destination);
    EXPECT_TRUE(
        resampler.HueSaturationLightness(int16_t(hue), int16_t(saturation), int16_t(lightness), lightnessFirst));
    EXPECT_EQ(destination.At(3, 0, 0), 200);
    return {destination.At(0, 0, 0), destination.At(1, 0, 0), destination.At(2, 0, 0)};
}

}  // namespace

TEST(HueSaturationLightnessTest, ColoursTurnAroundTheWheel)
{
    struct Case {
        int hue, saturation, lightness;
        Rgb in, out;
    };
    // Raising the saturation divides it by what is left of the range: 0.2 / (1 - 0.5) = 0.4, which
    // spreads 150 and 100 to 175 and 75. A grey thus stays grey at 60, since 0 / 0.4 is 0. At 100
    // the divisor would be zero, so the saturation is set to 1 instead, and even a grey turns red.
    // Half values such as 127.5 are cut to 127.
    const Case cases[] = {
        {180, 0, 0, {255, 0, 0}, {0, 255, 255}},     {-180, 0, 0, {255, 0, 0}, {0, 255, 255}},
        {120, 0, 0, {255, 0, 0}, {0, 255, 0}},       {-120, 0, 0, {255, 0, 0}, {0, 0, 255}},
        {0, 100, 0, {100, 100, 100}, {200, 0, 0}},  // a grey's saturation becomes 1 at hue 0
        {0, -100, 0, {255, 0, 0}, {127, 127, 127}},  {77, 60, 0, {90, 90, 90}, {90, 90, 90}},
        {0, 0, 100, {12, 200, 90}, {255, 255, 255}}, {0, 0, -100, {12, 200, 90}, {0, 0, 0}},
        {30, 0, 0, {255, 0, 0}, {255, 127, 0}},      {0, 50, 0, {150, 100, 100}, {175, 75, 75}},  // S 0.2 becomes 0.4
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Adjusted(c.hue, c.saturation, c.lightness, c.in), c.out)
            << c.hue << " " << c.saturation << " " << c.lightness;
    }
}

TEST(HueSaturationLightnessTest, LightnessStepRoundsHalvesUp)
{
    uint8_t r = 0, g = 128, b = 255;
    // A positive step moves each channel toward 255 by that share of the remaining distance: 0
    // gains 127.5, rounded to 128, and 255 has nothing left to gain.
    ImageResampler::LightnessStep(&r, &g, &b, 50);
    EXPECT_EQ((Rgb{r, g, b}), (Rgb{128, 192, 255}));  // MulDiv(127, 50, 100) = 64
    // A negative step takes away a share of the channel itself, so 192 loses 96. The rounding
    // applies to the amount removed: 255 loses 128, not 127.
    ImageResampler::LightnessStep(&r, &g, &b, -50);
    EXPECT_EQ((Rgb{r, g, b}), (Rgb{64, 96, 127}));  // 255 - 127.5 rounds to 127
    ImageResampler::LightnessStep(&r, &g, &b, 0);
    EXPECT_EQ((Rgb{r, g, b}), (Rgb{64, 96, 127}));
}

TEST(HueSaturationLightnessTest, ConversionsWrapOnceAndTiesGoToTheLaterChannel)
{
    // Both conversions pass lightness before saturation, which is easy to swap unnoticed as all
    // three are doubles.
    double h, l, s;
    ImageResampler::RgbToHsl(255, 0, 255, h, l, s);
    EXPECT_DOUBLE_EQ(h, 300.0);  // red and blue tie: blue's formula
    EXPECT_DOUBLE_EQ(l, 0.5);
    EXPECT_DOUBLE_EQ(s, 1.0);
    // With equal channels there is no spread to divide by, so hue and saturation must come back as
    // plain zeros.
    ImageResampler::RgbToHsl(40, 40, 40, h, l, s);
    EXPECT_EQ(h, 0.0);
    EXPECT_EQ(s, 0.0);
    EXPECT_DOUBLE_EQ(ImageResampler::HueToChannel(0.2, 0.8, 360.0), 0.2);
    // 390 wraps to 30, halfway up the 60-degree ramp: 0.2 + 0.6 * 30 / 60 = 0.5. The -330 below
    // wraps to the same place from the other side.
    EXPECT_DOUBLE_EQ(ImageResampler::HueToChannel(0.2, 0.8, 390.0), 0.5);
    EXPECT_DOUBLE_EQ(ImageResampler::HueToChannel(0.2, 0.8, -330.0), 0.5);
    uint8_t r, g, b;
    ImageResampler::HslToRgb(480.0, 0.5, 1.0, r, g, b);  // 120 after one wrap
    EXPECT_EQ((Rgb{r, g, b}), (Rgb{0, 255, 0}));
    // A negative saturation gives the grey of that lightness, as zero would: 0.5 * 255 is cut to
    // 127.
    ImageResampler::HslToRgb(10.0, 0.5, -0.5, r, g, b);
    EXPECT_EQ((Rgb{r, g, b}), (Rgb{127, 127, 127}));
}

TEST(HueSaturationLightnessTest, ZeroValuesCopyAndLightnessOrderMatters)
{
    TestPlanes source(4, 3, 4, true);
    for (int p = 0; p < 4; ++p) {
        source.Fill(p, [p](int32_t x, int32_t y) { return uint8_t(x * 60 + y * 17 + p * 5); });
    }
    TestPlanes destination = BlankLike(source);
    ImageResampler resampler;
    Bind(resampler, source, destination);
    // With nothing to adjust the planes must match exactly, which a trip through HSL and back
    // could spoil by its truncation.
    ASSERT_TRUE(resampler.HueSaturationLightness(0, 0, 0, 1));
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(destination.Plane(p), source.Plane(p));
    }
    EXPECT_TRUE(destination.GuardsIntact());

    // Lightness first makes a lighter grey that saturation then colours; last, it lightens the red.
    EXPECT_EQ(Adjusted(0, 100, 50, {100, 100, 100}, 1), (Rgb{255, 101, 101}));
    // Lightness last: the grey first becomes 200, 0, 0, then gains 28, 128 and 128. Lightness
    // first turns 100 into 178, and full saturation spreads that to 255 and 2 * 178 - 255 = 101.
    EXPECT_EQ(Adjusted(0, 100, 50, {100, 100, 100}, 0), (Rgb{228, 128, 128}));
}

TEST(HueSaturationLightnessTest, OtherPlaneLayoutsAndRangesAreRefused)
{
    struct Case {
        int count;
        bool alpha;
        int hue, saturation, lightness;
    };
    // The count includes the alpha plane. The first three rows have the wrong layout with a valid
    // hue. The others lie one step outside the limits of 180 for hue and 100 for saturation and
    // lightness.
    const Case cases[] = {
        {4, false, 10, 0, 0},   {5, true, 10, 0, 0},   {2, true, 10, 0, 0},    {3, false, 181, 0, 0},
        {3, false, 0, -101, 0}, {3, false, 0, 0, 101}, {3, false, -181, 0, 0},
    };
    for (const Case& c : cases) {
        TestPlanes source(3, 2, c.count, c.alpha, 90);
        TestPlanes destination = BlankLike(source);
        ImageResampler resampler;
        Bind(resampler, source, destination);
        EXPECT_FALSE(resampler.HueSaturationLightness(int16_t(c.hue), int16_t(c.saturation), int16_t(c.lightness), 1));
        EXPECT_EQ(resampler.GetError(), kErrorBadArgument);
        // A refused call must not have written anything, so the plane still equals a fresh blank
        // one.
        EXPECT_EQ(destination.Plane(0), BlankLike(source).Plane(0));
    }
}
