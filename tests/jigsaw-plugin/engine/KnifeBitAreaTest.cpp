#include "jigsaw-plugin/engine/KnifeBitArea.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/base/CrtRandom.h"
#include "jigsaw-plugin/engine/Geometry2D.h"

namespace {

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
    EXPECT_GT(fast.size(), 100u);
    EXPECT_EQ(fast, slow);
    EXPECT_EQ(mask.bits, copy.bits);
}
