/*
 * Checks Geometry2D from segment arithmetic up to curve flattening and flood filling, against
 * values that can be worked out by hand. The line tests call static functions that return a bool
 * and hand their numbers back through reference arguments. The curve tests read the filled
 * MemoryBuffers as raw arrays: x and y doubles alternating, with one span index per point in a
 * second buffer. The fill tests pass a Picture as the opaque context; one callback reads its cells
 * and the other marks them, so what is already filled steers the rest of the fill.
 */
#include "jigsaw-plugin/engine/Geometry2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

TEST(Geometry2DTest, SegmentIntersection)
{
    // End points belong to their segment, and a zero cross product alone does not decide the
    // answer: the parallel pair is apart, while the collinear pair shares x from 2 to 4 and meets.
    const struct {
        double x1, y1, x2, y2, x3, y3, x4, y4;
        bool meet;
    } cases[] = {
        {0, 0, 4, 4, 0, 4, 4, 0, true},  // crossing
        {0, 0, 2, 0, 2, 0, 2, 5, true},  // touching at an end point
        {0, 0, 4, 0, 0, 1, 4, 1, false},  // parallel, apart
        {0, 0, 4, 0, 2, 0, 6, 0, true},  // collinear, overlapping
        {0, 0, 1, 1, 2, 0, 3, -1, false},  // lines cross outside both
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Geometry2D::SegmentsIntersect(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4), c.meet)
            << c.x3 << "," << c.y3;
    }
}

TEST(Geometry2DTest, DistancesAndProjections)
{
    double distance = -1, t = -1;
    // The result says whether the foot of the perpendicular falls on the segment; t and distance
    // are set even when it does not. Here t = 15 / 10 = 1.5, past the end, and the distance is 3
    // to the line, not 5.83 to the end point (10, 0).
    EXPECT_FALSE(Geometry2D::PointSegmentDistance(0, 0, 10, 0, 15, 3, distance, t));
    EXPECT_DOUBLE_EQ(t, 1.5);
    EXPECT_DOUBLE_EQ(distance, 3.0) << "measured to the foot on the extended line";
    EXPECT_TRUE(Geometry2D::PointSegmentDistance(0, 0, 10, 0, 5, -4, distance, t));
    EXPECT_DOUBLE_EQ(distance, 4.0);
    // A segment of no length has no direction to project on. It returns false and sets both
    // outputs to 0, replacing the 0.5 and 4 of the call before, so a distance of 0 means nothing
    // until the result is checked.
    EXPECT_FALSE(Geometry2D::PointSegmentDistance(3, 3, 3, 3, 7, 7, distance, t));
    EXPECT_EQ(t, 0.0);
    EXPECT_EQ(distance, 0.0);

    const struct {
        double x1, y1, x2, y2, px, py, distance, t;
    } projections[] = {
        {0, 0, 0, 10, 5, 5, -0.5, 0.5},  // vertical line: right of it is negative
        {0, 0, 0, 10, -5, 5, 0.5, 0.5}, {0, 0, 10, 0, 5, 5, -0.5, 0.5},  // horizontal line: below it is negative
        {0, 0, 10, 0, 2, -5, 0.5, 0.2}, {0, 0, 10, 10, 0, 10, -0.5, 0.5}, {0, 0, 10, 0, 4, 0, 0.0, 0.4},
    };
    for (const auto& p : projections) {
        double d = 0, along = 0;
        ASSERT_TRUE(Geometry2D::ProjectOnLine(p.x1, p.y1, p.x2, p.y2, p.px, p.py, d, along));
        EXPECT_NEAR(d, p.distance, 1e-12) << p.px << "," << p.py;
        EXPECT_NEAR(along, p.t, 1e-12);
    }
    // Here a line of no length leaves the outputs alone, unlike PointSegmentDistance. One variable
    // serves as both outputs, so a write to either would show.
    double untouched = 42;
    EXPECT_FALSE(Geometry2D::ProjectOnLine(1, 1, 1, 1, 5, 5, untouched, untouched));
    EXPECT_EQ(untouched, 42);
}

TEST(Geometry2DTest, OffsetAlongPlacesAnchorsRightOfTheDirectionOfTravel)
{
    double x = 0, y = 0;
    // The first fraction goes across the line and the second along it, both scaled by its length
    // of 20: 0.25 * 20 = 5 to the side and 0.5 * 20 = 10 onwards, from (10, 10) to (5, 20).
    ASSERT_TRUE(Geometry2D::OffsetAlong(10, 10, 10, 30, 0.25, 0.5, x, y));  // downwards
    EXPECT_DOUBLE_EQ(x, 5.0) << "right of travel downwards is towards smaller x on screen";
    EXPECT_DOUBLE_EQ(y, 20.0);
    ASSERT_TRUE(Geometry2D::OffsetAlong(0, 0, 20, 0, 0.5, 0.25, x, y));  // to the right
    EXPECT_DOUBLE_EQ(x, 5.0);
    EXPECT_DOUBLE_EQ(y, 10.0);
    EXPECT_FALSE(Geometry2D::OffsetAlong(3, 3, 3, 3, 1, 1, x, y));
}

TEST(Geometry2DTest, FlattenedCurvePassesThroughItsAnchors)
{
    Geometry2D geometry;
    MemoryBuffer points;
    MemoryBuffer spans;
    int32_t count = 0;
    const CurveAnchor straight[3] = {{0, 0, 0}, {50, 0, 0}, {100, 0, 0}};
    ASSERT_TRUE(geometry.FlattenCurve(straight, 3, 2.0, points, count, &spans));
    const auto* p = reinterpret_cast<const double*>(points.GetData());
    const auto* s = reinterpret_cast<const int32_t*>(spans.GetData());
    // Each span of 50 takes 3 * 50 / 2 = 75 steps, so about 151 points are due; the loose bound
    // leaves the exact count to the step test below.
    ASSERT_GE(count, 150);
    for (int32_t i = 0; i < count; ++i) {
        EXPECT_EQ(p[2 * i + 1], 0.0);
        EXPECT_GE(p[2 * i], 0.0);
        EXPECT_LE(p[2 * i], 100.0);
    }
    EXPECT_EQ(p[2 * (count - 1)], 100.0) << "ends exactly at the last anchor";
    EXPECT_EQ(s[0], 0);
    // Three anchors make spans 0 and 1. The closing point counts to the last span and opens no
    // span 2.
    EXPECT_EQ(s[count - 1], 1);

    const CurveAnchor knob[5] = {{0, 0, 0}, {30, -20, 0.5f}, {50, -40, 0.5f}, {70, -20, 0.5f}, {100, 0, 0}};
    ASSERT_TRUE(geometry.FlattenCurve(knob, 5, 2.0, points, count, &spans));
    // The second call has rewritten both buffers and may have moved their storage, so the pointers
    // must be fetched again.
    p = reinterpret_cast<const double*>(points.GetData());
    s = reinterpret_cast<const int32_t*>(spans.GetData());
    // Only the inner anchors 1 to 3 are looked up: anchor 4 ends span 3 and starts none.
    for (int a = 1; a < 4; ++a) {
        // The first point of span a is that span's start anchor.
        int32_t first = 0;
        while (s[first] != a) {
            ++first;
        }
        EXPECT_NEAR(p[2 * first], knob[a].x, 1e-9) << a;
        EXPECT_NEAR(p[2 * first + 1], knob[a].y, 1e-9) << a;
    }
    for (int32_t i = 1; i < count; ++i) {
        EXPECT_LT(std::hypot(p[2 * i] - p[2 * i - 2], p[2 * i + 1] - p[2 * i - 1]), 2.0) << "a smooth walk";
    }

    MemoryBuffer controls;
    ASSERT_TRUE(geometry.SmoothControlPoints(knob, 5, controls, count));
    // Two handles for each of the four spans. Span 1's first handle is therefore point 2, at c[4]
    // and c[5].
    EXPECT_EQ(count, 8);
    const auto* c = reinterpret_cast<const double*>(controls.GetData());
    EXPECT_EQ(c[0], 0.0) << "tension 0: the handle collapses onto its anchor";
    EXPECT_EQ(c[1], 0.0);
    // Span 1 leaves anchor 1 halfway between its forward handle and the
    // backward one mirrored and scaled to the forward span's length.
    const double k = std::hypot(20.0, 20.0) / std::hypot(30.0, 20.0);
    // The forward handle is 30 + 0.5 * 20 = 40. The backward one reaches 0.5 * 30 = 15, scaled by
    // k = 0.784 to 11.77 and mirrored to 41.77, so x is about 40.88; y comes to about -28.92 the
    // same way.
    EXPECT_NEAR(c[4], (40.0 + 30.0 + 0.5 * k * 30.0) / 2, 1e-12);
    EXPECT_NEAR(c[5], (-30.0 - 20.0 - 0.5 * k * 20.0) / 2, 1e-12);

    // Two anchors are too few for a curve, and the reason is kept in the object for GetError.
    EXPECT_FALSE(geometry.FlattenCurve(knob, 2, 2.0, points, count, nullptr));
    EXPECT_EQ(geometry.GetError(), kErrorBadArgument);
    EXPECT_FALSE(geometry.SmoothControlPoints(nullptr, 4, controls, count));
    const CurveAnchor far[3] = {{0, 0, 0}, {1e300, 0, 0}, {0, 1, 0}};
    EXPECT_FALSE(geometry.FlattenCurve(far, 3, 2.0, points, count, nullptr)) << "no runaway point count";
}

// The rows given for a curve hold every flattened point, also where tight
// turns swing the curve past its anchors.
TEST(Geometry2DTest, CurveRowsHoldTheFlattenedCurve)
{
    const std::vector<std::vector<CurveAnchor>> curves = {
        {{0, 0, 0}, {30, -20, 0.5f}, {100, 0, 0}},
        {{0, 0, 0}, {10, 30, 1.0f}, {20, 0, 1.0f}, {30, 30, 1.0f}, {40, 0, 0}},
        {{0, 0, 0}, {40, -3, 0.9f}, {5, 2, 0.9f}, {45, -1, 0.9f}, {50, 0, 0}},
    };
    Geometry2D geometry;
    for (size_t c = 0; c < curves.size(); ++c) {
        const auto n = int32_t(curves[c].size());
        MemoryBuffer points;
        int32_t count = 0;
        ASSERT_TRUE(geometry.FlattenCurve(curves[c].data(), n, 2.0, points, count, nullptr));
        double low = 0;
        double high = 0;
        Geometry2D::CurveRows(curves[c].data(), n, low, high);
        const auto* p = reinterpret_cast<const double*>(points.GetData());
        double pointLow = p[1];
        double pointHigh = p[1];
        for (int32_t i = 0; i < count; ++i) {
            pointLow = std::min(pointLow, p[2 * i + 1]);
            pointHigh = std::max(pointHigh, p[2 * i + 1]);
        }
        // The rows must enclose the curve itself, not just its anchors; 1e-9 absorbs rounding.
        EXPECT_LE(low, pointLow + 1e-9) << c;
        EXPECT_GE(high, pointHigh - 1e-9) << c;
        // Without an upper limit, rows covering everything would pass too.
        EXPECT_LT(high - low, 2 * (pointHigh - pointLow) + 1) << c << ": close to the curve";
    }
}

// Each span takes 3 x its length / tolerance steps, at least 3, and the
// curve ends on its last anchor.
TEST(Geometry2DTest, FlattenCurveTakesAtLeastThreeStepsASpan)
{
    struct Case {
        double spanLength;
        double tolerance;
        int32_t stepsPerSpan;
    };
    // The quotient is cut, not rounded up: 3 * 3 / 2 = 4.5 gives 4 steps. The other rows come to
    // 1.5, 0.015 and 0.3 and are raised to 3.
    const Case cases[] = {{1, 2.0, 3}, {0.01, 2.0, 3}, {10, 100.0, 3}, {3, 2.0, 4}};
    Geometry2D geometry;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spanLength << " / " << c.tolerance);
        const CurveAnchor line[3] = {{0, 0, 0}, {c.spanLength, 0, 0}, {2 * c.spanLength, 0, 0}};
        MemoryBuffer points;
        int32_t count = 0;
        ASSERT_TRUE(geometry.FlattenCurve(line, 3, c.tolerance, points, count, nullptr));
        // Both spans share the middle anchor, which appears once: 4 steps a span give 9 points,
        // with the anchor at index 4.
        ASSERT_EQ(count, 2 * c.stepsPerSpan + 1);
        const auto* p = reinterpret_cast<const double*>(points.GetData());
        for (int32_t i = 1; i < count; ++i) {
            EXPECT_GT(p[2 * i], p[2 * i - 2]) << i;
            EXPECT_EQ(p[2 * i + 1], 0.0) << i;
        }
        EXPECT_EQ(p[2 * c.stepsPerSpan], c.spanLength) << "the second span starts on its anchor";
        EXPECT_EQ(p[2 * (count - 1)], 2 * c.spanLength);
    }
}

namespace {

// A grid of '#' (border) and '.' (open) cells for the fill tests.
struct Picture {
    std::vector<std::string> rows;
    // Whatever is not '.' is a border, including the 'o' of a filled cell, which keeps a fill from
    // entering the same cell twice. The range checks must come first, as they guard the indexing
    // after them.
    bool Border(int32_t x, int32_t y) const
    {
        return y < 0 || y >= int32_t(rows.size()) || x < 0 || x >= int32_t(rows[size_t(y)].size()) ||
               rows[size_t(y)][size_t(x)] != '.';
    }
    static bool BoundaryTest(int32_t x, int32_t y, void* context)
    {
        return static_cast<Picture*>(context)->Border(x, y);
    }
    // Writes without a range check, relying on being given only runs that BoundaryTest reported
    // open.
    static bool Fill(int32_t x, int32_t y, int32_t length, void* context)
    {
        auto* picture = static_cast<Picture*>(context);
        for (int32_t i = 0; i < length; ++i) {
            picture->rows[size_t(y)][size_t(x + i)] = 'o';
        }
        ++picture->spans;
        return true;
    }
    int spans = 0;
};

}  // namespace

TEST(Geometry2DTest, FloodFillIsFourConnected)
{
    // The open cells (1, 0), (2, 1) and (3, 2) touch only at their corners, while the area on the
    // right hangs together through shared edges.
    Picture picture{{"#.######", "##.#....", "###.#..#", "#..##..#", "########"}};
    Geometry2D geometry;
    geometry.FloodFill(&picture, 1, 0);
    EXPECT_EQ(picture.spans, 0) << "no callbacks set";
    geometry.SetCallbacks(&Picture::BoundaryTest, &Picture::Fill);
    geometry.FloodFill(&picture, 0, 0);
    EXPECT_EQ(picture.spans, 0) << "a border seed fills nothing";
    geometry.FloodFill(&picture, 1, 0);
    EXPECT_EQ(picture.rows[0], "#o######") << "a diagonal line of open pixels fills only the seed's run";
    EXPECT_EQ(picture.rows[1], "##.#....");
    // The seed lies inside its run, which must grow both ways, to x = 4 and x = 7, before the rows
    // below are followed. The pocket at the left of row 3 stays open.
    geometry.FloodFill(&picture, 5, 1);
    EXPECT_EQ(picture.rows[1], "##.#oooo");
    EXPECT_EQ(picture.rows[2], "###.#oo#");
    EXPECT_EQ(picture.rows[3], "#..##oo#");
}

TEST(Geometry2DTest, FloodFillGrowsItsStackForWindingAreas)
{
    // A comb of 600 open columns joined at the bottom: every column is
    // pushed from the bottom row before any is filled.
    Picture picture;
    const int teeth = 600;
    std::string top(size_t(2 * teeth), '#');
    std::string tooth;
    for (int i = 0; i < teeth; ++i) {
        tooth += ".#";
    }
    picture.rows = {top, tooth, tooth, tooth, std::string(size_t(2 * teeth), '.'), top};
    Geometry2D geometry;
    geometry.SetCallbacks(&Picture::BoundaryTest, &Picture::Fill);
    geometry.FloodFill(&picture, 0, 4);
    // An entry lost while the stack grows would leave its column's '.' cells behind.
    for (const std::string& row : picture.rows) {
        EXPECT_EQ(row.find('.'), std::string::npos);
    }
}
