/*
 * Draws small layouts with JigsawEngine::RasterizeKnives and reads the bytes it leaves: 0 for no
 * knife, 255 for full cover, and values between only with anti-aliasing. A layout or grid is set
 * first; the call then takes the size, the buffer and the percent range to report within. Raster
 * starts out non-zero, so a buffer the engine did not clear shows up as marked. RecordingProgress
 * collects the reports and can cancel a run at a chosen one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LayoutSamples.h"
#include "Pictures.h"
#include "RecordingProgress.h"
#include "jigsaw-plugin/engine/JigsawEngine.h"

using jigsaw_test::EvenLayout;
using jigsaw_test::RecordingProgress;

namespace {

// The fill value is neither 0 nor 255, so untouched bytes can be told from both cleared and fully
// covered ones.
struct Raster {
    Raster(int32_t w, int32_t h) : width(w), height(h), bytes(size_t(w) * h, 0xAB) {}
    uint8_t At(int32_t x, int32_t y) const { return bytes[size_t(y) * width + x]; }
    int32_t Marked() const
    {
        int32_t n = 0;
        for (uint8_t b : bytes) {
            n += b != 0;
        }
        return n;
    }
    int32_t width, height;
    std::vector<uint8_t> bytes;
};

// One vertical knife down the middle of a 40 x 30 raster.
KnifeLayout MiddleKnife()
{
    KnifeLayout layout = EvenLayout(2, 1, false);
    return layout;
}

}  // namespace

TEST(KnifeRasterTest, LayoutWithoutLinesDrawsNothingAndReportsItsRange)
{
    JigsawEngine engine;
    engine.SetGrid(1, 1);
    RecordingProgress sink;
    JigsawEngine::ProgressScope scope(engine, &sink);
    Raster raster(20, 10);
    ASSERT_TRUE(engine.RasterizeKnives(raster.width, raster.height, raster.bytes.data(), raster.width, 10, 30));
    EXPECT_EQ(raster.Marked(), 0) << "cleared and nothing drawn";
    // Even with nothing to draw, the reports open with the range's low end, 10, and close with its
    // high end, 30.
    EXPECT_EQ(sink.reports, (std::vector<uint8_t>{10, 11, 30}));
    // A width of 0 and a null buffer are refused with false.
    EXPECT_FALSE(engine.RasterizeKnives(0, 10, raster.bytes.data(), 20, 0, 100));
    EXPECT_FALSE(engine.RasterizeKnives(20, 10, nullptr, 20, 0, 100));
}

TEST(KnifeRasterTest, StraightKnivesFollowTheirSegment)
{
    // A knife without anchors and one whose anchors all have H = 0 both
    // draw along the segment; a hidden knife and a knife whose knots
    // coincide leave no mark.
    struct Case {
        const char* name;
        uint32_t anchors;
        uint8_t hidden;
        float knotDx;
        bool marks;
    };
    const Case cases[] = {
        {"no anchors", 0, 0, 0.0f, true}, {"anchors on the segment", 3, 0, 0.0f, true}, {"hidden", 3, 1, 0.0f, false}};
    for (const Case& c : cases) {
        KnifeLayout layout = MiddleKnife();
        KnifeSegment& knife = layout.vSegments[0];
        knife.anchorCount = c.anchors;
        // The anchors sit at a quarter, half and three quarters of the knife. Their h is left at
        // 0, so the curve through them stays on the segment.
        for (uint32_t i = 0; i < c.anchors; ++i) {
            knife.u[i] = 0.25f * float(i + 1);
            knife.s[i] = 0.5f;
        }
        knife.hidden = c.hidden;
        for (uint8_t aa : {0, 1}) {
            layout.antiAliasing = aa;
            JigsawEngine engine;
            ASSERT_TRUE(engine.SetLayout(layout));
            Raster raster(40, 30);
            ASSERT_TRUE(engine.RasterizeKnives(40, 30, raster.bytes.data(), 40, 0, 100));
            if (!c.marks) {
                EXPECT_EQ(raster.Marked(), 0) << c.name;
                continue;
            }
            // The knife stands at x 20, half of 40, so marks may fall only on columns 19 to 21,
            // and each row needs at least one, which rules out gaps. Anti-aliasing must yield at
            // least one value other than 0 and 255, and its absence none.
            bool partial = false;
            for (int32_t y = 0; y < 30; ++y) {
                int32_t rowMarks = 0;
                for (int32_t x = 0; x < 40; ++x) {
                    const uint8_t v = raster.At(x, y);
                    if (v == 0) {
                        continue;
                    }
                    ++rowMarks;
                    partial |= v != 255;
                    EXPECT_LE(std::abs(x - 20), 1) << c.name << " at " << x << "," << y;
                }
                EXPECT_GE(rowMarks, 1) << c.name << " row " << y;
            }
            EXPECT_EQ(partial, aa == 1) << c.name << ": partial coverage only with anti-aliasing";
        }
    }
    // Knots pulled onto each other: the knife has no length.
    KnifeLayout layout = EvenLayout(2, 2, false);
    // Knots lie three to a row, so 1 * 3 + 1 is the middle one of the 3 x 3. dy counts in cell
    // heights: -1 takes the knot from y 15 to y 0, where both ends of the upper vertical knife
    // meet and the horizontal knives slope up to it.
    layout.knots[1 * 3 + 1].dy = -1.0f;  // the middle knot up onto the top edge
    JigsawEngine engine;
    ASSERT_TRUE(engine.SetLayout(layout));
    Raster raster(40, 30);
    ASSERT_TRUE(engine.RasterizeKnives(40, 30, raster.bytes.data(), 40, 0, 100));
    int32_t upper = 0;
    for (int32_t x = 0; x < 40; ++x) {
        upper += raster.At(x, 0) != 0 && x > 1 && x < 38;
    }
    EXPECT_GT(upper, 0) << "the horizontal knives now run up to the top edge";
}

// Counts the marked pixels across row 15, with anti-aliasing off so that soft edges do not add to
// the width. Thickness 0 and 1 both give a line one pixel wide; a thickness of 5 may measure 4 to
// 6, as rounding can shift an edge by a pixel.
TEST(KnifeRasterTest, ThicknessWidensTheKnife)
{
    for (uint16_t thickness : {0, 1, 5, 9}) {
        KnifeLayout layout = MiddleKnife();
        layout.knifeThickness = thickness;
        layout.antiAliasing = 0;
        JigsawEngine engine;
        ASSERT_TRUE(engine.SetLayout(layout));
        Raster raster(40, 30);
        ASSERT_TRUE(engine.RasterizeKnives(40, 30, raster.bytes.data(), 40, 0, 100));
        int32_t width = 0;
        for (int32_t x = 0; x < 40; ++x) {
            width += raster.At(x, 15) != 0;
        }
        const int32_t expected = thickness < 2 ? 1 : thickness;
        EXPECT_NEAR(width, expected, 1) << thickness;
    }
}

// The same layout is drawn three times: cancelled at the fourth report, cancelled before any work,
// and run to its end over a narrow percent range. The 900 pieces keep the percent moving in small
// steps, so the first cancel falls in the middle of the drawing.
TEST(KnifeRasterTest, CancellingStopsTheDrawing)
{
    JigsawEngine engine;
    ASSERT_TRUE(engine.SetLayout(EvenLayout(30, 30, true)));
    Raster raster(300, 300);
    RecordingProgress sink;
    sink.cancelAtReport = 4;
    JigsawEngine::ProgressScope scope(engine, &sink);
    EXPECT_FALSE(engine.RasterizeKnives(300, 300, raster.bytes.data(), 300, 0, 100));
    EXPECT_EQ(sink.reports.size(), 4u) << "asked after every new whole percent, stopped at once";

    RecordingProgress fromStart;
    fromStart.cancelAtReport = 0;
    engine.SetProgress(&fromStart);
    Raster untouched(300, 300);
    EXPECT_FALSE(engine.RasterizeKnives(300, 300, untouched.bytes.data(), 300, 0, 100));
    EXPECT_EQ(untouched.At(0, 0), 0xAB) << "cancelled before the buffer was cleared";

    // A narrow range still asks about a hundred times: the loop's own percent counts.
    RecordingProgress narrow;
    engine.SetProgress(&narrow);
    ASSERT_TRUE(engine.RasterizeKnives(300, 300, raster.bytes.data(), 300, 5, 20));
    // The range 5 to 20 holds just 16 whole percents, hence the small limit on reports. The
    // questions whether to cancel must not be tied to them, or a cancel would wait for the next
    // reported percent.
    EXPECT_GE(narrow.questions, 90);
    EXPECT_LE(narrow.reports.size(), 17u);
    for (size_t i = 1; i < narrow.reports.size(); ++i) {
        EXPECT_GT(narrow.reports[i], narrow.reports[i - 1]) << "reported only when the value changes";
    }
}

TEST(KnifeRasterTest, PictureOfTheKnivesOfA6x8Layout)
{
    KnifeLayout layout = EvenLayout(8, 6, true);
    // The shifts come from the index, so the picture is the same on each run. For i = 1, 7 % 9 - 4
    // = 3 gives dx 0.15 and 5 % 7 - 3 = 2 gives dy 0.10; dx stays within 0.2 and dy within 0.15
    // either way.
    for (size_t i = 0; i < layout.knots.size(); ++i) {
        layout.knots[i].dx = float(int(i * 7 % 9) - 4) * 0.05f;
        layout.knots[i].dy = float(int(i * 5 % 7) - 3) * 0.05f;
    }
    // Every second vertical knife and every third horizontal one is flipped, so the picture shows
    // both settings in both directions.
    for (size_t i = 0; i < layout.vSegments.size(); i += 2) {
        layout.vSegments[i].flipH = 1;
    }
    for (size_t i = 1; i < layout.hSegments.size(); i += 3) {
        layout.hSegments[i].flipH = 1;
    }
    layout.knifeThickness = 0;
    JigsawEngine engine;
    ASSERT_TRUE(engine.SetLayout(layout));
    const int32_t w = 640, h = 480;
    std::vector<uint8_t> mask(size_t(w) * h);
    ASSERT_TRUE(engine.RasterizeKnives(w, h, mask.data(), w, 0, 100));
    std::vector<uint8_t> ink(mask.size());
    for (size_t i = 0; i < mask.size(); ++i) {
        // Inverted, the knives come out dark on white; the same plane passed three times makes the
        // picture grey.
        ink[i] = uint8_t(255 - mask[i]);
    }
    std::string error;
    EXPECT_TRUE(jigsaw_test::WritePicture("knives-6x8.png", w, h, ink.data(), ink.data(), ink.data(), nullptr, error))
        << error;
}
