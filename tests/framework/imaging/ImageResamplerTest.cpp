/*
 * Runs ImageResampler over small hand-filled planes and compares the bytes it writes with values
 * worked out in advance: scaling, tiling, convolution, progress reports, cancelling and refused
 * input. A test describes the source and the destination first, then calls an operation and reads
 * the result straight from the destination's own memory, because the resampler writes into caller
 * buffers. Those buffers must therefore outlive the call. After a false return, GetError tells the
 * cases apart: a code for refused input, 0 for a cancelled run.
 */
#include "framework/imaging/ImageResampler.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "support/RecordingSink.h"

namespace {

// A single plane of caller memory.
struct Plane {
    // Rows are packed without padding, so the width doubles as the stride that Describe passes on.
    // At and Row do no range check; callers keep x and y inside the plane.
    Plane(int32_t w, int32_t h, uint8_t value = 0) : width(w), height(h), bytes(size_t(w) * h, value) {}
    uint8_t At(int x, int y) const { return bytes[size_t(y) * width + x]; }
    std::vector<uint8_t> Row(int y) const
    {
        return std::vector<uint8_t>(bytes.begin() + y * width, bytes.begin() + (y + 1) * width);
    }
    int32_t width;
    int32_t height;
    std::vector<uint8_t> bytes;
};

// Returns void because ASSERT_TRUE needs it. A failed assertion leaves only this function, and the
// calling test runs on. The resampler gets raw pointers into both vectors, so call this again
// after replacing a plane's bytes.
void Describe(ImageResampler& resampler, Plane& source, Plane& destination)
{
    ASSERT_TRUE(resampler.SetSourcePlanes(source.bytes.data(), source.width, 1, 0, uint16_t(source.width),
                                          uint16_t(source.height)));
    ASSERT_TRUE(resampler.SetDestinationPlanes(destination.bytes.data(), destination.width, 1, 0,
                                               uint16_t(destination.width), uint16_t(destination.height)));
}

}  // namespace

TEST(ImageResamplerTest, AreaWeightsOnOneRow)
{
    struct Case {
        std::vector<uint8_t> source;
        std::vector<uint8_t> expected;
    };
    // Enlarging 2 pixels to 5 steps 0.4 source pixels at a time: 0.4 x 255 = 102, 0.8 x 255 = 204,
    // then the last pixel holds. Shrinking 4 to 3 gives each result 4/3 source pixels: the first
    // is (1 x 0 + 1/3 x 255) / (4/3) = 63.75, cut to 63. Equal sizes copy.
    const Case cases[] = {
        {{0, 255}, {0, 102, 204, 255, 255}},
        {{0, 255, 0, 255}, {63, 127, 191}},
        {{10, 20, 30}, {10, 20, 30}},
    };
    for (const Case& c : cases) {
        Plane source(int32_t(c.source.size()), 1);
        source.bytes = c.source;
        Plane destination(int32_t(c.expected.size()), 1);
        ImageResampler resampler;
        Describe(resampler, source, destination);
        ASSERT_TRUE(resampler.ResampleArea(false));
        EXPECT_EQ(destination.bytes, c.expected);
    }
}

TEST(ImageResamplerTest, KeepAspectFillsBorder)
{
    // 200 x 100 fitted into 100 x 100 becomes 100 x 50, centred on rows 25 to 74. The rows tested
    // are the first and last of each band, where an off-by-one would show. The initial 1 in the
    // destination proves that the border is really written.
    Plane source(200, 100, 90);
    Plane destination(100, 100, 1);
    ImageResampler resampler;
    resampler.SetFillValue(7);
    Describe(resampler, source, destination);
    ASSERT_TRUE(resampler.ResampleArea(true));
    for (int y : {0, 24, 75, 99}) {
        EXPECT_EQ(destination.Row(y), std::vector<uint8_t>(100, 7)) << y;
    }
    for (int y : {25, 74}) {
        EXPECT_EQ(destination.Row(y), std::vector<uint8_t>(100, 90)) << y;
    }

    Plane narrow(100, 200, 90);
    Plane box(100, 100, 1);
    Describe(resampler, narrow, box);
    ASSERT_TRUE(resampler.Resize(true));  // box path: 50 x 100 centred
    EXPECT_EQ(box.At(24, 50), 7);
    EXPECT_EQ(box.At(25, 50), 90);
    EXPECT_EQ(box.At(74, 0), 90);
    EXPECT_EQ(box.At(75, 99), 7);
}

TEST(ImageResamplerTest, ResizeShrinksByBoxMeans)
{
    // Halving both sides makes each result the mean of a 2 x 2 block, with the fraction cut off as
    // in sum / 4. The pattern varies along both axes, so a swapped or shifted block gives other
    // values.
    Plane source(100, 100);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            source.bytes[size_t(y) * 100 + x] = uint8_t((x * 7 + y * 13) % 256);
        }
    }
    Plane destination(50, 50);
    ImageResampler resampler;
    Describe(resampler, source, destination);
    ASSERT_TRUE(resampler.Resize(false));
    for (int y = 0; y < 50; y += 7) {
        for (int x = 0; x < 50; x += 3) {
            const int sum = source.At(2 * x, 2 * y) + source.At(2 * x + 1, 2 * y) + source.At(2 * x, 2 * y + 1) +
                            source.At(2 * x + 1, 2 * y + 1);
            EXPECT_EQ(destination.At(x, y), sum / 4) << x << "," << y;
        }
    }

    Plane one(1, 1, 77);
    Plane three(3, 3);
    Describe(resampler, one, three);
    ASSERT_TRUE(resampler.Resize(false));  // enlarging: the area path
    EXPECT_EQ(three.bytes, std::vector<uint8_t>(9, 77));
}

TEST(ImageResamplerTest, ResizeBoundsCellsAndSamples)
{
    ImageResampler resampler;
    Plane tiny(1, 1, 5);
    uint8_t* planes[PlaneSet::kMaxPlanes] = {tiny.bytes.data()};
    // The source is never read when the reduction is refused.
    ASSERT_TRUE(resampler.SetSource(planes, 10000, 1, 0, 10000, 10000));
    ASSERT_TRUE(resampler.SetDestinationPlanes(tiny.bytes.data(), 1, 1, 0, 1, 1));
    EXPECT_FALSE(resampler.Resize(false));
    EXPECT_EQ(resampler.GetError(), kErrorBadArgument);

    // 2500 x 2500 to one pixel: sampled every 79th row and column.
    Plane large(2500, 2500, 0);
    // Only the sampled positions hold 200: 0, 79, ... 2449, which is 32 per axis and 1024 in all.
    // A single read of another pixel would bring in a 0 and pull the truncated mean below 200.
    for (int y = 0; y < 2500; y += 79) {
        for (int x = 0; x < 2500; x += 79) {
            large.bytes[size_t(y) * 2500 + x] = 200;
        }
    }
    Plane out(1, 1);
    Describe(resampler, large, out);
    ASSERT_TRUE(resampler.Resize(false));
    EXPECT_EQ(out.At(0, 0), 200);
}

TEST(ImageResamplerTest, TileRepeatsAndReportsProgress)
{
    Plane source(2, 2);
    source.bytes = {1, 2, 3, 4};
    Plane destination(5, 3);
    ImageResampler resampler;
    RecordingSink sink;
    resampler.SetProgressSink(&sink);
    Describe(resampler, source, destination);
    ASSERT_TRUE(resampler.Tile());
    EXPECT_EQ(destination.bytes, (std::vector<uint8_t>{1, 2, 1, 2, 1, 3, 4, 3, 4, 3, 1, 2, 1, 2, 1}));
    // The percentages are those of 0, 1, 2 and 3 finished rows out of 3, rounded down, and 100
    // comes twice at the end.
    EXPECT_EQ(sink.reports, (std::vector<int>{0, 33, 66, 100, 100}));
}

TEST(ImageResamplerTest, CancelStopsWithoutErrorCode)
{
    Plane source(4, 4, 10);
    Plane destination(9, 9, 0);
    for (int which = 0; which < 2; ++which) {
        ImageResampler resampler;
        RecordingSink sink;
        // The third report cancels. Exactly three reports show that the work stops there, and
        // error 0 lets a caller tell a cancelled run from a failed one.
        sink.cancelAt = 3;
        resampler.SetProgressSink(&sink);
        Describe(resampler, source, destination);
        EXPECT_FALSE(which == 0 ? resampler.Tile() : resampler.ResampleArea(false));
        EXPECT_EQ(resampler.GetError(), 0);
        EXPECT_EQ(sink.reports.size(), 3u);
    }
}

TEST(ImageResamplerTest, ConvolveNormalisesByRemainingWeights)
{
    Plane flat(6, 5, 120);
    Plane sharpened(6, 5);
    ImageResampler resampler;
    Describe(resampler, flat, sharpened);
    ASSERT_TRUE(resampler.Sharpen(true));
    // A flat image stays flat up to its edges only if each sum is divided by the weights that fall
    // inside the image: 28 in the middle, 35 in a corner.
    EXPECT_EQ(sharpened.bytes, flat.bytes);

    Plane spot(3, 3, 0);
    spot.bytes[4] = 100;
    // The assignment is done before Describe runs, so the resampler receives the new 3 x 3 buffer
    // and not the old one.
    Describe(resampler, spot, sharpened = Plane(3, 3));
    ASSERT_TRUE(resampler.Sharpen(true));
    EXPECT_EQ(sharpened.At(1, 1), 100 * 40 / 28);
    // Corner: weights 40, -2, -2, -1 remain; only the centre pixel is non-zero.
    EXPECT_EQ(sharpened.At(0, 0), 0);
    spot.bytes = {0, 0, 0, 50, 0, 0, 0, 0, 0};
    const int16_t zeroSum[3] = {1, -2, 1};  // 3 wide, 1 high
    Describe(resampler, spot, sharpened);
    // The size argument packs the kernel width in the low 16 bits and its height in the high 16
    // bits.
    ASSERT_TRUE(resampler.Convolve(zeroSum, 3 | (1u << 16), true));
    EXPECT_EQ(sharpened.At(1, 1), 0);  // weights sum to 0 inside: written as 0
    EXPECT_EQ(sharpened.At(0, 1), 100);  // border: (-2 x 50 + 1 x 0) / (-2 + 1)
    EXPECT_EQ(sharpened.At(2, 1), 0);  // (1 x 0 - 2 x 0) / -1
    EXPECT_FALSE(resampler.Convolve(zeroSum, 3, true));  // no kernel rows
}

TEST(ImageResamplerTest, ConvolveCopiesAlphaUnlessAsked)
{
    PlanarImage source;
    ASSERT_TRUE(source.Create(4, 4, kRgba));
    source.Fill(0x40302010, 15);
    source.GetPlane(3)[5] = 0;
    PlanarImage destination;
    ASSERT_TRUE(destination.Create(4, 4, kRgba));
    ImageResampler resampler;
    ASSERT_TRUE(resampler.SetSourceImage(&source));
    ASSERT_TRUE(resampler.SetDestinationImage(&destination));
    ASSERT_TRUE(resampler.Sharpen(false));
    EXPECT_EQ(destination.GetPlane(3)[5], 0);
    // This is the pixel that tells copying from convolving. Its left neighbour has alpha 0, so a
    // convolved alpha would be 64 x 30 / 28 = 68 instead of 64. Pixel 5 would give 0 either way.
    EXPECT_EQ(destination.GetPlane(3)[6], 0x40);
    EXPECT_EQ(destination.GetPlane(2)[5], 0x30);
}

TEST(ImageResamplerTest, MismatchedDescriptionsFail)
{
    PlanarImage rgba;
    PlanarImage rgb;
    ASSERT_TRUE(rgba.Create(4, 4, kRgba));
    ASSERT_TRUE(rgb.Create(4, 4, kRgb));
    ImageResampler resampler;
    ASSERT_TRUE(resampler.SetSourceImage(&rgba));
    ASSERT_TRUE(resampler.SetDestinationImage(&rgb));
    // Four planes against three: describing each side succeeds on its own, and the mismatch is
    // found only when an operation compares them.
    EXPECT_FALSE(resampler.Tile());
    EXPECT_FALSE(resampler.ResampleArea(false));
    EXPECT_FALSE(resampler.Resize(true));
    EXPECT_FALSE(resampler.Sharpen(true));
    EXPECT_EQ(resampler.GetError(), kErrorBadArgument);

    PlanarImage empty;
    EXPECT_FALSE(resampler.SetSourceImage(&empty));
    EXPECT_FALSE(resampler.SetDestinationImage(nullptr));
    EXPECT_FALSE(resampler.SetSourcePlanes(nullptr, 4, 1, 0, 4, 4));

    PlanarImage small;
    ASSERT_TRUE(small.Create(2, 2, kRgb));
    ASSERT_TRUE(resampler.SetSourceImage(&small));
    EXPECT_FALSE(resampler.Sharpen(true));  // sizes differ
    EXPECT_EQ(resampler.GetError(), kErrorBadArgument);
}
