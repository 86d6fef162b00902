#include "jigsaw-plugin/engine/PieceGapCloser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/ThreadPool.h"
#include "jigsaw-plugin/engine/PieceList.h"

namespace {

// A work image of one plane, its coverage and the pieces made on it, each
// from a map of its own over a box.
struct GapSample {
    GapSample(int32_t w, int32_t h) : width(w), height(h), plane(size_t(w) * h, 7), coverage(size_t(w) * h, 255) {}

    CutImage Image() const { return CutImage{width, height, coverage.data(), width, planes, width, 1}; }
    void Add(const std::vector<uint8_t>& map, const PixelRect& box)
    {
        std::vector<uint8_t> copy = map;
        ASSERT_TRUE(list.Add(copy.data(), width, height, box, false, Image()));
    }
    // The piece's mask over the whole image, a row a line.
    std::string Mask(uint32_t index) const
    {
        const PieceRecord& piece = list[index];
        std::string text;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const bool inside = piece.box.Contains(x, y);
                const int value =
                    inside ? piece.mask.GetData()[(y - piece.box.top) * piece.Width() + (x - piece.box.left)] : 0;
                text += (x > 0 ? " " : "") + std::to_string(value);
            }
            text += "\n";
        }
        return text;
    }

    int32_t width, height;
    std::vector<uint8_t> plane;
    std::vector<uint8_t> coverage;
    const uint8_t* planes[1] = {plane.data()};
    PieceList list;
};

}  // namespace

// A pixel one piece holds alone becomes its whole, a shared one stays
// shared; the gaps go to the piece beside them (left, above, right, below
// first), the gaps beyond to the piece of the gap beside them that took one
// first. A transparent pixel is no gap, and a piece cut before is none of
// the cut's.
TEST(PieceGapCloserTest, GapsGoToTheNearestPieceAndSolePixelsBecomeWhole)
{
    for (int32_t workers : {1, 3}) {
        SCOPED_TRACE(workers);
        GapSample p(8, 2);
        p.coverage[1 * 8 + 4] = 0;
        p.Add(std::vector<uint8_t>(8 * 2, 255), PixelRect{0, 0, 8, 2});
        p.Add({255, 128, 0, 0, 0, 0, 0, 0, 255, 90, 0, 0, 0, 0, 0, 0}, PixelRect{0, 0, 2, 2});
        p.Add({0, 100, 255, 0, 0, 0, 255, 255, 0, 0, 0, 0, 0, 0, 255, 255}, PixelRect{1, 0, 8, 2});
        ThreadPool pool(workers);
        std::vector<uint8_t> reach(8 * 2);
        PieceGapCloser closer(pool, p.list, 1, p.Image());
        ASSERT_TRUE(closer.Close(reach.data()));
        EXPECT_EQ(closer.GetFailure(), CutFailure::kNone);
        EXPECT_EQ(p.Mask(0), "255 255 255 255 255 255 255 255\n255 255 255 255 255 255 255 255\n");
        EXPECT_EQ(p.Mask(1), "255 128 0 0 0 0 0 0\n255 255 255 0 0 0 0 0\n");
        EXPECT_EQ(p.Mask(2), "0 100 255 255 255 255 255 255\n0 0 0 255 0 255 255 255\n");
        EXPECT_EQ(p.list[1].pixelCount, 5);
        EXPECT_EQ(p.list[1].sourcePlanes[0], p.plane.data());
    }
}

// Gaps that no piece of the cut reaches leave the image uncovered.
TEST(PieceGapCloserTest, GapsNoPieceReachesAreTooFineAGrid)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> coverage;
        uint32_t firstPiece;
    };
    const Case cases[] = {
        {"no piece of the cut", {255, 255, 255}, 1},
        {"a gap beyond a transparent pixel", {255, 0, 255}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GapSample p(3, 1);
        p.coverage = c.coverage;
        p.Add({255, 0, 0}, PixelRect{0, 0, 1, 1});
        ThreadPool pool(2);
        std::vector<uint8_t> reach(3);
        PieceGapCloser closer(pool, p.list, c.firstPiece, p.Image());
        EXPECT_FALSE(closer.Close(reach.data()));
        EXPECT_EQ(closer.GetFailure(), CutFailure::kTooFineGrid);
    }
}
