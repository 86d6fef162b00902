#pragma once
#include <cstdint>

// The plane geometry of the fold lines: page extents, end-point order, line
// and edge intersections, and the logarithmic spiral the curl follows.
// Angles in degrees are screen directions: a points to (cos a, -sin a).
namespace FoldMath {

struct Point {
    double x;
    double y;
};

// An angle in degrees brought into [0, 360); 0 for a non-finite angle.
double NormalizeDegrees(double degrees);

// The extent of a w x h page measured along direction b (degrees):
// w |cos b| + h |sin b|, computed from the diagonal and its angle.
double PageExtent(double b, double width, double height, double diagonalAngle);

// Orders the two end points of a fold line so that p0 -> p1 runs along the
// line direction (sin a, cos a), by the 45-degree sector of a.
void OrderEndPoints(double a, Point& p0, Point& p1);

// The edge e0-e1 against the unbounded line through q0, q1.
[[nodiscard]] bool IntersectEdge(Point e0, Point e1, Point q0, Point q1, Point& hit);

// Both segments bounded.
[[nodiscard]] bool IntersectSegments(Point a0, Point a1, Point b0, Point b1, Point& hit);

// The two ends of the unbounded line through q0, q1 on the outline of the
// page rectangle, edges taken in the order top, right, bottom, left. A line
// through a corner meets two edges there; the corner counts once, and no
// third point is taken: the first two distinct points (as stored in single
// precision) are the ends. False when the line misses the page.
[[nodiscard]] bool ClipLineToPage(double left, double top, double right, double bottom, Point q0, Point q1,
                                  Point ends[2]);

struct SpiralChord {
    double chord;
    double angle;  // radians, [0, 2 pi)
};

// One step of arc length c along the spiral r = r0 e^(k theta) from arc
// position s; s advances by the chord. False when the spiral has no room left
// for the step (its arc length is finite for k < 0).
[[nodiscard]] bool SpiralStep(double r0, double k, double c, double& s, SpiralChord& out);

}  // namespace FoldMath
