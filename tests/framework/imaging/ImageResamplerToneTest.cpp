// Per-pixel piece effects: brightness/contrast, colour overlay and the
// opacity rule of composing a piece; and what every effect refuses.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EffectTestSupport.h"
#include "framework/base/MemoryBuffer.h"

using effects::Bind;
using effects::BlankLike;
using effects::TestPlanes;

namespace {

// One colour value through brightness/contrast with mid 128.
uint8_t BrightnessContrastOf(int brightness, int contrast, uint8_t value)
{
    // A single pixel in a single plane without alpha, so the result depends on nothing but the
    // three arguments. The int8_t casts below limit brightness and contrast to -128 to 127, and
    // the cases use both ends.
    TestPlanes source(1, 1, 1, false, value);
    TestPlanes destination = BlankLike(source);
    ImageResampler resampler;
    Bind(resampler, source, destination);
    EXPECT_TRUE(resampler.BrightnessContrast(int8_t(brightness), int8_t(contrast), 128));
    return destination.At(0, 0, 0);
}

}  // namespace

TEST(BrightnessContrastTest, ValuesFollowTheRoundedSteps)
{
    struct Case {
        int brightness, contrast, value, expected;
    };
    // Negative contrast pulls a value towards 128 by that percentage: 255 at -50 is 255 - 64 =
    // 191. Positive contrast c pushes it away by c / (100 - c) of its distance, kept in
    // ten-thousandths: at 10 that is 1111, so 228 gains 100 x 1111 / 10000 = 11. At 100 the
    // divisor would be 0, and the result is a plain threshold at 128.
    const Case cases[] = {
        {100, 0, 200, 255}, {-100, 0, 50, 0},    {0, -100, 0, 128},  {0, -100, 255, 128},
        {0, -50, 0, 64},    {0, -50, 255, 191},  // MulDiv(-127, 50, 100) rounds the half away from zero
        {0, 50, 100, 72},   {0, 50, 200, 255},   {0, 100, 128, 255}, {0, 100, 127, 0},
        {0, 127, 140, 255}, {20, 50, 100, 112},  // brightness first: 120, then 2 x 120 - 128
        {0, 1, 200, 201},  // stretch 101 / 10000
        {0, 10, 228, 239},  // stretch 1111
        {0, 75, 130, 136},  // stretch 30000
        {0, 99, 129, 228},  // stretch 990000 (through single precision)
        {0, -128, 10, 161}, {-128, 0, 255, 127}, {0, 0, 77, 77},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BrightnessContrastOf(c.brightness, c.contrast, uint8_t(c.value)), c.expected)
            << c.brightness << " " << c.contrast << " " << c.value;
    }
}

TEST(BrightnessContrastTest, AlphaIsCopiedAndAFourPlaneColourSourceIsAllColour)
{
    TestPlanes rgba(5, 3, 4, true);
    for (int p = 0; p < 4; ++p) {
        // The largest value is 120 + 40 + 2 = 162 in the alpha plane and 122 in a colour plane, so
        // adding 50 never reaches the clamp and every plane stays distinct.
        rgba.Fill(p, [p](int32_t x, int32_t y) { return uint8_t(40 * p + 10 * x + y); });
    }
    TestPlanes out = BlankLike(rgba);
    ImageResampler resampler;
    Bind(resampler, rgba, out);
    ASSERT_TRUE(resampler.BrightnessContrast(50, 0, 128));
    EXPECT_EQ(out.Plane(3), rgba.Plane(3));
    EXPECT_EQ(out.At(2, 1, 1), 80 + 10 + 1 + 50);
    EXPECT_TRUE(out.GuardsIntact());

    // Same plane count as before but no alpha flag. The flag, not the count, decides whether the
    // fourth plane is copied or changed: here it goes from 30 to 80.
    TestPlanes cmyk(5, 3, 4, false, 30);
    TestPlanes cmykOut = BlankLike(cmyk);
    Bind(resampler, cmyk, cmykOut);
    ASSERT_TRUE(resampler.BrightnessContrast(50, 0, 128));
    EXPECT_EQ(cmykOut.Plane(3), std::vector<uint8_t>(15, 80));
}

TEST(ColorOverlayTest, MixesEachColourPlaneWithItsByte)
{
    struct Case {
        uint8_t opacity, colour, value, expected;
    };
    // The values fit (value x (255 - opacity) + colour x opacity) >> 8: with opacity 100, (250 x
    // 155 + 10 x 100) >> 8 = 155. The weights add up to 255 while the shift divides by 256, so
    // opacity 0 turns 255 into 254. Opacity 255 yields the colour itself, where the formula would
    // give 89 for 90.
    const Case cases[] = {
        {255, 90, 200, 90}, {128, 255, 0, 127}, {0, 0, 255, 254}, {0, 0, 0, 0}, {100, 10, 250, 155},
    };
    for (const Case& c : cases) {
        TestPlanes source(2, 2, 2, true, c.value);
        // Alpha differs between the two columns while one expected colour holds for both, so the
        // overlay must not depend on the pixel's alpha.
        source.Fill(1, [](int32_t x, int32_t) { return uint8_t(x ? 255 : 9); });
        TestPlanes destination = BlankLike(source);
        ImageResampler resampler;
        Bind(resampler, source, destination);
        // One colour byte is enough here because the second plane is alpha. The array needs one
        // byte for each colour plane.
        ASSERT_TRUE(resampler.ColorOverlay(&c.colour, c.opacity));
        EXPECT_EQ(destination.Plane(0), std::vector<uint8_t>(4, c.expected)) << int(c.opacity);
        EXPECT_EQ(destination.Plane(1), source.Plane(1));
    }

    // Without the alpha flag every plane is a colour plane.
    TestPlanes cmyk(3, 2, 4, false, 100);
    TestPlanes out = BlankLike(cmyk);
    const uint8_t colour[4] = {1, 2, 3, 4};
    ImageResampler resampler;
    Bind(resampler, cmyk, out);
    ASSERT_TRUE(resampler.ColorOverlay(colour, 255));
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(out.Plane(p), std::vector<uint8_t>(6, colour[p]));
    }
    EXPECT_TRUE(out.GuardsIntact());
    EXPECT_FALSE(resampler.ColorOverlay(nullptr, 255));
    EXPECT_EQ(resampler.GetError(), kErrorBadArgument);
}

TEST(CompositeWithOpacityTest, ColoursMixByThePieceAlphaAndOpacityLowersOnlyAlpha)
{
    struct Case {
        uint8_t opacity;
        bool accumulate;
        uint8_t outColour, outAlpha, pieceColour, pieceAlpha;
        uint8_t expectedColour, expectedAlpha;
    };
    // Two screened alphas give a + b - (a x b >> 8): 200 + 100 - 78 = 222. Opacity 128 first
    // halves the piece's 100 to 50, giving 200 + 50 - 39 = 211. The colour still mixes by the full
    // 100, so it is 110 in both. Without accumulate, alpha becomes 255 only at full opacity and
    // over a pixel that already has some alpha.
    const Case cases[] = {
        // Over nothing the piece lands as it is, its alpha weakened by the opacity.
        {255, false, 9, 0, 50, 100, 50, 100},
        {255, true, 9, 0, 50, 100, 50, 100},
        {128, true, 9, 0, 50, 255, 50, 127},
        {128, false, 9, 0, 50, 255, 50, 127},
        // Over another piece: solid, screen, screen with opacity. -10000 >> 8 is -40.
        {255, false, 150, 200, 50, 100, 110, 255},
        {255, true, 150, 200, 50, 100, 110, 222},
        {128, true, 150, 200, 50, 100, 110, 211},
        {128, false, 150, 200, 50, 100, 110, 211},
        // A pixel outside the piece is left alone.
        {255, false, 150, 200, 50, 0, 150, 200},
    };
    for (const Case& c : cases) {
        TestPlanes piece(2, 1, 2, true);
        piece.Fill(0, [&](int32_t, int32_t) { return c.pieceColour; });
        piece.Fill(1, [&](int32_t, int32_t) { return c.pieceAlpha; });
        TestPlanes out(2, 1, 2, true);
        out.Fill(0, [&](int32_t, int32_t) { return c.outColour; });
        out.Fill(1, [&](int32_t, int32_t) { return c.outAlpha; });
        ImageResampler resampler;
        Bind(resampler, piece, out);
        ASSERT_TRUE(resampler.CompositeWithOpacity(c.opacity, c.accumulate));
        EXPECT_EQ(out.At(0, 1, 0), c.expectedColour) << int(c.opacity) << " " << c.accumulate;
        EXPECT_EQ(out.At(1, 1, 0), c.expectedAlpha) << int(c.opacity) << " " << c.accumulate;
        EXPECT_TRUE(out.GuardsIntact());
    }

    // The rule needs the piece's alpha to mix by, so planes without one are refused even though
    // both sides match.
    TestPlanes noAlpha(2, 2, 3, false);
    TestPlanes out = BlankLike(noAlpha);
    ImageResampler resampler;
    Bind(resampler, noAlpha, out);
    EXPECT_FALSE(resampler.CompositeWithOpacity(255, true));
    EXPECT_EQ(resampler.GetError(), kErrorBadArgument);
}

// Every effect refuses sides that differ, and writes nothing then.
TEST(PieceEffectsTest, MismatchedSidesAreRefusedUntouched)
{
    const uint8_t colour[5] = {1, 2, 3, 4, 5};
    // Each entry wraps one effect with fixed arguments, so the same loop can run them all. The
    // lambdas that take colour hold it by reference, so the array has to outlive this table.
    const std::pair<std::string, std::function<bool(ImageResampler&)>> effects[] = {
        {"brightness", [](ImageResampler& r) { return r.BrightnessContrast(10, 10, 128); }},
        {"overlay", [&](ImageResampler& r) { return r.ColorOverlay(colour, 100); }},
        {"opacity", [](ImageResampler& r) { return r.CompositeWithOpacity(100, true); }},
        {"motion", [](ImageResampler& r) { return r.MotionBlur(30, 5, false, true); }},
        {"gaussian", [](ImageResampler& r) { return r.GaussianBlur(5, false, true); }},
        {"hsl", [](ImageResampler& r) { return r.HueSaturationLightness(10, 10, 10, 1); }},
        {"bevel", [&](ImageResampler& r) { return r.Bevel(2, 3, 0, -0.5f, 0.8f, 0.5f, colour, 191, colour, 191); }},
    };
    TestPlanes source(6, 5, 4, true, 100);
    // Each shape differs from the source in one respect: the height, the width, or the planes with
    // their alpha flag.
    const TestPlanes shapes[] = {TestPlanes(6, 4, 4, true), TestPlanes(5, 5, 4, true), TestPlanes(6, 5, 3, false)};
    for (const auto& [name, run] : effects) {
        for (const TestPlanes& shape : shapes) {
            // The effect gets a copy, and shape keeps the original bytes to compare with
            // afterwards. A new resampler for each run ensures that the error code comes from this
            // effect and not from the one before.
            TestPlanes destination = shape;
            ImageResampler resampler;
            Bind(resampler, source, destination);
            EXPECT_FALSE(run(resampler)) << name;
            EXPECT_EQ(resampler.GetError(), kErrorBadArgument) << name;
            for (int p = 0; p < destination.count; ++p) {
                EXPECT_EQ(destination.Plane(p), shape.Plane(p)) << name;
            }
        }
    }
}

// A piece's outline is its alpha: no effect moves it, in any plane layout.
TEST(PieceEffectsTest, TheOutlineNeverChanges)
{
    const uint8_t colour[5] = {200, 10, 90, 255, 0};
    const std::pair<std::string, std::function<bool(ImageResampler&)>> effects[] = {
        {"brightness", [](ImageResampler& r) { return r.BrightnessContrast(-40, 70, 128); }},
        {"overlay", [&](ImageResampler& r) { return r.ColorOverlay(colour, 200); }},
        {"motion", [](ImageResampler& r) { return r.MotionBlur(-60, 9, false, true); }},
        {"gaussian", [](ImageResampler& r) { return r.GaussianBlur(6, false, true); }},
        {"bevel", [&](ImageResampler& r) { return r.Bevel(9, 40, 3, -0.5f, 0.8f, 0.5f, colour, 191, colour, 191); }},
    };
    for (int count : {2, 4, 5}) {
        TestPlanes source(21, 17, count, true);
        for (int p = 0; p < count; ++p) {
            source.Fill(p, [p](int32_t x, int32_t y) { return uint8_t((x * 29 + y * 13 + p * 71) % 256); });
        }
        // Replaces the pattern in the last plane, the alpha: a solid block at x 4 to 14 from row 3
        // down, and low values equal to x around it. Effects thus meet full, partial and zero
        // alpha.
        source.Fill(count - 1, [](int32_t x, int32_t y) { return uint8_t(x > 3 && x < 15 && y > 2 ? 255 : x); });
        for (const auto& [name, run] : effects) {
            TestPlanes destination = BlankLike(source);
            ImageResampler resampler;
            Bind(resampler, source, destination);
            ASSERT_TRUE(run(resampler)) << name << " " << count;
            EXPECT_EQ(destination.Plane(count - 1), source.Plane(count - 1)) << name << " " << count;
            // Guards against a hollow pass: an effect that merely copied the source would keep the
            // outline too.
            EXPECT_NE(destination.Plane(0), source.Plane(0)) << name << " " << count;
            EXPECT_TRUE(destination.GuardsIntact()) << name << " " << count;
        }
    }
}

TEST(PieceEffectsTest, EngineSidesBeyondSixteenBitsAreRefusedNotCut)
{
    uint8_t byte = 0;
    uint8_t* planes[PlaneSet::kMaxPlanes] = {&byte};
    ImageResampler resampler;
    // Cut to 16 bits, 65536 would become 0 and -1 would become 65535. The stride of 70000 is wide
    // enough for the row, which leaves the side itself as the reason for refusal.
    EXPECT_FALSE(resampler.SetSource(planes, 70000, 1, 0, int32_t(65536), int32_t(1)));
    EXPECT_EQ(resampler.GetError(), kErrorBadArgument);
    EXPECT_FALSE(resampler.SetDestination(planes, 1, 1, 0, int32_t(1), int32_t(-1)));
    // 65535 is the largest side that fits. One byte stands behind the description, so setting it
    // must not read pixels.
    EXPECT_TRUE(resampler.SetSource(planes, 70000, 1, 0, int32_t(65535), int32_t(1)));
    EXPECT_EQ(resampler.GetSource().width, 65535);
}
