#include "jigsaw-plugin/engine/KnifePathStore.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int32_t kSide = 96;
constexpr int32_t kStride = kSide / 8;

std::vector<uint8_t> BitMask(MaskCanvas& canvas)
{
    std::vector<uint8_t> bits(size_t(kStride) * kSide, 0);
    canvas.SetOneBit(true);
    EXPECT_TRUE(canvas.AttachBuffer(bits.data(), kStride, kSide, kSide));
    canvas.SetClipRect(kUnsetCoord, kUnsetCoord, kUnsetCoord, kUnsetCoord);
    return bits;
}

}  // namespace

// A step of up to 7 each way is kept in a byte, a longer one as the pixel
// itself: steps of 7, 8 and 9 either way on either axis, every pair of them,
// replay to the bits of drawing the pixels directly, in paths longer than
// the pixels decoded at a time and after another path in the same group.
TEST(KnifePathStoreTest, NearAndFarStepsReplayToThePixelsBits)
{
    const int32_t steps[] = {-9, -8, -7, 0, 7, 8, 9};
    std::vector<int32_t> pixels = {48, 48};
    for (int round = 0; round < 3; ++round) {
        for (int32_t dx : steps) {
            for (int32_t dy : steps) {
                // Out by the step and back to the middle, so that every
                // step is taken both ways and the path stays on the mask.
                pixels.insert(pixels.end(), {48 + dx, 48 + dy, 48, 48});
            }
        }
        pixels.insert(pixels.end(), {48 + round, 47});
    }
    const auto count = int32_t(pixels.size() / 2);
    ASSERT_GT(count, 256);

    MaskCanvas direct;
    std::vector<uint8_t> expected = BitMask(direct);
    direct.DrawBitPath(pixels.data(), count);

    KnifePathStore store;
    ASSERT_TRUE(store.SetGroups(2));
    const int32_t before[] = {3, 3, 90, 5};
    uint32_t offset = 0;
    uint32_t size = 0;
    ASSERT_TRUE(store.Add(1, before, 2, offset, size));
    ASSERT_TRUE(store.Add(1, pixels.data(), count, offset, size));
    EXPECT_GT(offset, 0u);
    MaskCanvas replayed;
    std::vector<uint8_t> bits = BitMask(replayed);
    KnifePathStore::Draw(store.Group(1) + offset, size, replayed);
    EXPECT_EQ(bits, expected);
}
