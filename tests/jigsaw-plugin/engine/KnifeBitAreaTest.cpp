/*
 * Checks word-wise work on bit masks against slow references that visit one sample at a time.
 * BitMask makes random masks from fixed seeds, so a failure repeats from run to run. The same
 * input goes to KnifeBitArea and Geometry2D::PixelArea, or to FillContext::FillSpan and
 * ReferenceFineSpan, and answers, spans, bits and bounds must agree. Where a call changes the mask
 * it reads, the reference works on a copy made beforehand, so that neither side sees the other's
 * writes.
 */
#include "jigsaw-plugin/engine/KnifeBitArea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/base/CrtRandom.h"
#include "jigsaw-plugin/engine/FillContext.h"
#include "jigsaw-plugin/engine/Geometry2D.h"

namespace {

// One bit a sample, highest bit first, set for a border; density is the percent chance of one.
// Each row ends in a spare byte: 64 samples take (64 + 7) / 8 + 1 = 9 bytes.
struct BitMask {
    BitMask(int32_t w, int32_t h, int density) : width(w), height(h), bytesPerRow((w + 7) / 8 + 1)
    {
        bits.assign(size_t(bytesPerRow) * h, 0);
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                if (CrtRandom::Next() % 100 < density) {
                    Set(x, y);
                }
            }
        }
    }
    void Set(int32_t x, int32_t y) { bits[size_t(y) * bytesPerRow + x / 8] |= uint8_t(0x80 >> (x % 8)); }
    // Places outside the mask count as borders, which stops the walks at its edges. The range test
    // has to come first, since an x or y of -1 would index outside the vector.
    bool Border(int32_t x, int32_t y) const
    {
        return x < 0 || y < 0 || x >= width || y >= height ||
               (bits[size_t(y) * bytesPerRow + x / 8] & (0x80 >> (x % 8))) != 0;
    }
    int32_t width, height, bytesPerRow;
    std::vector<uint8_t> bits;
};

}  // namespace

// The word-wise area answers exactly what a pixel-by-pixel walk answers.
TEST(KnifeBitAreaTest, AnswersLikeAPixelWalk)
{
    CrtRandom::Seed(7);
    // 63, 64 and 65 put the right edge just before, on and just after the end of a 64-sample word.
    for (int32_t width : {1, 7, 8, 63, 64, 65, 200}) {
        for (int density : {2, 30, 90}) {
            BitMask mask(width, 5, density);
            KnifeBitArea area(mask.bits.data(), mask.bytesPerRow, width, 5);
            auto test = [&](int32_t x, int32_t y) { return mask.Border(x, y); };
            Geometry2D::PixelArea<decltype(test)> pixels{test};
            for (int32_t y = -1; y <= 5; ++y) {
                for (int32_t x = -2; x <= width + 1; ++x) {
                    ASSERT_EQ(area.Boundary(x, y), pixels.Boundary(x, y));
                    if (!pixels.Boundary(x, y)) {
                        ASSERT_EQ(area.RunLeft(x, y), pixels.RunLeft(x, y)) << width << " " << x;
                        ASSERT_EQ(area.RunRight(x, y), pixels.RunRight(x, y)) << width << " " << x;
                    }
                    // A low of -1 lies just outside the mask, so an answer may come from beyond
                    // the left edge; low is never asked for right of x.
                    for (int32_t low : {-1, 0, 3}) {
                        if (low > x) {
                            continue;
                        }
                        ASSERT_EQ(area.LastOpen(y, x, low), pixels.LastOpen(y, x, low)) << width << " " << x;
                        ASSERT_EQ(area.LastBorder(y, x, low), pixels.LastBorder(y, x, low)) << width << " " << x;
                    }
                }
            }
        }
    }
}

// A row's pin-holes close as a sample-by-sample look at the four
// neighbours closes them, at every place in a word, across words and in a
// row's last bytes; the bits past the last sample count as borders.
TEST(KnifeBitAreaTest, ClosesPinHolesLikeASampleWalk)
{
    CrtRandom::Seed(5);
    for (int32_t width : {5, 64, 71, 128, 190}) {
        for (int density : {60, 85}) {
            BitMask mask(width, 4, density);
            // CloseHoles is told a row's bytes but not its width, so the spare bits must be set to
            // act as the border right of the last sample. At width 71 a row has 10 bytes and bits
            // 71 to 79 are set; left clear, they would keep a hole at x 70 open.
            for (int32_t y = 0; y < 4; ++y) {
                for (int32_t x = width; x < mask.bytesPerRow * 8; ++x) {
                    mask.Set(x, y);
                }
            }
            const auto rowAt = [&](int32_t y) { return mask.bits.data() + size_t(y) * mask.bytesPerRow; };
            BitMask expected = mask;
            for (int32_t y = 0; y < 4; ++y) {
                for (int32_t x = 0; x < width; ++x) {
                    if (!mask.Border(x, y) && mask.Border(x - 1, y) && mask.Border(x + 1, y) && mask.Border(x, y - 1) &&
                        mask.Border(x, y + 1)) {
                        expected.Set(x, y);
                    }
                }
            }
            // Each row against the others as they were.
            const std::vector<uint8_t> before = mask.bits;
            for (int32_t y = 0; y < 4; ++y) {
                // Null stands for a row outside the mask and must act as all border, to match what
                // Border() says for y -1 and y 4.
                const uint8_t* above = y > 0 ? before.data() + size_t(y - 1) * mask.bytesPerRow : nullptr;
                const uint8_t* below = y < 3 ? before.data() + size_t(y + 1) * mask.bytesPerRow : nullptr;
                KnifeBitArea::CloseHoles(rowAt(y), above, below, mask.bytesPerRow);
            }
            ASSERT_EQ(mask.bits, expected.bits) << width << " " << density;
        }
    }
}

// Both fills write their spans into the mask they read, so a filled sample is a border to the next
// step and to later seeds. The spans are compared in order, so both areas must lead FloodFillWith
// along the same path, not just to the same final bits.
TEST(KnifeBitAreaTest, FillsTheSameRunsAsAPixelWalk)
{
    CrtRandom::Seed(11);
    BitMask mask(150, 90, 38);
    BitMask copy = mask;
    Geometry2D geometry;
    std::vector<std::vector<int32_t>> fast, slow;
    const auto record = [](BitMask& m, std::vector<std::vector<int32_t>>& spans) {
        return [&m, &spans](int32_t x, int32_t y, int32_t n) {
            spans.push_back({x, y, n});
            for (int32_t i = 0; i < n; ++i) {
                m.Set(x + i, y);
            }
        };
    };
    for (int32_t y = 0; y < 90; y += 7) {
        for (int32_t x = 0; x < 150; x += 5) {
            KnifeBitArea area(mask.bits.data(), mask.bytesPerRow, 150, 90);
            geometry.FloodFillWith(area, record(mask, fast), x, y);
            auto test = [&](int32_t px, int32_t py) { return copy.Border(px, py); };
            Geometry2D::PixelArea<decltype(test)> pixels{test};
            geometry.FloodFillWith(pixels, record(copy, slow), x, y);
        }
    }
    // Keeps two empty or nearly empty lists from passing as equal.
    EXPECT_GT(fast.size(), 100u);
    EXPECT_EQ(fast, slow);
    EXPECT_EQ(mask.bits, copy.bits);
}

namespace {

// The fine fill of one run, sample by sample as the cut describes it.
void ReferenceFineSpan(FillContext& c, int32_t x, int32_t y, int32_t length)
{
    const auto bit = [&](int32_t sx, int32_t sy) {
        return (c.knifeMask[size_t(sy) * c.bytesPerRow + sx / 8] & (0x80 >> (sx % 8))) != 0;
    };
    // Rounds down below zero too: -1 gives -(4 / 4) = -1, where plain division gives 0. It matters
    // for y 0, whose row above is -1.
    const auto floorDiv4 = [](int32_t v) { return v >= 0 ? v / 4 : -((3 - v) / 4); };
    const int32_t x0 = std::max(x, 0);
    const int32_t x1 = std::min(x + length, c.width);
    if (x0 >= x1) {
        return;  // a run wholly outside the mask marks nothing
    }
    // Knife samples in the rows above and below give 16 to a work pixel that is still 0. This must
    // come before the run's own samples are added: with y 1, row 2 shares its work pixels, which
    // would no longer be 0, and the mark would be lost.
    for (int32_t row : {y - 1, y + 1}) {
        if (row < 0 || row >= c.height) {
            continue;
        }
        for (int32_t sx = x0; sx < x1; ++sx) {
            uint8_t& pixel = c.regionMap[size_t(row / 4) * c.mapWidth + sx / 4];
            if (bit(sx, row) && pixel == 0) {
                pixel = 16;
            }
        }
    }
    // The run is widened by a sample at each end, within the mask. Samples 4 to 7 become 3 to 8,
    // which adds 16 to work pixel 0, 64 to pixel 1 and 16 to pixel 2.
    const int32_t w0 = std::max(x0 - 1, 0);
    const int32_t w1 = std::min(x1 + 1, c.width);
    for (int32_t sx = w0; sx < w1; ++sx) {
        c.knifeMask[size_t(y) * c.bytesPerRow + sx / 8] |= uint8_t(0x80 >> (sx % 8));
        uint8_t& pixel = c.regionMap[size_t(y / 4) * c.mapWidth + sx / 4];
        // A work pixel holds 4 x 4 samples: fifteen take it from 0 to 240, and the sixteenth stops
        // at 255 instead of wrapping to 0.
        pixel = pixel > 239 ? 255 : uint8_t(pixel + 16);
    }
    // The maxima lie past the last pixel touched, and the bounds are not clipped to the map: y 0
    // gives minY -1, and y 27 gives maxY 28 / 4 + 1 = 8 on a map 7 high.
    c.minX = std::min(c.minX, w0 / 4);
    c.maxX = std::max(c.maxX, w1 / 4 + 1);
    c.minY = std::min(c.minY, floorDiv4(y - 1));
    c.maxY = std::max(c.maxY, floorDiv4(y + 1) + 1);
}

}  // namespace

TEST(KnifeBitAreaTest, FineFillSpanAddsSamplesAsDescribed)
{
    CrtRandom::Seed(3);
    const int32_t w = 23, h = 7;  // work pixels: 92 x 28 samples
    for (int round = 0; round < 200; ++round) {
        BitMask mask(4 * w, 4 * h, 35);
        std::vector<uint8_t> mapA(size_t(w) * h), mapB(size_t(w) * h);
        for (size_t i = 0; i < mapA.size(); ++i) {
            // About a third of the pixels start at a random value, so runs meet both empty pixels,
            // where the neighbour rows' mark applies, and nearly full ones, where the sum
            // saturates.
            mapA[i] = mapB[i] = uint8_t(CrtRandom::Next() % 3 == 0 ? CrtRandom::Next() % 256 : 0);
        }
        BitMask other = mask;
        FillContext a, b;
        for (auto* c : {&a, &b}) {
            c->bytesPerRow = mask.bytesPerRow;
            c->width = 4 * w;
            c->height = 4 * h;
            c->mapWidth = w;
            c->mapStride = w;
            c->mapHeight = h;
            c->smooth = 1;
            c->fine = 1;
            c->ResetBounds();
        }
        a.knifeMask = mask.bits.data();
        a.regionMap = mapA.data();
        b.knifeMask = other.bits.data();
        b.regionMap = mapB.data();
        const int32_t y = CrtRandom::Next() % (4 * h);
        // x goes from -2 to 93 on 92 samples, so a run can start left of the mask, end past its
        // right edge or miss it altogether. FillSpan must return true even then.
        const int32_t x = CrtRandom::Next() % (4 * w + 4) - 2;
        const int32_t length = 1 + CrtRandom::Next() % 96;  // up to the whole row: runs of many work pixels
        EXPECT_TRUE(FillContext::FillSpan(x, y, length, &a));
        ReferenceFineSpan(b, x, y, length);
        ASSERT_EQ(mapA, mapB) << round;
        ASSERT_EQ(mask.bits, other.bits) << round;
        ASSERT_EQ(a.minX, b.minX);
        ASSERT_EQ(a.maxX, b.maxX);
        ASSERT_EQ(a.minY, b.minY);
        ASSERT_EQ(a.maxY, b.maxY);
    }
}
