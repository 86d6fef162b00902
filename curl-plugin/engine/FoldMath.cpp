/*
 * Works out the plane geometry of folds without keeping any state: it measures the page along a
 * direction, orders and clips fold lines, and steps along the curl's spiral. PageExtent and
 * OrderEndPoints normalize their angle first, and ClipLineToPage tries IntersectEdge on one page
 * edge after another. The caller carries the arc position s from one SpiralStep to the next.
 */
#include "curl-plugin/engine/FoldMath.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "framework/base/Arith.h"

namespace FoldMath {

namespace {

constexpr double kPi = std::numbers::pi;

double Cross(Point a, Point b)
{
    return a.x * b.y - a.y * b.x;
}

Point Sub(Point a, Point b)
{
    return {a.x - b.x, a.y - b.y};
}

}  // namespace

double NormalizeDegrees(double degrees)
{
    if (!std::isfinite(degrees)) {
        return 0.0;
    }
    // fmod keeps huge settings values from looping; it is exact.
    double a = std::fmod(degrees, 360.0);
    if (a < 0.0) {
        a += 360.0;
    }
    // A tiny negative remainder such as -1e-20 plus 360 rounds to exactly 360, which would break
    // the half-open range.
    return a >= 360.0 ? 0.0 : a;
}

double PageExtent(double b, double width, double height, double diagonalAngle)
{
    b = NormalizeDegrees(b);
    if (b > 270.0) {
        b = 360.0 - b;
    } else if (b > 180.0) {
        b = b - 180.0;
    } else if (b > 90.0) {
        b = 180.0 - b;
    }
    // Folding b into 0..90 (300 becomes 60) makes both cosine and sine non-negative. diagonalAngle
    // is in radians: a 3 x 4 page at b = 90 gives 5 * cos(90 - 53.13 degrees) = 4, its height.
    return std::sqrt(width * width + height * height) * std::cos(DegreesToRadians(b) - diagonalAngle);
}

void OrderEndPoints(double a, Point& p0, Point& p1)
{
    a = NormalizeDegrees(a);
    // Rounds to whole degrees first, so 359.7 becomes 360, then 8, and the modulo brings it back
    // to sector 0. Each case then compares the coordinate that changes most along the line.
    const int sector = (static_cast<int>(a + 0.5) / 45) % 8;
    bool swap = false;
    switch (sector) {
    case 0:
    case 7: swap = p0.y > p1.y; break;
    case 1:
    case 2: swap = p0.x > p1.x; break;
    case 3:
    case 4: swap = p0.y < p1.y; break;
    default: swap = p0.x < p1.x; break;
    }
    if (swap) {
        std::swap(p0, p1);
    }
}

bool IntersectEdge(Point e0, Point e1, Point q0, Point q1, Point& hit)
{
    const Point e = Sub(e1, e0);
    const Point q = Sub(q1, q0);
    const double d = q.y * e.x - q.x * e.y;
    if (d == 0.0) {
        return false;
    }
    const double t = Cross(q, Sub(e0, q0)) / d;
    // Written as a negation so that a NaN t is refused as well.
    if (!(t >= 0.0 && t <= 1.0)) {
        return false;
    }
    hit = {e0.x + t * e.x, e0.y + t * e.y};
    return true;
}

bool IntersectSegments(Point a0, Point a1, Point b0, Point b1, Point& hit)
{
    const Point e = Sub(a1, a0);
    const Point q = Sub(b1, b0);
    const double d = q.y * e.x - q.x * e.y;
    if (d == 0.0) {
        return false;
    }
    const double t = Cross(q, Sub(a0, b0)) / d;
    const double s = Cross(e, Sub(a0, b0)) / d;
    if (!(t >= 0.0 && t <= 1.0 && s >= 0.0 && s <= 1.0)) {
        return false;
    }
    hit = {a0.x + t * e.x, a0.y + t * e.y};
    return true;
}

bool ClipLineToPage(double left, double top, double right, double bottom, Point q0, Point q1, Point ends[2])
{
    const Point corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    int found = 0;
    for (int e = 0; e < 4 && found < 2; ++e) {
        Point hit;
        if (!IntersectEdge(corners[e], corners[(e + 1) % 4], q0, q1, hit)) {
            continue;
        }
        // The same corner computed from two edges can differ in the last bits of a double, so
        // equality is tested in single precision.
        if (found == 1 && static_cast<float>(hit.x) == static_cast<float>(ends[0].x) &&
            static_cast<float>(hit.y) == static_cast<float>(ends[0].y)) {
            continue;
        }
        ends[found++] = hit;
    }
    return found == 2;
}

bool SpiralStep(double r0, double k, double c, double& s, SpiralChord& out)
{
    if (!(r0 > 0.0)) {
        r0 = 0.0001;
    }
    if (k == 0.0) {
        k = -0.0000001;
    }
    const double g = 1.0 / (r0 * std::sqrt(1.0 + k * k));
    // At or below 0 the step would pass the spiral's centre (ln of 0 or less).
    const double m1 = 1.0 + k * s * g;
    if (!(m1 > 0.0)) {
        return false;
    }
    const double m2 = 1.0 + k * (s + c) * g;
    if (!(m2 > 0.0)) {
        return false;
    }
    const double theta1 = std::log(m1) / k;
    const double theta2 = std::log(m2) / k;
    // Both ends at the first point's radius: the chord of a circle arc.
    const double rho = r0 * m1;
    const Point q1 = {rho * std::cos(theta1), rho * std::sin(theta1)};
    const Point q2 = {rho * std::cos(theta2), rho * std::sin(theta2)};
    out.chord = std::hypot(q1.x - q2.x, q1.y - q2.y);
    s += out.chord;
    double angle = std::atan2(q1.x - q2.x, q2.y - q1.y);
    if (angle < 0.0) {
        angle += 2.0 * kPi;
    }
    out.angle = angle;
    return std::isfinite(out.chord) && std::isfinite(angle);
}

}  // namespace FoldMath
