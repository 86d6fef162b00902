/*
 * Checks that FindOpaqueBounds boxes the non-zero bytes of a plane, with right and bottom
 * exclusive, and returns false without touching the box when it finds none.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/imaging/OpaqueBounds.h"

namespace {

TEST(OpaqueBounds, BoxesEveryNonZeroByte)
{
    const int32_t width = 7;
    const int32_t height = 5;
    const struct {
        std::vector<int> set;  // indexes of non-zero bytes
        PixelRect expected;
    } cases[] = {
        {{0}, {0, 0, 1, 1}},      {{34}, {6, 4, 7, 5}},    {{9, 31}, {2, 1, 4, 5}},
        {{13, 15}, {1, 1, 7, 3}}, {{6, 28}, {0, 0, 7, 5}},
    };
    // Index i is column i % 7, row i / 7: 13 and 15 are (6, 1) and (1, 2), so the left edge comes
    // from the lower row and the box is 1, 1, 7, 3.
    for (const auto& c : cases) {
        std::vector<uint8_t> plane(width * height, 0);
        for (int i : c.set)
            plane[size_t(i)] = 1;
        PixelRect box;
        ASSERT_TRUE(FindOpaqueBounds(plane.data(), width, height, box)) << c.set[0];
        EXPECT_EQ(box.left, c.expected.left) << c.set[0];
        EXPECT_EQ(box.top, c.expected.top) << c.set[0];
        EXPECT_EQ(box.right, c.expected.right) << c.set[0];
        EXPECT_EQ(box.bottom, c.expected.bottom) << c.set[0];
    }
}

TEST(OpaqueBounds, NothingOpaqueLeavesTheBoxAlone)
{
    const std::vector<uint8_t> clear(12, 0);
    PixelRect box{1, 2, 3, 4};
    EXPECT_FALSE(FindOpaqueBounds(clear.data(), 4, 3, box));
    // Zero width and a null plane count as nothing opaque.
    EXPECT_FALSE(FindOpaqueBounds(clear.data(), 0, 3, box));
    EXPECT_FALSE(FindOpaqueBounds(nullptr, 4, 3, box));
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.bottom, 4);
}

}  // namespace
