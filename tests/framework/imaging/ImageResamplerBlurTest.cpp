// The Gaussian line filter, FillMaskedLine, the Gaussian blur of a piece and
// AverageToGrey.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "EffectTestSupport.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/imaging/LaneFilter.h"

using effects::Bind;
using effects::BlankLike;
using effects::TestPlanes;

namespace {

// The line is taken by value, so the caller's vector stays as it was. The pass filters that copy
// in place through state.line, and the copy is returned. The length goes through uint16_t, so a
// line must not exceed 65535 samples.
std::vector<double> Filtered(double sigma, std::vector<double> line, uint8_t fillOutside = 0, uint8_t fillValue = 0)
{
    MemoryBuffer extension;
    RecursiveGaussianState state;
    // The coefficients come first, because the pass reads them from the state together with the
    // count and line set below. The state also keeps a pointer to the extension buffer, so the
    // buffer has to outlive the pass.
    RecursiveGaussianCoefficients(sigma, state, &extension, fillOutside, fillValue);
    state.count = uint16_t(line.size());
    state.line = line.data();
    RecursiveGaussianPass(state);
    return line;
}

}  // namespace

// One state is refilled for several sigmas in turn, so each call has to overwrite whatever the
// previous branch left that the new one uses.
TEST(GaussianLineFilterTest, CoefficientsPickTheBranchBySigma)
{
    MemoryBuffer extension;
    RecursiveGaussianState state;
    RecursiveGaussianCoefficients(1.0, state, &extension, 0, 0);
    EXPECT_EQ(state.useKernel, 1);
    ASSERT_EQ(state.kernelLength, 8);  // t = 1.6
    for (int i = 0; i < 8; ++i) {
        // 5.12 is 2 * 1.6 * 1.6, the Gaussian's denominator for t = 1.6. Only the centre and one
        // side are stored: kernel[0] is 1000 and kernel[1] is about 822.6. They are not
        // normalised, so the pass has to divide by the weights it uses.
        EXPECT_NEAR(state.kernel[i], 1000.0 * std::exp(-i * i / 5.12), 1e-12 * 1000.0) << i;
    }
    RecursiveGaussianCoefficients(0.05, state, &extension, 0, 0);
    EXPECT_EQ(state.kernelLength, 2);  // t = 0.1

    // 2: q from the square-root formula; 3: the linear one.
    RecursiveGaussianCoefficients(2.0, state, &extension, 0, 0);
    EXPECT_EQ(state.useKernel, 0);
    EXPECT_NEAR(state.feedback1, 1.2327675485381264, 1e-12);
    EXPECT_NEAR(state.feedback2, -0.5533139546361017, 1e-12);
    EXPECT_NEAR(state.feedback3, 0.09326115500717135, 1e-12);
    // The gain is one minus the three feedbacks: 1 - (1.2328 - 0.5533 + 0.0933) = 0.2273. This
    // keeps a constant line at its own level, so changing a feedback without the gain would
    // brighten or darken flat areas.
    EXPECT_NEAR(state.gain, 0.22728525109080389, 1e-12);
    RecursiveGaussianCoefficients(3.0, state, &extension, 0, 0);
    EXPECT_NEAR(state.feedback1, 1.6991499869544902, 1e-12);
    EXPECT_NEAR(state.gain, 0.1016250788517934, 1e-12);
    EXPECT_EQ(state.workBuffer, &extension);
}

// Below 1.5 the kernel's own width is 1.5 sigma + 0.1.
TEST(GaussianLineFilterTest, AnImpulseSpreadsWithTheWidthOfSigma)
{
    for (double sigma : {1.0, 1.5, 3.0, 10.0, 20.0}) {
        const double width = sigma < 1.5 ? 1.5 * sigma + 0.1 : sigma;
        // The impulse has 100 samples on either side, five sigmas even at 20, so the ends hardly
        // take part in the measured width.
        std::vector<double> line(201, 0.0);
        line[100] = 250.0;
        line = Filtered(sigma, line);
        double total = 0;
        double spread = 0;
        for (size_t k = 0; k < line.size(); ++k) {
            total += line[k];
            // This sums the squared distance from the centre, weighted by brightness. Divided by
            // the total it is the variance, whose root is compared with the width below.
            spread += (double(k) - 100) * (double(k) - 100) * line[k];
            // The output has to mirror about sample 100. A recursive filter run in one direction
            // only would trail to one side and fail here.
            EXPECT_NEAR(line[k], line[200 - k], 1e-3) << sigma;
        }
        EXPECT_NEAR(total, 250.0, 1.0) << sigma;
        const double deviation = std::sqrt(spread / total);
        // The band is lopsided on purpose of tolerance only: for sigma 10 a measured deviation
        // between 9.5 and 12 passes.
        EXPECT_GT(deviation, 0.95 * width) << sigma;
        EXPECT_LT(deviation, 1.2 * width) << sigma;
    }
}

TEST(GaussianLineFilterTest, SmallKernelRenormalisesAtTheEndsOrFills)
{
    std::vector<double> impulse(12, 0.0);
    impulse[0] = 255.0;
    double weights[8];
    double sum = 0;
    for (int i = 0; i < 8; ++i) {
        weights[i] = 1000.0 * std::exp(-i * i / 5.12);
        // The sum covers the centre and one side, about 2505. A full two-sided kernel therefore
        // weighs 2 * sum - 1000, as the centre must not be counted twice.
        sum += weights[i];
    }
    const std::vector<double> left = Filtered(1.0, impulse);
    // At sample 0 only the centre and the right-hand taps exist, so the divisor is sum and the
    // result about 101.8.
    EXPECT_DOUBLE_EQ(left[0], 255.0 * 1000.0 / sum);
    // Sample 1 has one more tap on its left, so the divisor grows by weights[1] and the result is
    // about 63.0.
    EXPECT_DOUBLE_EQ(left[1], 255.0 * weights[1] / (sum + weights[1]));
    // The farthest tap lies 7 samples away, so the impulse at 0 cannot reach sample 9 and the
    // result is exactly zero.
    EXPECT_DOUBLE_EQ(left[9], 0.0);

    // With a fill value the missing taps count as that value.
    const std::vector<double> filled = Filtered(1.0, std::vector<double>(20, 0.0), 1, 100);
    // The seven taps left of sample 0 weigh sum - 1000 and each count as 100. The divisor is now
    // the full kernel, which gives about 37.5.
    EXPECT_NEAR(filled[0], 100.0 * (sum - 1000.0) / (2 * sum - 1000.0), 1e-9);
    // Sample 9 is 9 samples from the left end and 10 from the right, beyond the seven taps on both
    // sides, so no fill value gets in.
    EXPECT_DOUBLE_EQ(filled[9], 0.0);
}

// Several lines filtered together must equal the same lines filtered one by one. The sigmas cover
// both the kernel and the recursive branch, and the counts include lines of one to three samples,
// which are shorter than most kernels.
TEST(GaussianLineFilterTest, LanesGiveEachLineExactlyTheSingleResult)
{
    // The fixed seed makes the samples the same on each run, so a failing combination can be
    // repeated.
    std::mt19937 random(7);
    for (double sigma : {0.05, 0.7, 1.0, 1.5, 2.0, 4.5, 37.0, 100.0}) {
        for (uint8_t fill : {0, 1}) {
            for (uint16_t count : {1, 2, 3, 50, 300}) {
                // Lines are interleaved: sample k of line j sits at k * kGaussianLanes + j.
                std::vector<double> lanes(size_t(count) * kGaussianLanes);
                for (double& v : lanes) {
                    v = double(random() % 256);
                }
                MemoryBuffer extension;
                RecursiveGaussianState state;
                RecursiveGaussianCoefficients(sigma, state, &extension, fill, 40);
                std::vector<std::vector<double>> singles(kGaussianLanes);
                for (int j = 0; j < kGaussianLanes; ++j) {
                    for (int k = 0; k < count; ++k) {
                        // The single lines are copied out before any filtering, since both passes
                        // overwrite their input.
                        singles[size_t(j)].push_back(lanes[size_t(k) * kGaussianLanes + j]);
                    }
                    state.count = count;
                    state.line = singles[size_t(j)].data();
                    // The same coefficients serve each single line and then the lanes, so a pass
                    // must leave them unchanged in the state.
                    RecursiveGaussianPass(state);
                }
                state.count = count;
                state.line = lanes.data();
                RecursiveGaussianPassLanes(state);
                for (int j = 0; j < kGaussianLanes; ++j) {
                    for (int k = 0; k < count; ++k) {
                        // The comparison of doubles is exact, without a tolerance. Reordering the
                        // additions in just one of the two passes could already break it.
                        ASSERT_EQ(lanes[size_t(k) * kGaussianLanes + j], singles[size_t(j)][size_t(k)])
                            << sigma << " " << int(fill) << " " << count;
                    }
                }
            }
        }
    }
}

TEST(GaussianLineFilterTest, WithoutMemoryForTheMarginsTheLineStays)
{
    std::vector<double> line = {10, 200, 30, 40};
    // Sigma 5 takes the recursive branch, which needs memory for its margins. The next allocation
    // fails, and the pass must then leave the samples alone rather than filter them partly.
    MemoryBuffer::FailAllocations(1);
    EXPECT_EQ(Filtered(5.0, line), line);
    // The failure setting is static and outlives the test, so it is cleared before other tests
    // allocate.
    MemoryBuffer::FailAllocations(0);
}

TEST(GaussianLineFilterTest, SamplesBecomeBytesTruncated)
{
    EXPECT_EQ(LineSampleToByte(254.7), 254);
    EXPECT_EQ(LineSampleToByte(254.99999999999), 255);  // single precision rounds it up first
    EXPECT_EQ(LineSampleToByte(0.9), 0);
    // Values outside the byte range are clamped and NaN becomes 0. They must be caught before the
    // cast, because converting such a value to an integer type is undefined in C++.
    EXPECT_EQ(LineSampleToByte(300.0), 255);
    EXPECT_EQ(LineSampleToByte(-3.0), 0);
    EXPECT_EQ(LineSampleToByte(std::nan("")), 0);
}

TEST(FillMaskedLineTest, OutsideSamplesTakeTheNearestInsideValue)
{
    struct Case {
        std::vector<uint8_t> samples;
        std::vector<uint8_t> mask;
        std::vector<double> expected;
    };
    // With no inside sample the whole line becomes 128. Otherwise samples before the first inside
    // one and after the last take that end's value, and a gap is split in the middle, with a tie
    // going to the right: between 30 at index 2 and 70 at index 6, index 3 takes 30 while 4 and 5
    // take 70. Any nonzero mask value counts as inside, as the 9 and the 1 show.
    const Case cases[] = {
        {{9, 9, 9}, {0, 0, 0}, {128, 128, 128}},
        {{1, 2, 30, 4, 5, 6, 70, 8, 9}, {0, 0, 1, 0, 0, 0, 1, 0, 0}, {30, 30, 30, 30, 70, 70, 70, 70, 70}},
        {{1, 20, 3, 4, 5, 60}, {0, 1, 0, 0, 0, 9}, {20, 20, 20, 60, 60, 60}},
        {{10, 2, 3, 4, 5, 60}, {255, 0, 0, 0, 0, 1}, {10, 10, 10, 60, 60, 60}},
        {{10, 20}, {1, 1}, {10, 20}},
    };
    for (const Case& c : cases) {
        // The -1 start value cannot be a byte sample, so a position the function skips shows up.
        std::vector<double> out(c.samples.size(), -1.0);
        ImageResampler::FillMaskedLine(c.samples.data(), out.data(), int16_t(c.samples.size()), c.mask.data());
        EXPECT_EQ(out, c.expected);
    }
}

TEST(GaussianBlurTest, FlatAreasComeBackUnchanged)
{
    for (double radius : {1.0, 1.5, 2.0, 2.5, 3.0, 10.0, 40.0, 100.0}) {
        // The high values test the truncation to bytes: a weighted sum that lands slightly under
        // 255 must still come out as 255, not 254. Masking is requested although these planes have
        // no alpha, and the call must still succeed.
        for (uint8_t value : {1, 100, 254, 255}) {
            TestPlanes source(12, 9, 3, false, value);
            TestPlanes destination = BlankLike(source);
            ImageResampler resampler;
            Bind(resampler, source, destination);
            ASSERT_TRUE(resampler.GaussianBlur(radius, false, true));
            for (int p = 0; p < 3; ++p) {
                EXPECT_EQ(destination.Plane(p), source.Plane(p)) << radius << " " << int(value);
            }
            EXPECT_TRUE(destination.GuardsIntact());
        }
    }
}

TEST(GaussianBlurTest, RadiusZeroCopiesAndAlphaStaysAsItWas)
{
    TestPlanes source(7, 6, 4, true);
    for (int p = 0; p < 4; ++p) {
        source.Fill(p, [p](int32_t x, int32_t y) { return uint8_t((x * 37 + y * 11 + p * 50) % 256); });
    }
    // A radius of 0.09 has to copy just like zero, including the alpha plane although its blur is
    // requested.
    for (double radius : {0.0, 0.09}) {
        TestPlanes destination = BlankLike(source);
        ImageResampler resampler;
        Bind(resampler, source, destination);
        ASSERT_TRUE(resampler.GaussianBlur(radius, true, true));
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(destination.Plane(p), source.Plane(p));
        }
    }
    TestPlanes destination = BlankLike(source);
    ImageResampler resampler;
    Bind(resampler, source, destination);
    ASSERT_TRUE(resampler.GaussianBlur(3.0, false, false));
    // Without alpha blurring the plane is still written, as a copy: the destination started blank
    // and now equals the source.
    EXPECT_EQ(destination.Plane(3), source.Plane(3));
    EXPECT_NE(destination.Plane(0), source.Plane(0));
    // The second call reads the source again, not the first result, so the same destination can be
    // reused.
    ASSERT_TRUE(resampler.GaussianBlur(3.0, true, false));
    EXPECT_NE(destination.Plane(3), source.Plane(3));

    // A single pixel has no neighbours, so a radius far larger than the image must return the
    // pixel itself.
    TestPlanes dot(1, 1, 2, true, 77);
    TestPlanes dotOut = BlankLike(dot);
    Bind(resampler, dot, dotOut);
    ASSERT_TRUE(resampler.GaussianBlur(20.0, true, true));
    EXPECT_EQ(dotOut.At(0, 0, 0), 77);
    EXPECT_EQ(dotOut.At(1, 0, 0), 77);
}

TEST(GaussianBlurTest, MaskedRowsKeepTheSurroundingsOut)
{
    // A piece of 200 in columns 8..15 over black surroundings.
    TestPlanes source(24, 10, 2, true);
    source.Fill(0, [](int32_t x, int32_t) { return uint8_t(x >= 8 && x < 16 ? 200 : 0); });
    source.Fill(1, [](int32_t x, int32_t) { return uint8_t(x >= 8 && x < 16 ? 255 : 0); });
    TestPlanes masked = BlankLike(source);
    ImageResampler resampler;
    Bind(resampler, source, masked);
    ASSERT_TRUE(resampler.GaussianBlur(4.0, false, true));
    // All 240 pixels are 200, including those outside the piece. Before filtering, FillMaskedLine
    // extends the 200 over the black columns, so no black is left to mix in.
    EXPECT_EQ(masked.Plane(0), std::vector<uint8_t>(240, 200));
    EXPECT_EQ(masked.Plane(1), source.Plane(1));

    TestPlanes plain = BlankLike(source);
    Bind(resampler, source, plain);
    ASSERT_TRUE(resampler.GaussianBlur(4.0, false, false));
    // Without the mask black darkens the inner edge and the piece's 200 spills over the outer one.
    EXPECT_LT(plain.At(0, 8, 5), 150);
    EXPECT_GT(plain.At(0, 7, 5), 50);

    // A row entirely outside the piece is filtered as 128s; the columns are not masked.
    TestPlanes band(6, 16, 2, true);
    band.Fill(0, [](int32_t, int32_t y) { return uint8_t(y < 8 ? 0 : 250); });
    band.Fill(1, [](int32_t, int32_t y) { return uint8_t(y < 8 ? 0 : 255); });
    TestPlanes bandOut = BlankLike(band);
    Bind(resampler, band, bandOut);
    ASSERT_TRUE(resampler.GaussianBlur(1.0, false, true));
    // Rows 0 to 7 have no inside pixel, so they become 128 before the columns are filtered. At
    // this small radius row 0 is settled by those rows alone and row 15 by the 250s, while row 8
    // at the border mixes both.
    EXPECT_EQ(bandOut.At(0, 2, 0), 128);
    EXPECT_EQ(bandOut.At(0, 2, 15), 250);
    EXPECT_GT(bandOut.At(0, 2, 8), 128);
    EXPECT_LT(bandOut.At(0, 2, 8), 250);
}

TEST(GaussianBlurTest, FailuresLeaveTheDestinationUntouched)
{
    TestPlanes source(9, 4, 4, true, 90);
    source.At(0, 4, 2) = 255;
    TestPlanes destination = BlankLike(source);
    ImageResampler resampler;
    Bind(resampler, source, destination);
    MemoryBuffer::FailAllocations(1);
    EXPECT_FALSE(resampler.GaussianBlur(5.0, false, true));
    MemoryBuffer::FailAllocations(0);
    // Failing to get the buffer for the whole blur is an error, unlike a failure for one line's
    // margins, which only skips that line.
    EXPECT_EQ(resampler.GetError(), kErrorOutOfMemory);
    EXPECT_EQ(destination.Plane(0), BlankLike(source).Plane(0));
    EXPECT_FALSE(resampler.GaussianBlur(std::nan(""), false, true));
    EXPECT_EQ(resampler.GetError(), kErrorBadArgument);

    // FillMaskedLine counts in 16 bits: a wider masked piece is refused, not cut short.
    TestPlanes wide(32768, 1, 2, true, 5);
    TestPlanes wideOut = BlankLike(wide);
    Bind(resampler, wide, wideOut);
    EXPECT_FALSE(resampler.GaussianBlur(5.0, false, true));
    EXPECT_EQ(resampler.GetError(), kErrorBadArgument);
    EXPECT_EQ(wideOut.At(0, 100, 0), 7);
    // Without masking FillMaskedLine is not needed, so the same width goes through and the blank 7
    // becomes 5.
    EXPECT_TRUE(resampler.GaussianBlur(5.0, false, false));
    EXPECT_EQ(wideOut.At(0, 100, 0), 5);
}

TEST(GaussianBlurTest, WithoutMarginMemoryARowStaysUnfilteredAndTheBlurGoesOn)
{
    // With a height of one, each column is a single sample that column filtering cannot change.
    // The result therefore shows the row exactly as the failed row pass left it.
    TestPlanes source(9, 1, 1, false);
    source.Fill(0, [](int32_t x, int32_t) { return uint8_t(x == 4 ? 255 : 0); });
    TestPlanes destination = BlankLike(source);
    ImageResampler resampler;
    Bind(resampler, source, destination);
    MemoryBuffer::FailAllocations(1, 1);  // the lane buffer succeeds, the first margins fail
    EXPECT_TRUE(resampler.GaussianBlur(5.0, false, true));
    MemoryBuffer::FailAllocations(0);
    EXPECT_EQ(destination.Plane(0), source.Plane(0));
}

TEST(AverageToGreyTest, GreysThreeColourPlanesInPlace)
{
    TestPlanes rgba(2, 1, 4, true);
    rgba.Fill(0, [](int32_t, int32_t) { return uint8_t(10); });
    rgba.Fill(1, [](int32_t, int32_t) { return uint8_t(20); });
    rgba.Fill(2, [](int32_t x, int32_t) { return uint8_t(x ? 255 : 31); });
    rgba.Fill(3, [](int32_t, int32_t) { return uint8_t(99); });
    TestPlanes unused = BlankLike(rgba);
    ImageResampler resampler;
    Bind(resampler, rgba, unused);
    ASSERT_TRUE(resampler.AverageToGrey());
    for (int p = 0; p < 3; ++p) {
        // The average drops its fraction: (10 + 20 + 31) / 3 = 20.33 gives 20, and (10 + 20 + 255)
        // / 3 gives 95. The result goes into the source planes themselves, not the bound
        // destination.
        EXPECT_EQ(rgba.Plane(p), (std::vector<uint8_t>{20, 95})) << p;
    }
    EXPECT_EQ(rgba.Plane(3), (std::vector<uint8_t>{99, 99}));

    // Four planes without an alpha are not taken as RGB; the call fails and leaves the values
    // alone.
    TestPlanes cmyk(2, 1, 4, false, 40);
    Bind(resampler, cmyk, unused);
    EXPECT_FALSE(resampler.AverageToGrey());
    EXPECT_EQ(cmyk.Plane(0), (std::vector<uint8_t>{40, 40}));
}
