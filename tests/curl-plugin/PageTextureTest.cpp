/*
 * Checks the memory layout and pixel operations of PageTexture, which keeps its 8-bit planes in
 * one block with alpha as the last plane. Small textures with known bytes are allocated, changed
 * in place and read back plane by plane. The two-texture operations, MixShowThrough and
 * CombineAlpha, work on a front and a back of equal size, and their inputs are written again
 * before each case.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "curl-plugin/PageTexture.h"

namespace {

// A 3 x 2 texture of two planes whose bytes tell their place: 10 x y + x,
// plus 100 in the second plane.
void FillPattern(PageTexture& t)
{
    // Rows follow each other without padding, so the index is y x width + x. In the 3 x 2 texture
    // the last byte of plane 1 is 100 + 10 + 2 = 112.
    for (uint8_t i = 0; i < t.GetPlaneCount(); ++i)
        for (int32_t y = 0; y < t.GetHeight(); ++y)
            for (int32_t x = 0; x < t.GetWidth(); ++x)
                t.GetPlane(i)[y * t.GetWidth() + x] = static_cast<uint8_t>(100 * i + 10 * y + x);
}

std::vector<uint8_t> Bytes(const PageTexture& t, uint8_t plane)
{
    const uint8_t* p = t.GetPlane(plane);
    return std::vector<uint8_t>(p, p + t.GetPlaneSize());
}

TEST(PageTexture, StartsZeroedWithPlanesBackToBack)
{
    PageTexture t;
    ASSERT_TRUE(t.Allocate(7, 5, 4));
    for (uint8_t i = 0; i < 4; ++i)
        EXPECT_EQ(Bytes(t, i), std::vector<uint8_t>(35, 0));
    EXPECT_EQ(t.GetPlane(1), t.GetPlane(0) + 35);
    // Plane numbers run from 0 to 3 here; the first one past the end gives null, not an address
    // behind the block.
    EXPECT_EQ(t.GetPlane(4), nullptr);
    EXPECT_EQ(t.GetAlphaIndex(), 3);
}

TEST(PageTexture, RefusesSizesThatDoNotFitOneBlock)
{
    PageTexture t;
    EXPECT_FALSE(t.Allocate(30000, 30000, 5));  // 4.5e9 bytes: more than a block holds
    EXPECT_EQ(t.GetError(), kErrorOutOfMemory);
    EXPECT_EQ(t.GetPlane(0), nullptr);
    EXPECT_FALSE(t.Allocate(0, 10, 2));
    EXPECT_EQ(t.GetError(), kErrorBadArgument);
    EXPECT_FALSE(t.Allocate(10, 10, 6));
    // A size of 0 means that the block is refused: 65536 x 65536 is 2^32, one more than 32 bits
    // can hold.
    EXPECT_EQ(PageTexture::BlockSize(65536, 65536, 1), 0u);
    EXPECT_EQ(PageTexture::BlockSize(1000, 1000, 5), 5000000u);
}

TEST(PageTexture, FlipsMirrorEveryPlaneAndTwiceRestore)
{
    PageTexture t;
    ASSERT_TRUE(t.Allocate(3, 2, 2));
    FillPattern(t);
    t.FlipHorizontal();
    EXPECT_EQ(Bytes(t, 0), (std::vector<uint8_t>{2, 1, 0, 12, 11, 10}));
    EXPECT_EQ(Bytes(t, 1), (std::vector<uint8_t>{102, 101, 100, 112, 111, 110}));
    // Unlike FlipHorizontal, the vertical flip reports whether it succeeded. It works on the rows
    // already mirrored, so both flips together turn the plane by 180 degrees.
    ASSERT_TRUE(t.FlipVertical());
    EXPECT_EQ(Bytes(t, 0), (std::vector<uint8_t>{12, 11, 10, 2, 1, 0}));
    t.FlipHorizontal();
    ASSERT_TRUE(t.FlipVertical());
    EXPECT_EQ(Bytes(t, 1), (std::vector<uint8_t>{100, 101, 102, 110, 111, 112}));
}

TEST(PageTexture, ShowThroughMixesColourPlanesOnly)
{
    PageTexture front;
    PageTexture back;
    ASSERT_TRUE(front.Allocate(1, 1, 2));
    ASSERT_TRUE(back.Allocate(1, 1, 2));
    const uint8_t f[] = {200, 255};
    const uint8_t k[] = {0, 40};
    struct Case {
        int cOpacity;
        uint8_t front;
        uint8_t back;
    };
    // a = 50 + COpacity / 2; f' = (a f + (100 - a) k) / 100
    const Case cases[] = {{100, 200, 0}, {99, 198, 2}, {0, 100, 100}, {50, 150, 50}};
    for (const Case& c : cases) {
        front.Fill(f);
        back.Fill(k);
        // Both sides are mixed from their old values. For COpacity 0, a is 50 and both become 100;
        // a back mixed from the new front would get 50. For 99 the halving drops the remainder, so
        // a is 99.
        PageTexture::MixShowThrough(front, back, 50 + c.cOpacity / 2);
        EXPECT_EQ(front.GetPlane(0)[0], c.front) << c.cOpacity;
        EXPECT_EQ(back.GetPlane(0)[0], c.back) << c.cOpacity;
        EXPECT_EQ(front.GetPlane(1)[0], 255);
        EXPECT_EQ(back.GetPlane(1)[0], 40);
    }
}

TEST(PageTexture, SheetAlphaIsTheLowerSideTimesOpacity)
{
    PageTexture front;
    PageTexture back;
    ASSERT_TRUE(front.Allocate(4, 1, 2));
    ASSERT_TRUE(back.Allocate(4, 1, 2));
    const uint8_t fa[] = {255, 100, 0, 255};
    const uint8_t ka[] = {255, 255, 255, 30};
    struct Case {
        uint8_t opacity;
        std::vector<uint8_t> alpha;
    };
    // The lower alphas are 255, 100, 0 and 30. At opacity 50 the first gives 255 x 50 / 100 = 127,
    // rounded down, and the last 15. The result replaces the front's alpha.
    const Case cases[] = {{100, {255, 100, 0, 30}}, {50, {127, 50, 0, 15}}, {0, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        std::copy(fa, fa + 4, front.GetPlane(1));
        std::copy(ka, ka + 4, back.GetPlane(1));
        PageTexture::CombineAlpha(front, back, c.opacity);
        EXPECT_EQ(Bytes(front, 1), c.alpha) << int(c.opacity);
    }
}

}  // namespace
