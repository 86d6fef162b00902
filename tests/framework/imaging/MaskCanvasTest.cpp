#include "framework/imaging/MaskCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/base/Md5Digest.h"
#include "support/HexText.h"

namespace {

struct ByteMask {
    ByteMask(int32_t w, int32_t h) : width(w), height(h), bytes(size_t(w) * h, 0)
    {
        EXPECT_TRUE(canvas.AttachBuffer(bytes.data(), w, w, h));
    }
    uint8_t At(int x, int y) const { return bytes[size_t(y) * width + x]; }
    int CountSet() const
    {
        int count = 0;
        for (uint8_t b : bytes) {
            count += b != 0;
        }
        return count;
    }

    int32_t width;
    int32_t height;
    std::vector<uint8_t> bytes;
    MaskCanvas canvas;
};

}  // namespace

TEST(MaskCanvasTest, FlatSegmentCoverage)
{
    ByteMask mask(10, 6);
    ASSERT_TRUE(mask.canvas.RenderSegment(2, 2.5, 7, 2.5, 2, 0, 1, 0));
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 10; ++x) {
            int expected = 0;
            if (y >= 1 && y <= 3 && (x == 2 || x == 7)) {
                expected = 127;
            } else if (y == 2 && x >= 3 && x <= 6) {
                expected = 255;
            } else if ((y == 1 || y == 3) && x >= 3 && x <= 6) {
                expected = 128;
            }
            EXPECT_EQ(mask.At(x, y), expected) << x << "," << y;
        }
    }
}

TEST(MaskCanvasTest, RoundedSegmentCoverage)
{
    ByteMask mask(10, 6);
    ASSERT_TRUE(mask.canvas.RenderSegment(2, 2.5, 7, 2.5, 3, 1, 1, 0));
    for (int y : {1, 3}) {
        EXPECT_EQ(mask.At(1, y), 150);
        EXPECT_EQ(mask.At(8, y), 150);
        for (int x = 2; x <= 7; ++x) {
            EXPECT_EQ(mask.At(x, y), 255) << x << "," << y;
        }
    }
    for (int x = 1; x <= 8; ++x) {
        EXPECT_EQ(mask.At(x, 2), 255) << x;
    }
}

TEST(MaskCanvasTest, KeepLargerUnitesAndReplaceClearsBox)
{
    ByteMask mask(10, 6);
    std::fill(mask.bytes.begin(), mask.bytes.end(), 200);
    mask.canvas.SetDrawValue(100);
    mask.canvas.RenderSegment(2, 2.5, 7, 2.5, 2, 0, 1, 0);
    EXPECT_EQ(mask.At(4, 2), 200);  // above the draw value: left alone

    mask.canvas.RenderSegment(2, 2.5, 7, 2.5, 2, 0, 0, 0);
    EXPECT_EQ(mask.At(4, 2), 100);
    EXPECT_EQ(mask.At(4, 0), 0);  // outside the segment but inside its box
    EXPECT_EQ(mask.At(4, 5), 200);  // outside the box

    std::fill(mask.bytes.begin(), mask.bytes.end(), 9);
    mask.canvas.RenderSegment(3, 3, 3, 3, 4, 0, 0, 0);  // equal ends: nothing, even without keep larger
    EXPECT_EQ(mask.CountSet(), 60);
    EXPECT_EQ(mask.At(3, 3), 9);
}

// Keeping the larger value, a segment leaves every pixel it does not cover
// as it was: the mask comes to the larger of its old bytes and the bytes the
// segment gives over a cleared box, for segments of every direction, length,
// width and end, axis-aligned or nearly so.
TEST(MaskCanvasTest, KeepLargerGivesTheLargerOfOldAndDrawnBytes)
{
    constexpr int32_t kWidth = 23;
    constexpr int32_t kHeight = 19;
    const double widths[] = {1.0, 2.0, 0.4, 2.1, 3.7, 9.0, -1.5};
    const double lengths[] = {1e-5, 0.3, 1.1, 1.4, 2.6, 7.0, 30.0};
    uint32_t seed = 1;
    for (int32_t i = 0; i < 1600; ++i) {
        seed = seed * 1103515245 + 12345;
        const double x0 = 2.0 + (i % 37) * 0.53;
        const double y0 = 1.5 + (i % 29) * 0.57;
        const double length = lengths[i % 7];
        const auto turn = int32_t((seed >> 8) & 63);
        // Every 16th segment runs along an axis, the next ones just off it.
        const double angle = turn * 0.0998 + (turn % 16 == 1 ? 1e-9 : 0.0);
        const double axis[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        const double ux = turn % 16 == 0 ? axis[turn / 16][0] : std::cos(angle);
        const double uy = turn % 16 == 0 ? axis[turn / 16][1] : std::sin(angle);
        const double width = widths[(i / 7) % 7];
        const int32_t roundedEnds = (i / 49) % 2;
        const int32_t halfPixel = (i / 98) % 2;
        const double x1 = x0 + length * ux;
        const double y1 = y0 + length * uy;

        ByteMask drawn(kWidth, kHeight);
        drawn.canvas.SetDrawValue(200);
        drawn.canvas.RenderSegment(x0, y0, x1, y1, width, roundedEnds, 0, halfPixel);
        ByteMask kept(kWidth, kHeight);
        kept.canvas.SetDrawValue(200);
        for (size_t p = 0; p < kept.bytes.size(); ++p) {
            kept.bytes[p] = uint8_t(p * 41 % 7 == 0 ? p * 29 : 0);
        }
        const std::vector<uint8_t> old = kept.bytes;
        kept.canvas.RenderSegment(x0, y0, x1, y1, width, roundedEnds, 1, halfPixel);
        for (size_t p = 0; p < old.size(); ++p) {
            const uint8_t expected = old[p] > 200 ? old[p] : std::max(old[p], drawn.bytes[p]);
            ASSERT_EQ(kept.bytes[p], expected) << "segment " << i << ", pixel " << p % kWidth << "," << p / kWidth;
        }
    }
}

TEST(MaskCanvasTest, DiscCoverage)
{
    ByteMask mask(10, 10);
    mask.canvas.DrawDisc(5, 5, 3, kUnsetCoord, kUnsetCoord, kUnsetCoord, kUnsetCoord);
    EXPECT_EQ(mask.CountSet(), 9);
    EXPECT_EQ(mask.At(4, 4), 255);
    EXPECT_EQ(mask.At(6, 6), 255);

    ByteMask four(10, 10);
    four.canvas.DrawDisc(5, 5, 4, kUnsetCoord, kUnsetCoord, kUnsetCoord, kUnsetCoord);
    EXPECT_EQ(four.CountSet(), 11);
    EXPECT_EQ(four.At(5, 3), 255);
    EXPECT_EQ(four.At(3, 5), 255);
    EXPECT_EQ(four.At(3, 3), 0);

    ByteMask clipped(10, 10);
    clipped.canvas.DrawDisc(5, 5, 4, 5, 0, 100, 100);
    EXPECT_EQ(clipped.CountSet(), 7);  // columns 5 and 6 of the 11
}

TEST(MaskCanvasTest, ThickHardLineIsUnionOfDiscs)
{
    ByteMask line(16, 8);
    line.canvas.SetSmooth(false);
    line.canvas.DrawSegment(0, 3, 10, 3, 5, 0, 1, 0);

    ByteMask discs(16, 8);
    for (int x = 0; x <= 10; ++x) {
        discs.canvas.DrawDisc(x, 3, 5, kUnsetCoord, kUnsetCoord, kUnsetCoord, kUnsetCoord);
    }
    EXPECT_EQ(line.bytes, discs.bytes);
    EXPECT_GT(line.CountSet(), 11);
}

TEST(MaskCanvasTest, ThinLineFollowsBresenham)
{
    ByteMask mask(8, 8);
    mask.canvas.SetSmooth(false);
    mask.canvas.SetDrawValue(90);
    mask.bytes[size_t(1) * 8 + 2] = 200;
    mask.canvas.DrawSegment(0.9, 0.2, 6.7, 3.9, 1, 0, 0, 0);  // truncated to (0,0)-(6,3); a zero error term steps
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 3}};
    EXPECT_EQ(mask.CountSet(), int(expected.size()));
    for (auto [x, y] : expected) {
        EXPECT_EQ(mask.At(x, y), x == 2 ? 200 : 90) << x << "," << y;  // raised, never lowered
    }
}

TEST(MaskCanvasTest, OneBitLineSetsBitsMostSignificantFirst)
{
    std::vector<uint8_t> bits(2 * 4, 0);
    MaskCanvas canvas;
    canvas.SetOneBit(true);
    ASSERT_TRUE(canvas.AttachBuffer(bits.data(), 2, 12, 4));
    canvas.DrawSegment(1, 1, 11, 1, 4, 1, 1, 1);  // smooth but one-bit: a bit line
    EXPECT_EQ(bits[2], 0x7F);
    EXPECT_EQ(bits[3], 0xF0);
    EXPECT_EQ(bits[0] | bits[1] | bits[4] | bits[5] | bits[6] | bits[7], 0);

    canvas.SetBit(0, 3, 1, 0, 12, 4);  // outside the given rectangle
    canvas.SetBit(20, 3, kUnsetCoord, kUnsetCoord, kUnsetCoord, kUnsetCoord);  // outside the mask
    canvas.SetBit(9, 3, kUnsetCoord, kUnsetCoord, kUnsetCoord, kUnsetCoord);
    EXPECT_EQ(bits[6], 0);
    EXPECT_EQ(bits[7], 0x40);
}

TEST(MaskCanvasTest, ClipLargerThanMaskWritesOnlyInsideIt)
{
    std::vector<uint8_t> memory(3 * 12, 0xEE);  // rows of 12 bytes, mask 8 x 3
    MaskCanvas canvas;
    ASSERT_TRUE(canvas.AttachBuffer(memory.data(), 12, 8, 3));
    canvas.SetClipRect(-50, -50, 500, 500);
    canvas.RenderSegment(-20, 1.5, 40, 1.5, 30, 1, 0, 1);
    canvas.SetSmooth(false);
    canvas.DrawSegment(-20, 1, 40, 1, 30, 0, 0, 0);
    for (int y = 0; y < 3; ++y) {
        for (int x = 8; x < 12; ++x) {
            EXPECT_EQ(memory[size_t(y) * 12 + x], 0xEE);
        }
        EXPECT_EQ(memory[size_t(y) * 12], 255);
    }

    canvas.SetClipRect(2, 0, 4, 3);
    std::fill(memory.begin(), memory.end(), 0);
    canvas.DrawSegment(0, 1, 7, 1, 1, 0, 0, 0);
    EXPECT_EQ(memory[12 + 1], 0);
    EXPECT_EQ(memory[12 + 2], 255);
    EXPECT_EQ(memory[12 + 4], 0);
}

TEST(MaskCanvasTest, AttachImageUsesAlphaPlane)
{
    PlanarImage rgb;
    ASSERT_TRUE(rgb.Create(4, 4, kRgb));
    MaskCanvas canvas;
    EXPECT_FALSE(canvas.AttachImage(rgb));
    EXPECT_EQ(canvas.GetError(), kErrorBadArgument);
    EXPECT_EQ(canvas.GetPixels(), nullptr);

    PlanarImage rgba;
    ASSERT_TRUE(rgba.Create(4, 4, kRgba));
    rgba.Fill(0, 15);
    ASSERT_TRUE(canvas.AttachImage(rgba));
    canvas.DrawDisc(1, 1, 1, kUnsetCoord, kUnsetCoord, kUnsetCoord, kUnsetCoord);
    EXPECT_EQ(*(rgba.GetPlane(3) + 4 + 1), 255);
    EXPECT_EQ(*(rgba.GetPlane(0) + 4 + 1), 0);
}

TEST(MaskCanvasTest, PolylineSkipsPointsWithinToleranceAndReachesTheEnd)
{
    // Points 10 pixels apart on an arc: a skipped point lies off the chord
    // that replaces it, so it stays unmarked.
    std::vector<double> points;
    const double kPi = 3.14159265358979;
    const double step = 2 * std::asin(10.0 / 60.0);
    for (int i = 0; i < 8; ++i) {
        points.push_back(40 + 30 * std::cos(kPi + i * step));
        points.push_back(40 - 30 * std::sin(kPi + i * step));
    }
    // The last point is 2 pixels past the one before it: within the tolerance, still drawn to.
    points.push_back(points[14] + 0.0);
    points.push_back(points[15] + 2.0);
    const int32_t count = int32_t(points.size() / 2);
    const auto at = [&](const ByteMask& mask, int i) {
        return mask.At(int(float(points[2 * i])), int(float(points[2 * i + 1])));
    };

    ByteMask mask(80, 80);
    mask.canvas.SetSmooth(false);
    ASSERT_TRUE(mask.canvas.DrawPolyline(points.data(), count, 1.0, 1, 1, 1, 400.0));
    for (int i : {0, 3, 6, 8}) {
        EXPECT_EQ(at(mask, i), 255) << "drawn to point " << i;
    }
    for (int i : {1, 2, 4, 5}) {
        EXPECT_EQ(at(mask, i), 0) << "skipped point " << i;
    }

    ByteMask every(80, 80);
    every.canvas.SetSmooth(false);
    ASSERT_TRUE(every.canvas.DrawPolyline(points.data(), count, 1.0, 1, 1, 1, 1.0));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(at(every, i), 255) << "point " << i;
    }

    EXPECT_FALSE(mask.canvas.DrawPolyline(points.data(), 1, 1.0, 1, 1, 1, 1.0));
    EXPECT_FALSE(mask.canvas.DrawPolyline(nullptr, 4, 1.0, 1, 1, 1, 1.0));
}

// A smooth polyline of short segments covers its joints as fully as the
// segments between them: along a straight line it gives what one segment
// over the whole line gives, except at its two ends. (Flat segment ends
// meeting at a joint gave it about half coverage: a curve looked dotted.)
TEST(MaskCanvasTest, PolylineJointsAreCoveredLikeTheSegmentsBetweenThem)
{
    for (int32_t halfPixel : {0, 1}) {
        for (double width : {1.0, 3.0}) {
            for (bool steep : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "halfPixel " << halfPixel << " width " << width << " steep " << steep);
                std::vector<double> points;
                for (int i = 0; i <= 20; ++i) {
                    const double along = 5.0 + 2.5 * i;
                    const double across = 12.3 + 0.8 * i;
                    points.push_back(steep ? across : along);
                    points.push_back(steep ? along : across);
                }
                const int32_t count = int32_t(points.size() / 2);
                ByteMask polyline(70, 70);
                ASSERT_TRUE(polyline.canvas.DrawPolyline(points.data(), count, width, 0, 1, halfPixel, 1.0));
                ByteMask whole(70, 70);
                ASSERT_TRUE(whole.canvas.DrawSegment(points[0], points[1], points[2 * count - 2], points[2 * count - 1],
                                                     width, 0, 1, halfPixel));
                // Away from the ends: from the second to the second-to-last point.
                for (int a = 0; a < 70; ++a) {
                    for (int b = 9; b < 53; ++b) {
                        const int x = steep ? a : b;
                        const int y = steep ? b : a;
                        EXPECT_NEAR(polyline.At(x, y), whole.At(x, y), 2) << x << "," << y;
                    }
                }
            }
        }
    }
}

namespace {

// A wavy path of short, uneven segments with steep and flat stretches and a
// few long jumps, running past every edge of a 61 x 47 mask.
std::vector<double> WavyPath()
{
    std::vector<double> points;
    double x = -7.3;
    for (int i = 0; i < 150; ++i) {
        x += i % 37 == 36 ? 6.1 : 0.45 + 0.5 * std::fabs(std::sin(i * 0.7));
        points.push_back(x);
        points.push_back(23.5 + 29.0 * std::sin(i * 0.09) + 3.0 * std::cos(i * 0.8));
    }
    return points;
}

struct DrawMode {
    bool oneBit;
    bool smooth;
    double width;
};

// The bytes of the wavy path and of a long segment, drawn over a patterned
// background with every end, keep-larger and half-pixel choice and within
// clips that cross the mask, lie inside it, reach past it or hold nothing.
std::string PathDigest(const DrawMode& mode)
{
    constexpr int32_t kWidth = 61;
    constexpr int32_t kHeight = 47;
    const int32_t stride = mode.oneBit ? 9 : kWidth + 3;
    const std::vector<double> path = WavyPath();
    const double line[] = {3.2, -4.0, 55.7, 50.1};
    const PixelRect clips[] = {PixelRect::Unset(), {0, 10, kWidth, 23}, {7, 5, 40, 30}, {0, 0, kWidth, 1},
                               {-5, -5, 70, 60},   {0, 46, kWidth, 90}, {5, 5, 5, 20}};
    Md5Digest md5;
    for (const PixelRect& clip : clips) {
        for (int32_t roundedEnds : {0, 1}) {
            for (int32_t keepLarger : {0, 1}) {
                for (int32_t halfPixel : {0, 1}) {
                    std::vector<uint8_t> bytes(size_t(stride) * kHeight);
                    for (size_t i = 0; i < bytes.size(); ++i) {
                        bytes[i] = uint8_t(i * 37 % 251 < 180 ? 0 : i * 13);
                    }
                    MaskCanvas canvas;
                    canvas.SetOneBit(mode.oneBit);
                    canvas.SetSmooth(mode.smooth);
                    canvas.SetDrawValue(230);
                    EXPECT_TRUE(canvas.AttachBuffer(bytes.data(), stride, kWidth, kHeight));
                    canvas.SetClipRect(clip.left, clip.top, clip.right, clip.bottom);
                    EXPECT_TRUE(canvas.DrawPolyline(path.data(), int32_t(path.size() / 2), mode.width, roundedEnds,
                                                    keepLarger, halfPixel, std::max(mode.width * 0.25, 1.0)));
                    canvas.DrawSegment(line[0], line[1], line[2], line[3], mode.width, roundedEnds, keepLarger,
                                       halfPixel);
                    // A fan of segments of every direction and of lengths from under a pixel up.
                    for (int i = 0; i < 53; ++i) {
                        const double angle = i * 0.1237;
                        const double length = 0.3 + (i % 9) * (i % 5) * 0.8;
                        const double x = 8.3 + (i % 7) * 7.1;
                        const double y = 6.6 + (i % 6) * 6.9;
                        canvas.DrawSegment(x, y, x + length * std::cos(angle), y + length * std::sin(angle), mode.width,
                                           roundedEnds, keepLarger, halfPixel);
                    }
                    md5.Update(bytes.data(), bytes.size());
                }
            }
        }
    }
    uint8_t digest[Md5Digest::kDigestSize];
    md5.Finish(digest);
    return HexText(digest, sizeof digest);
}

}  // namespace

// Pins the bytes every drawing path gives, so that a faster path can be
// checked against the one it replaces.
TEST(MaskCanvasTest, PathBytesInEveryModeAndClip)
{
    struct Case {
        DrawMode mode;
        const char* digest;
    };
    const Case cases[] = {
        {{true, true, 1.0}, "5356038840a73bdbf1df66a1a46777af"},
        {{true, false, 4.0}, "5356038840a73bdbf1df66a1a46777af"},
        {{false, false, 1.0}, "4b4fc48a7418faae5a7e3204fbe1c8c4"},
        {{false, false, 1.9}, "4b4fc48a7418faae5a7e3204fbe1c8c4"},
        {{false, false, 2.0}, "9906cf9389cab204a8cee1f097f3b2ee"},
        {{false, false, 5.0}, "cdf4a2b77fef0623ea4fabbd282b23ce"},
        {{false, true, 1.0}, "0bec233baa0e5bf90c9d435666f4b961"},
        {{false, true, 2.0}, "68e40272b92d028dc7d9dd14d3e0611d"},
        {{false, true, 2.5}, "88a4f0bacc2595fb8eef0e9ce83512ab"},
        {{false, true, 6.0}, "60ba1e7ebc80191fde18df1391e9bd1f"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathDigest(c.mode), c.digest)
            << "one bit " << c.mode.oneBit << ", smooth " << c.mode.smooth << ", width " << c.mode.width;
    }
}
