// The main window's layout: the default grid, counts, line insertion and
// deletion, arrange and centre, random knot displacement and the Cutter's
// shape copied into the knives, worked in the running dialog.
#include "MainWindowTestSupport.h"

#include <cmath>

namespace jigsawui {
namespace {

class LayoutTest : public MainWindowTest {};

TEST_F(LayoutTest, OpensInLayoutModeWithTheDefaultGridOfSquarePieces)
{
    struct Case {
        int32_t width, height;
        uint16_t columns, rows;
    } cases[] = {{600, 400, 3, 2}, {400, 600, 2, 3}, {300, 300, 2, 2}, {2000, 20, 100, 2}, {20, 2000, 2, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        MakeTarget(kHostModeRGB, c.width, c.height);
        Steps steps;
        steps.Add([&](JigsawMainWindow& w) {
            EXPECT_TRUE(w.IsLayoutMode());
            EXPECT_FALSE(w.GetEditMode().adjust);
            const KnifeLayout& layout = w.Layout();
            EXPECT_EQ(layout.vLineCount + 1, c.columns);
            EXPECT_EQ(layout.hLineCount + 1, c.rows);
            ASSERT_FALSE(layout.vSegments.empty());
            // Every knife has the default knob, its mean as a stored layout reads it.
            KnifeSegment reference;
            reference.SetDefaultShape();
            reference.UpdateMeanU();
            EXPECT_TRUE(layout.vSegments[0].SameShape(reference));
            EXPECT_TRUE(layout.hSegments.back().SameShape(reference));
            ASSERT_NE(w.GetCutter(), nullptr);
            EXPECT_EQ(w.GetCutter()->columns, c.columns);
        });
        EXPECT_EQ(Run(steps), kHostUserCanceled);
        EXPECT_EQ(stepsLeft, 0u);
    }
}

// A knot moves by its displacement times the gap to the line (or edge) on
// the side it moves to: the previous line's gap for a later line moving
// left.
TEST_F(LayoutTest, AKnotMovesAlongTheGapOnItsSide)
{
    struct Case {
        uint32_t column;
        float dx;
        double x;
    } cases[] = {
        {1, -1.0f, 0.0},  // first line onto the left edge
        {2, -0.5f, 200.0},  // line 2 at 0.75, halfway back to line 1 at 0.25
        {2, 1.0f, 400.0},  // last line onto the right edge
        {1, 0.5f, 200.0},  // halfway to line 2
    };
    Steps steps;
    steps.Add([&cases](JigsawMainWindow& w) {
        KnifeLayout& layout = w.Layout();
        ASSERT_TRUE(w.GetGrid().SetKnifeCounts(3, 1));
        layout.vLinePos[0] = 0.25f;
        layout.vLinePos[1] = 0.75f;
        for (const auto& c : cases) {
            for (GridNode& knot : layout.knots)
                knot.dx = knot.dy = 0.0f;
            layout.knots[layout.KnotIndex(c.column, 1)].dx = c.dx;
            double x = -1.0;
            double y = -1.0;
            w.GetGrid().KnotPosition(c.column, 1, 400, 200, 10, 0, x, y);
            EXPECT_DOUBLE_EQ(x, c.x - 10) << c.column << " by " << c.dx;
            EXPECT_DOUBLE_EQ(y, 200.0);
        }
    });
    Run(steps);
}

// 3 columns over 500 x 400: 3 x 400 / 500 rounds down to 2 rows, which
// give back 2 columns; 3 rows give back the 3 columns.
TEST_F(LayoutTest, RowsForColumnsTakesTheNextRowCountWhenItAgrees)
{
    MakeTarget(kHostModeRGB, 500, 400);
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        EXPECT_EQ(w.GetGrid().ColumnsForRows(2), 2u);
        EXPECT_EQ(w.GetGrid().ColumnsForRows(3), 3u);
        EXPECT_EQ(w.GetGrid().RowsForColumns(3), 3u);
        EXPECT_EQ(w.GetGrid().RowsForColumns(5), 4u);  // 5 x 400 / 500 = 4 agrees at once
    });
    Run(steps);
}

TEST_F(LayoutTest, ColumnsAndRowsKeepPiecesSquareAndAgree)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        EXPECT_EQ(w.GetGrid().ColumnsForRows(2), 3u);  // 600 x 400
        EXPECT_EQ(w.GetGrid().RowsForColumns(3), 2u);
        EXPECT_EQ(w.GetGrid().ColumnsForRows(0), 1u);  // rows clamped to 1
        EXPECT_EQ(w.GetGrid().ColumnsForRows(500), 100u);
        for (uint32_t c = 1; c <= 100; ++c) {
            const uint32_t r = w.GetGrid().RowsForColumns(c);
            EXPECT_GE(r, 1u);
            EXPECT_LE(r, 100u);
            if (c % 3 == 0) {
                EXPECT_EQ(w.GetGrid().ColumnsForRows(r), c) << c;
            }
        }
    });
    Run(steps);
}

TEST_F(LayoutTest, KnifeCountsClampAndOnlyAChangedDirectionIsRespaced)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        KnifeLayout& layout = w.Layout();
        ASSERT_TRUE(w.GetGrid().SetKnifeCounts(1, 1));
        EXPECT_EQ(layout.vLineCount, 0);
        EXPECT_EQ(layout.knots.size(), 4u);
        EXPECT_TRUE(layout.vSegments.empty());
        ASSERT_TRUE(w.GetGrid().SetKnifeCounts(200, 101));
        EXPECT_EQ(layout.vLineCount, 100);
        EXPECT_EQ(layout.hLineCount, 100);
        ASSERT_TRUE(w.GetGrid().SetKnifeCounts(4, 3));
        layout.vLinePos[1] = 0.6f;
        layout.vSegments[0].hidden = 1;
        // The same counts change nothing, not even a knife.
        ASSERT_TRUE(w.GetGrid().SetKnifeCounts(4, 3));
        EXPECT_EQ(layout.vSegments[0].hidden, 1);
        // Only the rows changed: the columns' moved line stays.
        ASSERT_TRUE(w.GetGrid().SetKnifeCounts(4, 5));
        EXPECT_FLOAT_EQ(layout.vLinePos[1], 0.6f);
        EXPECT_FLOAT_EQ(layout.hLinePos[0], 0.2f);
        EXPECT_EQ(layout.vSegments[0].hidden, 0);
    });
    Run(steps);
}

TEST_F(LayoutTest, InsertedLineKeepsEveryKnotAndKnifeAndTheLastLineCannotGoIn)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) { w.GetControls().ZoomTo(4); });
    steps.Add([](JigsawMainWindow& w) {
        KnifeLayout& layout = w.Layout();
        ASSERT_TRUE(w.GetGrid().SetKnifeCounts(3, 2));
        layout.vLinePos[0] = 0.25f;
        layout.vLinePos[1] = 0.75f;
        layout.knots[layout.KnotIndex(1, 1)].dx = 0.5f;
        layout.knots[layout.KnotIndex(2, 2)].dy = -0.25f;
        layout.hSegments[1].flipH = 1;  // the middle band of the horizontal line
        w.GetGrid().RefreshKnives();
        // The view's left edge shows image x = scroll; put the new line at 0.5.
        const ControlRect& preview = w.GetView().preview;
        const int32_t x = preview.left + (300 - w.GetView().imageView.GetScroll().x);
        ASSERT_TRUE(w.GetLines().CanInsertLine(true, int16_t(x), 0));
        ASSERT_TRUE(w.GetLines().InsertLine(true, int16_t(x), 0));
        ASSERT_EQ(layout.vLineCount, 3);
        EXPECT_FLOAT_EQ(layout.vLinePos[0], 0.25f);
        EXPECT_FLOAT_EQ(layout.vLinePos[1], 0.5f);
        EXPECT_FLOAT_EQ(layout.vLinePos[2], 0.75f);
        EXPECT_FLOAT_EQ(layout.knots[layout.KnotIndex(1, 1)].dx, 0.5f);
        EXPECT_FLOAT_EQ(layout.knots[layout.KnotIndex(2, 1)].dx, 0.0f);  // the new column
        EXPECT_FLOAT_EQ(layout.knots[layout.KnotIndex(3, 2)].dy, -0.25f);  // moved one column on
        // The old middle band now continues right of the new line.
        EXPECT_EQ(layout.hSegments[1].flipH, 0);
        EXPECT_EQ(layout.hSegments[2].flipH, 1);
        EXPECT_EQ(w.GetCutter()->columns, 4);
        // 99 lines take no further line, though 100 are allowed.
        ASSERT_TRUE(w.GetGrid().SetKnifeCounts(100, 2));
        EXPECT_FALSE(w.GetLines().CanInsertLine(true, int16_t(x), 0));
        EXPECT_FALSE(w.GetLines().InsertLine(true, int16_t(x), 0));
        EXPECT_EQ(layout.vLineCount, 99);
    });
    Run(steps);
}

TEST_F(LayoutTest, DeletingTheOnlyVerticalLineJoinsEachHorizontalKnifeToItsRightBand)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        KnifeLayout& layout = w.Layout();
        ASSERT_TRUE(w.GetGrid().SetKnifeCounts(2, 3));
        layout.hSegments[1].flipU = 1;  // line 0, right band
        layout.hSegments[3].hidden = 1;  // line 1, right band
        EXPECT_FALSE(w.GetLines().DeleteLine(true, 1));  // no such line
        ASSERT_TRUE(w.GetLines().DeleteLine(true, 0));
        EXPECT_EQ(layout.vLineCount, 0);
        ASSERT_EQ(layout.hSegments.size(), 2u);
        EXPECT_EQ(layout.hSegments[0].flipU, 1);
        EXPECT_EQ(layout.hSegments[1].hidden, 1);
        EXPECT_EQ(layout.knots.size(), 2u * 4u);
        EXPECT_EQ(w.GetCutter()->columns, 1);
    });
    Run(steps);
}

TEST_F(LayoutTest, ArrangeSpacesEvenlyAndCenterMovesOneLineBetweenItsNeighbours)
{
    struct Case {
        uint16_t lines;
        float p[3];
        uint16_t index;
        float expected;
        uint16_t moved;
    } cases[] = {{3, {0.2f, 0.3f, 0.8f}, 0, 0.15f, 0},
                 {3, {0.2f, 0.3f, 0.8f}, 2, (0.3f + 1) / 2, 2},
                 {3, {0.2f, 0.3f, 0.8f}, 1, 0.5f, 1},
                 {1, {0.8f, 0, 0}, 7, 0.5f, 0}};
    Steps steps;
    steps.Add([&](JigsawMainWindow& w) {
        KnifeLayout& layout = w.Layout();
        for (const Case& c : cases) {
            ASSERT_TRUE(w.GetGrid().SetKnifeCounts(uint16_t(c.lines + 1), 2));
            std::copy(c.p, c.p + c.lines, layout.vLinePos);
            w.GetLines().CenterLine(false, c.index);
            EXPECT_FLOAT_EQ(layout.vLinePos[c.moved], c.expected) << c.index;
        }
        // An index beyond the lines changes nothing.
        ASSERT_TRUE(w.GetGrid().SetKnifeCounts(4, 2));
        std::copy(cases[0].p, cases[0].p + 3, layout.vLinePos);
        w.GetLines().CenterLine(false, 3);
        EXPECT_FLOAT_EQ(layout.vLinePos[0], 0.2f);
        w.GetLines().ArrangeLines(false);
        EXPECT_FLOAT_EQ(layout.vLinePos[0], 0.25f);
        EXPECT_FLOAT_EQ(layout.vLinePos[1], 0.5f);
        EXPECT_FLOAT_EQ(layout.vLinePos[2], 0.75f);
    });
    Run(steps);
}

TEST_F(LayoutTest, KnotRandomnessIsClampedAndMovesOnlyTheKnotsOfSelectedKnives)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        KnifeLayout& layout = w.Layout();
        ASSERT_TRUE(w.GetGrid().SetKnifeCounts(3, 3));
        w.GetShaping().SetKnotRandomness(2.5f);
        EXPECT_FLOAT_EQ(w.GetGrid().GetKnotRandomness(), 1.0f);
        w.GetShaping().SetKnotRandomness(-1.0f);
        EXPECT_FLOAT_EQ(w.GetGrid().GetKnotRandomness(), 0.0f);
        for (const GridNode& knot : layout.knots)
            EXPECT_EQ(knot.dx, 0.0f);
        w.GetShaping().SetKnotRandomness(0.001f);
        for (const GridNode& knot : layout.knots)
            EXPECT_EQ(knot.dy, 0.0f);
        w.GetShaping().SetKnotRandomness(0.0011f);
        bool moved = false;
        for (const GridNode& knot : layout.knots) {
            EXPECT_LE(std::fabs(knot.dx), 0.0011f);
            EXPECT_LE(std::fabs(knot.dy), 0.0011f);
            moved = moved || knot.dx != 0.0f;
        }
        EXPECT_TRUE(moved);
        // One knife selected: only its two end knots move.
        for (GridNode& knot : layout.knots)
            knot.dx = knot.dy = 0.0f;
        layout.vSegments[layout.vLineCount * 1 + 0].selected = 1;  // band 1 of line 0
        w.GetKnifeSelection().Update();
        w.GetShaping().SetKnotRandomness(0.5f);
        for (uint32_t r = 0; r < layout.KnotRows(); ++r)
            for (uint32_t c = 0; c < layout.KnotColumns(); ++c) {
                const GridNode& knot = layout.knots[layout.KnotIndex(c, r)];
                const bool end = c == 1 && (r == 1 || r == 2);
                EXPECT_EQ(knot.dx != 0.0f || knot.dy != 0.0f, end) << c << "," << r;
            }
    });
    Run(steps);
}

TEST_F(LayoutTest, TheCuttersShapeReachesTheKnivesExactlyWithoutMutationAndVariedWithIt)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        KnifeLayout& layout = w.Layout();
        CutterBase& cutter = *w.GetCutter();
        const float u[7] = {0.1f, 0.2f, 0.3f, 0.5f, 0.6f, 0.8f, 0.9f};
        const float h[7] = {0, 0.1f, 0.2f, 0.3f, -0.2f, -0.1f, 0};
        const float s[7] = {0.5f, -1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
        cutter.LoadShape(7, u, h, s, false);
        w.GetShaping().ApplyCutterShape({}, LayoutVariation::Anchors::kAll);
        for (const KnifeSegment& knife : layout.vSegments) {
            ASSERT_EQ(knife.anchorCount, 7u);
            EXPECT_EQ(knife.u[3], 0.5f);
            EXPECT_EQ(knife.s[1], 0.0f);  // clamped to 0..1 on the way
        }
        KnifeSegment expected = layout.vSegments[0];
        expected.UpdateMeanU();
        EXPECT_EQ(layout.vSegments[0].meanU, expected.meanU);
        // Mutations vary every knife within the amounts.
        w.GetShaping().ApplyCutterShape({1, 1, 1}, LayoutVariation::Anchors::kAll);
        bool varied = false;
        for (const KnifeSegment& knife : layout.hSegments) {
            for (uint32_t k = 0; k < 7; ++k) {
                EXPECT_LE(std::fabs(knife.h[k] - h[k]), 0.5f + 1e-6f);
                EXPECT_GE(knife.u[k], 0.0f);
                EXPECT_LE(knife.u[k], 1.0f);
                varied = varied || knife.h[k] != h[k];
            }
        }
        EXPECT_TRUE(varied);
        // A flip request on a knife of another anchor count is dropped.
        KnifeSegment five;
        KnifeGrid::DefaultKnifeShape(five);
        w.GetShaping().Variation({}).ShapeKnife(five, LayoutVariation::Anchors::kAll, LayoutVariation::Flip::kAcross);
        EXPECT_EQ(five.anchorCount, 7u);
        EXPECT_EQ(five.h[1], h[1]);
    });
    Run(steps);
}

}  // namespace
}  // namespace jigsawui
