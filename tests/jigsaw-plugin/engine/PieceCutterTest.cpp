#include "jigsaw-plugin/engine/PieceCutter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingProgress.h"
#include "framework/base/ThreadPool.h"
#include "jigsaw-plugin/engine/Geometry2D.h"
#include "jigsaw-plugin/engine/PieceList.h"

using jigsaw_test::RecordingProgress;

namespace {

// Every piece's box and mask rows, a piece a line.
std::string PieceText(const PieceList& list)
{
    std::string text;
    for (const PieceRecord& piece : list) {
        text += std::to_string(piece.box.left) + "," + std::to_string(piece.box.top) + "-" +
                std::to_string(piece.box.right) + "," + std::to_string(piece.box.bottom) + ":";
        for (int32_t y = 0; y < piece.Height(); ++y) {
            for (int32_t x = 0; x < piece.Width(); ++x) {
                text += " " + std::to_string(piece.mask.GetData()[y * piece.Width() + x]);
            }
            text += y + 1 < piece.Height() ? " /" : "\n";
        }
    }
    return text;
}

}  // namespace

// A thick anti-aliased knife drawn by hand: it is a piece of its own, made
// first with its soft values; the areas on either side follow in the order
// a scan meets them and take the complement of its soft edge, so that the
// pieces add up to the whole image. Any number of workers cuts the same
// pieces with the same progress and cancel questions.
TEST(PieceCutterTest, AThickSoftKnifeSharesItsEdgesWithTheAreasBesideIt)
{
    const int32_t width = 6, height = 2;
    const PieceCutter::MaskShape shape = PieceCutter::ShapeOf(width, height, true, true);
    ASSERT_FALSE(shape.fine);
    ASSERT_EQ(shape.bytesPerRow, width);
    const std::vector<uint8_t> knife = {0, 0, 100, 255, 60, 0, 0, 0, 100, 255, 60, 0};
    const std::vector<uint8_t> plane(size_t(width) * height, 7);
    const uint8_t* planes[1] = {plane.data()};
    const CutImage image{width, height, nullptr, 0, planes, width, 1};
    std::string first;
    std::vector<uint8_t> firstReports;
    int firstQuestions = 0;
    for (int32_t workers : {1, 4}) {
        SCOPED_TRACE(workers);
        ThreadPool pool(workers);
        Geometry2D geometry;
        PieceList list;
        RecordingProgress sink;
        PieceCutter cutter(pool, geometry, list, image, ProgressRange(&sink, 0, 100), true, true);
        std::vector<uint8_t> mask = knife;
        ASSERT_TRUE(cutter.Cut(mask.data()));
        EXPECT_EQ(cutter.GetFailure(), CutFailure::kNone);
        EXPECT_EQ(PieceText(list),
                  "0,0-6,2: 0 0 100 255 60 0 / 0 0 100 255 60 0\n"
                  "0,0-3,2: 255 255 155 / 255 255 155\n"
                  "4,0-6,2: 195 255 / 195 255\n");
        ASSERT_FALSE(sink.reports.empty());
        EXPECT_EQ(sink.reports.front(), 20);
        EXPECT_EQ(sink.reports.back(), 95);
        if (workers == 1) {
            first = PieceText(list);
            firstReports = sink.reports;
            firstQuestions = sink.questions;
        } else {
            EXPECT_EQ(PieceText(list), first);
            EXPECT_EQ(sink.reports, firstReports);
            EXPECT_EQ(sink.questions, firstQuestions);
        }
    }
}
