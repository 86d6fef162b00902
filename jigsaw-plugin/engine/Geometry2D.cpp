/*
 * Computes segment and line relations, turns tensioned anchors into Bezier curves, and starts
 * flood fills. An anchor's tension and its two neighbours fix the control points beside it:
 * FirstControl and SecondControl pick the neighbours and measure distances, while the forms ending
 * in Of take distances already worked out. FlattenCurve samples the curve those controls define
 * and CurveRows bounds it vertically, so both must keep using the same controls. Output buffers
 * are reused when large enough, and the curve builders report failures through SetError.
 */
#include "jigsaw-plugin/engine/Geometry2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Counted in stack entries of 8 bytes, so each growth adds 4000 bytes.
constexpr uint32_t kStackStep = 500;

double Distance(double x1, double y1, double x2, double y2)
{
    return std::hypot(x2 - x1, y2 - y1);
}

}  // namespace

// Solves for the crossing's position on each segment as a fraction of its length; both must lie in
// 0..1, ends included. For (0,0)-(4,0) and (2,-1)-(2,1), den is 8 and both fractions are 0.5.
bool Geometry2D::SegmentsIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                   double y4)
{
    const double d1x = x2 - x1, d1y = y2 - y1;
    const double d2x = x4 - x3, d2y = y4 - y3;
    const double ex = x1 - x3, ey = y1 - y3;
    const double den = d2y * d1x - d2x * d1y;
    const double numA = ey * d2x - ex * d2y;
    if (den == 0.0) {
        return numA == 0.0;
    }
    const double ua = numA / den;
    const double ub = (ey * d1x - ex * d1y) / den;
    return ua >= 0.0 && ua <= 1.0 && ub >= 0.0 && ub <= 1.0;
}

// Measures to the infinite line, since t is not clamped; the result tells whether the foot lies
// within the segment. For (0,0)-(10,0), the point (12,3) gives t 1.2, distance 3 and false.
bool Geometry2D::PointSegmentDistance(double x1, double y1, double x2, double y2, double px, double py,
                                      double& distance, double& t)
{
    // This is the squared length, which is what the division for t needs.
    const double length = (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1);
    if (length == 0.0) {
        t = 0.0;
        distance = 0.0;
        return false;
    }
    t = ((y2 - y1) * (py - y1) + (px - x1) * (x2 - x1)) / length;
    distance = Distance(px, py, x1 + t * (x2 - x1), y1 + t * (y2 - y1));
    return t >= 0.0 && t <= 1.0;
}

// The distance comes out in units of the segment's length, not in pixels: for (0,0)-(10,0) and the
// point (5,5), t is 0.5 and the magnitude is 0.5. Coinciding end points return false and leave
// both outputs untouched.
bool Geometry2D::ProjectOnLine(double x1, double y1, double x2, double y2, double px, double py, double& signedDistance,
                               double& t)
{
    const double dx = x2 - x1, dy = y2 - y1;
    const double hx = px - x1, hy = py - y1;
    const double length = dx * dx + dy * dy;
    if (length == 0.0) {
        return false;
    }
    t = (hx * dx + hy * dy) / length;
    const double ox = dx * t - hx;
    const double oy = dy * t - hy;
    double distance = std::sqrt((ox * ox + oy * oy) / length);
    if (distance != 0.0) {
        bool negative;
        if (dx == 0.0) {
            negative = px > x1;
        } else if (dy == 0.0) {
            negative = py > y1;
        } else {
            negative = ox < 0.0 || oy < 0.0;
        }
        if (negative) {
            distance = -distance;
        }
    }
    signedDistance = distance;
    return true;
}

// Both u (along) and v (across, in the direction (-dy, dx)) are fractions of the segment's length,
// so the figure scales with it: (0,0)-(10,0) with u 0.5 and v 0.2 gives (5,2).
bool Geometry2D::OffsetAlong(double x1, double y1, double x2, double y2, double v, double u, double& x, double& y)
{
    if (x1 == x2 && y1 == y2) {
        return false;
    }
    const double dx = x2 - x1, dy = y2 - y1;
    x = x1 + dx * u - dy * v;
    y = y1 + dy * u + dx * v;
    return true;
}

// Without clampStart, i must be at least 1, because p[i - 1] is read. Clamping repeats the first
// anchor, whose zero distance then removes the previous neighbour's share.
Geometry2D::Point Geometry2D::FirstControl(const CurveAnchor* p, int32_t n, int32_t i, bool clampStart)
{
    (void)n;
    const CurveAnchor& here = p[i];
    const CurveAnchor& next = p[i + 1];
    const CurveAnchor& previous = (i == 0 && clampStart) ? p[0] : p[i - 1];
    return FirstControlOf(previous, here, next, Distance(previous.x, previous.y, here.x, here.y),
                          Distance(here.x, here.y, next.x, next.y));
}

// Averages a step towards next with a step away from previous, the latter rescaled by span / back
// so both are t * span long. With previous (0,0), here (10,0), next (10,20) and tension 0.5, k is
// 2, the steps end at (10,10) and (20,0), and the control is (15,5).
Geometry2D::Point Geometry2D::FirstControlOf(const CurveAnchor& previous, const CurveAnchor& here,
                                             const CurveAnchor& next, double back, double span)
{
    const double t = here.tension;
    const double k = back == 0.0 ? 0.0 : span / back;
    const double ax = here.x + t * (next.x - here.x), ay = here.y + t * (next.y - here.y);
    const double bx = here.x - t * k * (previous.x - here.x), by = here.y - t * k * (previous.y - here.y);
    return {(ax + bx) / 2, (ay + by) / 2};
}

// Without clampEnd, i + 2 must be a valid index; clamping repeats the last anchor instead.
Geometry2D::Point Geometry2D::SecondControl(const CurveAnchor* p, int32_t n, int32_t i, bool clampEnd)
{
    const CurveAnchor& here = p[i];
    const CurveAnchor& next = p[i + 1];
    const CurveAnchor& after = (i + 2 >= n && clampEnd) ? p[n - 1] : p[i + 2];
    return SecondControlOf(here, next, after, Distance(here.x, here.y, next.x, next.y),
                           Distance(next.x, next.y, after.x, after.y));
}

// Mirrors FirstControlOf at the span's far end, using next's tension. Its handle points exactly
// opposite the one FirstControlOf gives the following span, which keeps the curve smooth through
// the anchor.
Geometry2D::Point Geometry2D::SecondControlOf(const CurveAnchor& here, const CurveAnchor& next,
                                              const CurveAnchor& after, double span, double ahead)
{
    const double t = next.tension;
    const double m = ahead == 0.0 ? 0.0 : span / ahead;
    const double cx = next.x - t * m * (after.x - next.x), cy = next.y - t * m * (after.y - next.y);
    const double ex = next.x - t * (next.x - here.x), ey = next.y - t * (next.y - here.y);
    return {(cx + ex) / 2, (cy + ey) / 2};
}

bool Geometry2D::SmoothControlPoints(const CurveAnchor* anchors, int32_t n, MemoryBuffer& out, int32_t& count)
{
    if (anchors == nullptr || n < 3) {
        SetError(kErrorBadArgument);
        return false;
    }
    // Two controls a span, each a pair of doubles: 4 anchors give 6 points in 96 bytes.
    count = 2 * (n - 1);
    const uint32_t bytes = uint32_t(count) * 16;
    if (out.GetSize() < bytes && !out.Allocate(bytes)) {
        SetError(out.GetError());
        return false;
    }
    auto* points = reinterpret_cast<double*>(out.GetData());
    for (int32_t i = 0; i < n - 1; ++i) {
        const Point c1 = FirstControl(anchors, n, i, true);
        const Point c2 = SecondControl(anchors, n, i, true);
        points[4 * i] = c1.x;
        points[4 * i + 1] = c1.y;
        points[4 * i + 2] = c2.x;
        points[4 * i + 3] = c2.y;
    }
    return true;
}

bool Geometry2D::FlattenCurve(const CurveAnchor* anchors, int32_t n, double tolerance, MemoryBuffer& out,
                              int32_t& count, MemoryBuffer* spanIndexes)
{
    if (anchors == nullptr || n < 3 || !(tolerance > 0.0)) {
        SetError(kErrorBadArgument);
        return false;
    }
    // Each span's length serves its steps and the controls of its
    // neighbours: worked out once for curves of a knife's size.
    constexpr int32_t kKeptLengths = 128;
    double lengths[kKeptLengths];
    const auto spanLength = [&](int32_t i) {
        return i < kKeptLengths ? lengths[i] : Distance(anchors[i].x, anchors[i].y, anchors[i + 1].x, anchors[i + 1].y);
    };
    for (int32_t i = 0; i < std::min(n - 1, kKeptLengths); ++i) {
        lengths[i] = Distance(anchors[i].x, anchors[i].y, anchors[i + 1].x, anchors[i + 1].y);
    }
    // Steps per span; a curve too long to hold in 32-bit buffers is refused.
    uint64_t capacity = 2ull * uint64_t(n - 1);
    for (int32_t i = 0; i < n - 1; ++i) {
        const double steps = 3.0 * spanLength(i) / tolerance;
        // Also refuses NaN or infinite coordinates, and keeps the later conversion of the step
        // count to int32_t in range.
        if (!std::isfinite(steps) || steps > 1e8) {
            SetError(kErrorBadArgument);
            return false;
        }
        capacity += std::max<uint64_t>(3, uint64_t(steps));
    }
    // Keeps the byte counts within uint32_t, and thereby the point count within int32_t.
    if (capacity * 16 > 0xFFFFFFFFull) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    if (out.GetSize() < capacity * 16 && !out.Allocate(uint32_t(capacity * 16))) {
        SetError(out.GetError());
        return false;
    }
    if (spanIndexes != nullptr && spanIndexes->GetSize() < capacity * 4 &&
        !spanIndexes->Allocate(uint32_t(capacity * 4))) {
        SetError(spanIndexes->GetError());
        return false;
    }
    auto* points = reinterpret_cast<double*>(out.GetData());
    auto* spans = spanIndexes != nullptr ? reinterpret_cast<int32_t*>(spanIndexes->GetData()) : nullptr;
    uint64_t written = 0;
    const auto append = [&](double x, double y, int32_t span) {
        if (written >= capacity) {
            return;
        }
        points[2 * written] = x;
        points[2 * written + 1] = y;
        if (spans != nullptr) {
            spans[written] = span;
        }
        ++written;
    };
    for (int32_t i = 0; i < n - 1; ++i) {
        const CurveAnchor& p0 = anchors[i];
        const CurveAnchor& p1 = anchors[i + 1];
        const double length = spanLength(i);
        const int32_t steps = std::max<int32_t>(3, int32_t(3.0 * length / tolerance));
        const double dt = 1.0 / steps;
        const bool first = i == 0;
        const bool last = i == n - 2;
        // End spans take a control only at their inner anchor, so the outer anchors' tensions have
        // no effect. At least three anchors are needed for the neighbour each end span reads.
        if (first || last) {
            // Quadratic: the one inner control point the span has.
            const Point c = first ? SecondControlOf(p0, p1, anchors[i + 2], length, spanLength(i + 1))
                                  : FirstControlOf(anchors[i - 1], p0, p1, spanLength(i - 1), length);
            for (double t = 0.0; t < 1.0; t += dt) {
                const double s = 1.0 - t;
                append(s * s * p0.x + 2 * s * t * c.x + t * t * p1.x, s * s * p0.y + 2 * s * t * c.y + t * t * p1.y, i);
            }
        } else {
            const Point c1 = FirstControlOf(anchors[i - 1], p0, p1, spanLength(i - 1), length);
            const Point c2 = SecondControlOf(p0, p1, anchors[i + 2], length, spanLength(i + 1));
            for (double t = 0.0; t < 1.0; t += dt) {
                const double s = 1.0 - t;
                const double b0 = s * s * s, b1 = 3 * s * s * t, b2 = 3 * s * t * t, b3 = t * t * t;
                append(b0 * p0.x + b1 * c1.x + b2 * c2.x + b3 * p1.x, b0 * p0.y + b1 * c1.y + b2 * c2.y + b3 * p1.y, i);
            }
        }
    }
    // The loops stop before t reaches 1, so the curve's exact end is added here and credited to
    // the last span.
    append(anchors[n - 1].x, anchors[n - 1].y, n - 2);
    count = int32_t(written);
    return true;
}

// A Bezier curve stays within the hull of its anchors and controls, so their extremes enclose it,
// though perhaps loosely. No curve is sampled; at least one anchor must exist.
void Geometry2D::CurveRows(const CurveAnchor* anchors, int32_t n, double& low, double& high)
{
    low = anchors[0].y;
    high = anchors[0].y;
    const auto add = [&](double y) {
        low = std::min(low, y);
        high = std::max(high, y);
    };
    for (int32_t i = 0; i < n - 1; ++i) {
        add(anchors[i + 1].y);
        // The controls FlattenCurve takes: one for the end spans, two between.
        if (i != 0) {
            add(FirstControl(anchors, n, i, false).y);
        }
        if (i != n - 2) {
            add(SecondControl(anchors, n, i, false).y);
        }
    }
}

// Fills a separate buffer and swaps it in only once the entries are copied, so a failed allocation
// leaves the stack and its capacity as they were.
bool Geometry2D::GrowStack()
{
    const uint32_t grown = m_stackCapacity + kStackStep;
    MemoryBuffer larger;
    if (!larger.Allocate(grown * 8)) {
        return false;
    }
    if (m_stackCapacity != 0) {
        std::memcpy(larger.GetData(), m_stack.GetData(), size_t(m_stackCapacity) * 8);
    }
    m_stack.Swap(larger);
    m_stackCapacity = grown;
    return true;
}

// Adapts the stored callbacks to FloodFillWith, handing both the same context. Does nothing unless
// both are set; the span callback's result is dropped, so returning false does not stop the fill.
void Geometry2D::FloodFill(void* context, int32_t x, int32_t y)
{
    if (m_boundaryTest == nullptr || m_fillSpan == nullptr) {
        return;
    }
    const BoundaryTest boundary = m_boundaryTest;
    const FillSpan fill = m_fillSpan;
    auto test = [&](int32_t px, int32_t py) { return boundary(px, py, context); };
    PixelArea<decltype(test)> area{test};
    FloodFillWith(
        area, [&](int32_t px, int32_t py, int32_t length) { fill(px, py, length, context); }, x, y);
}
