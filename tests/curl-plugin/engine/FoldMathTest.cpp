#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "curl-plugin/engine/FoldMath.h"

namespace {

using FoldMath::Point;

TEST(FoldMath, SpiralStepFailsAtAndBeyondTheCentre)
{
    // k = -1, r0 = 1 / sqrt 2: g = 1, so m = 1 - s.
    const double r0 = 1.0 / std::sqrt(2.0);
    FoldMath::SpiralChord out{};
    double s = 1.0;  // m1 = 0: ln 0
    EXPECT_FALSE(FoldMath::SpiralStep(r0, -1.0, 0.5, s, out));
    s = 0.0;  // m2 = 0
    EXPECT_FALSE(FoldMath::SpiralStep(r0, -1.0, 1.0, s, out));
    s = 2.0;  // m1 < 0
    EXPECT_FALSE(FoldMath::SpiralStep(r0, -1.0, 0.1, s, out));
    s = 0.0;
    EXPECT_TRUE(FoldMath::SpiralStep(r0, -1.0, 0.5, s, out));
}

TEST(FoldMath, SpiralStepOnAnAlmostCircle)
{
    // k near 0 is a circle: a step of arc 1 at radius 1 has the chord
    // 2 sin(1/2) and the chord direction is the mean angle, 1/2.
    struct Case {
        double r0;
        double k;
    };
    for (const Case& k : {Case{1.0, -0.000001}, Case{1.0, 0.0}, Case{0.0, -0.000001}}) {
        double s = 0.0;
        FoldMath::SpiralChord out{};
        ASSERT_TRUE(FoldMath::SpiralStep(k.r0, k.k, k.r0 > 0 ? 1.0 : 0.0001, s, out));
        const double expectedChord = k.r0 > 0 ? 2.0 * std::sin(0.5) : 0.0001 * 2.0 * std::sin(0.5);
        EXPECT_NEAR(out.chord, expectedChord, 1e-6 * expectedChord);
        EXPECT_NEAR(out.angle, 0.5, 1e-5);
        EXPECT_EQ(s, out.chord);  // the arc position advances by the chord
    }
}

TEST(FoldMath, IntersectEdge)
{
    Point hit{};
    ASSERT_TRUE(FoldMath::IntersectEdge({0, 0}, {10, 0}, {4, -5}, {4, 5}, hit));
    EXPECT_EQ(hit.x, 4.0);
    EXPECT_EQ(hit.y, 0.0);
    ASSERT_TRUE(FoldMath::IntersectEdge({0, 0}, {10, 0}, {10, 3}, {10, 7}, hit));  // t = 1 counts
    EXPECT_EQ(hit.x, 10.0);
    EXPECT_FALSE(FoldMath::IntersectEdge({0, 0}, {10, 0}, {11, 3}, {11, 7}, hit));
    EXPECT_FALSE(FoldMath::IntersectEdge({0, 0}, {10, 0}, {0, 1}, {5, 1}, hit));  // parallel
    EXPECT_TRUE(FoldMath::IntersectEdge({0, 0}, {10, 0}, {4, 5}, {4, 6}, hit));  // the line is unbounded
    EXPECT_FALSE(FoldMath::IntersectSegments({0, 0}, {10, 0}, {4, 5}, {4, 6}, hit));
    EXPECT_TRUE(FoldMath::IntersectSegments({0, 0}, {10, 0}, {4, 5}, {4, -6}, hit));
}

TEST(FoldMath, ClipLineToPageTakesTheFirstTwoDistinctPoints)
{
    struct Case {
        Point q0, q1;
        bool found;
        Point e0, e1;
    };
    const Case cases[] = {
        {{50, -5}, {50, 5}, true, {50, 0}, {50, 100}},
        {{0, 0}, {1, 1}, true, {0, 0}, {100, 100}},  // through two corners
        {{100, 0}, {0, 100}, true, {100, 0}, {0, 100}},  // the corner met twice counts once
        // Through the bottom-right corner: found on the right and on the
        // bottom edge after the top point; the ends are the first two.
        {{50, 0}, {100, 100}, true, {50, 0}, {100, 100}},
        {{0, 0}, {100, 0}, true, {100, 0}, {0, 0}},  // along the top edge
        {{-5, 0}, {-5, 1}, false, {}, {}},
        {{0, 0}, {1, -1}, false, {}, {}},  // touches one corner only
    };
    for (const Case& k : cases) {
        Point ends[2] = {};
        const bool found = FoldMath::ClipLineToPage(0, 0, 100, 100, k.q0, k.q1, ends);
        ASSERT_EQ(found, k.found) << k.q0.x << "," << k.q0.y;
        if (found) {
            EXPECT_NEAR(ends[0].x, k.e0.x, 1e-9);
            EXPECT_NEAR(ends[0].y, k.e0.y, 1e-9);
            EXPECT_NEAR(ends[1].x, k.e1.x, 1e-9);
            EXPECT_NEAR(ends[1].y, k.e1.y, 1e-9);
        }
    }
}

TEST(FoldMath, OrderEndPointsRunsAlongTheLineDirection)
{
    // Any angle, however large, orders the ends along (sin a, cos a).
    const double angles[] = {0, 30, 44.4, 45, 90, 135, 180, 200, 225, 270, 315, 359.6, -30, -250, 1e6 + 7, 1e30};
    for (double a : angles) {
        const double r = FoldMath::NormalizeDegrees(a) * std::numbers::pi / 180.0;
        const Point dir = {std::sin(r), std::cos(r)};
        Point p0 = {50 + 40 * dir.x, 50 + 40 * dir.y};
        Point p1 = {50 - 40 * dir.x, 50 - 40 * dir.y};
        FoldMath::OrderEndPoints(a, p0, p1);
        EXPECT_GT((p1.x - p0.x) * dir.x + (p1.y - p0.y) * dir.y, 0.0) << a;
    }
}

TEST(FoldMath, PageExtentAndHugeAngles)
{
    const double w = 200, h = 100, diagonal = std::atan2(h * 0.5, w * 0.5);
    for (double b : {0.0, 30.0, 90.0, 150.0, 210.0, 300.0, -60.0, 720.0 + 30.0}) {
        const double r = b * std::numbers::pi / 180.0;
        EXPECT_NEAR(FoldMath::PageExtent(b, w, h, diagonal), w * std::fabs(std::cos(r)) + h * std::fabs(std::sin(r)),
                    1e-9)
            << b;
    }
    // Values from damaged settings end at once instead of looping.
    EXPECT_TRUE(std::isfinite(FoldMath::PageExtent(1e300, w, h, diagonal)));
    EXPECT_EQ(FoldMath::NormalizeDegrees(-1e300), FoldMath::NormalizeDegrees(std::fmod(-1e300, 360.0) + 360.0));
    EXPECT_EQ(FoldMath::NormalizeDegrees(NAN), 0.0);
    EXPECT_EQ(FoldMath::NormalizeDegrees(-360.0), 0.0);
    EXPECT_EQ(FoldMath::NormalizeDegrees(690.0), 330.0);
}

}  // namespace
