#include "jigsaw-plugin/engine/KnifeEdgeSettler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/base/CrtRandom.h"
#include "framework/base/ThreadPool.h"

namespace {

// The partial pixels settled one value at a time, each decided from its
// neighbours of lower values: an area's pixel, or a lower partial pixel
// that an area shares.
std::vector<uint8_t> SettledByRisingValues(std::vector<uint8_t> mask, int32_t width, int32_t height)
{
    std::vector<uint8_t> shared(mask.size(), 0);
    for (int v = 1; v < 255; ++v) {
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                if (mask[size_t(y) * width + x] != v) {
                    continue;
                }
                bool reached = false;
                for (int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny) {
                    for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx) {
                        const size_t n = size_t(ny) * width + nx;
                        reached = reached || mask[n] == 0 || (mask[n] < v && shared[n] != 0);
                    }
                }
                shared[size_t(y) * width + x] = reached ? 1 : 0;
            }
        }
    }
    for (size_t i = 0; i < mask.size(); ++i) {
        if (mask[i] != 0 && mask[i] != 255 && shared[i] == 0) {
            mask[i] = 255;
        }
    }
    return mask;
}

}  // namespace

// Reach runs along rising values in every direction and across the borders
// of the workers' bands many times over: every worker count settles the
// pixels the value-by-value walk settles, and leaves the scratch map clear.
TEST(KnifeEdgeSettlerTest, SettlesThePixelsAValueByValueWalkSettles)
{
    struct Case {
        int32_t width, height;
        int areaPercent, solidPercent;  // the rest are partial
    };
    const Case cases[] = {{61, 37, 15, 10}, {40, 90, 5, 5}, {1, 50, 20, 0}, {50, 1, 20, 0}, {33, 33, 0, 10}};
    CrtRandom::Seed(7);
    for (const Case& c : cases) {
        std::vector<uint8_t> mask(size_t(c.width) * c.height);
        for (uint8_t& pixel : mask) {
            const int roll = int(CrtRandom::Next() % 100);
            pixel = roll < c.areaPercent                    ? 0
                    : roll < c.areaPercent + c.solidPercent ? 255
                                                            : uint8_t(1 + CrtRandom::Next() % 254);
        }
        const std::vector<uint8_t> expected = SettledByRisingValues(mask, c.width, c.height);
        for (int32_t workers : {1, 3, 8}) {
            ThreadPool pool(workers);
            std::vector<uint8_t> settled = mask;
            std::vector<uint8_t> reached(mask.size(), 0);
            ASSERT_TRUE(KnifeEdgeSettler::Settle(pool, settled.data(), reached.data(), c.width, c.height));
            EXPECT_EQ(settled, expected) << c.width << " x " << c.height << ", " << workers << " workers";
            EXPECT_EQ(std::count(reached.begin(), reached.end(), 0), ptrdiff_t(reached.size()));
        }
    }
}
