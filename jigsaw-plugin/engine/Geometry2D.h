#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"
#include "jigsaw-plugin/engine/CurveAnchor.h"

// The jigsaw plug-in's plane geometry, in f64 pixels with y down: segment
// tests and projections, knife anchor placement, the smooth curve through
// anchors (Bezier control points or a flattened polyline) and a scan-line
// flood fill driven by two callbacks.
class Geometry2D : public BaseObject {
public:
    // True when the pixel is a border or outside the area.
    using BoundaryTest = bool (*)(int32_t x, int32_t y, void* context);
    // Marks the run of length pixels from (x, y) as filled (they must become borders).
    using FillSpan = bool (*)(int32_t x, int32_t y, int32_t length, void* context);

    Geometry2D() = default;
    ~Geometry2D() override = default;
    Geometry2D(const Geometry2D&) = delete;
    Geometry2D& operator=(const Geometry2D&) = delete;

    void SetCallbacks(BoundaryTest boundary, FillSpan fill)
    {
        m_boundaryTest = boundary;
        m_fillSpan = fill;
    }

    [[nodiscard]] static bool SegmentsIntersect(double x1, double y1, double x2, double y2, double x3, double y3,
                                                double x4, double y4);
    // Distance from the point to its foot on the line; true when the foot
    // lies on the segment (t in 0..1). A zero-length segment gives t = 0,
    // distance 0 and false.
    [[nodiscard]] static bool PointSegmentDistance(double x1, double y1, double x2, double y2, double px, double py,
                                                   double& distance, double& t);
    // The point's foot parameter t and its signed distance from the line in
    // lengths of the segment. False (nothing written) for a zero-length line.
    [[nodiscard]] static bool ProjectOnLine(double x1, double y1, double x2, double y2, double px, double py,
                                            double& signedDistance, double& t);
    // start + u x (end - start) + v x the segment turned a quarter turn
    // clockwise on screen. False when the two points coincide.
    static bool OffsetAlong(double x1, double y1, double x2, double y2, double v, double u, double& x, double& y);

    // Two Bezier control points per span of the curve through n >= 3
    // anchors, (x, y) pairs into the buffer (grown when smaller).
    [[nodiscard]] bool SmoothControlPoints(const CurveAnchor* anchors, int32_t n, MemoryBuffer& out, int32_t& count);
    // The curve through n >= 3 anchors as (x, y) pairs, with each point's
    // span index (i32) when spanIndexes is given.
    [[nodiscard]] bool FlattenCurve(const CurveAnchor* anchors, int32_t n, double tolerance, MemoryBuffer& out,
                                    int32_t& count, MemoryBuffer* spanIndexes);

    // The y range FlattenCurve's points through n >= 3 anchors keep within
    // (up to rounding): each span's points are weighted means of its ends
    // and inner control points, so they lie within those points' range.
    static void CurveRows(const CurveAnchor* anchors, int32_t n, double& low, double& high);

    // Fills the 4-connected area around the seed through the callbacks.
    void FloodFill(void* context, int32_t x, int32_t y);

    // The same fill over an area type the compiler can inline, one that
    // may find runs faster than pixel by pixel. An area answers
    // Boundary(x, y); RunLeft(x, y) and RunRight(x, y), the ends of the run
    // of open pixels through an open (x, y); LastOpen(row, from, low) and
    // LastBorder(row, from, low), the rightmost open or border pixel in
    // [low, from], or low - 1. fill(x, y, length) marks a run.
    template <typename Area, typename Fill>
    void FloodFillWith(Area& area, Fill&& fill, int32_t x, int32_t y);

    // An area answered pixel by pixel by a boundary test.
    template <typename Test>
    struct PixelArea {
        Test boundary;
        [[nodiscard]] bool Boundary(int32_t x, int32_t y) { return boundary(x, y); }
        int32_t RunLeft(int32_t x, int32_t y)
        {
            while (!boundary(x - 1, y)) {
                --x;
            }
            return x;
        }
        int32_t RunRight(int32_t x, int32_t y)
        {
            while (!boundary(x + 1, y)) {
                ++x;
            }
            return x;
        }
        int32_t LastOpen(int32_t row, int32_t from, int32_t low)
        {
            while (from >= low && boundary(from, row)) {
                --from;
            }
            return from;
        }
        int32_t LastBorder(int32_t row, int32_t from, int32_t low)
        {
            while (from >= low && !boundary(from, row)) {
                --from;
            }
            return from;
        }
    };

private:
    struct Point {
        double x, y;
    };
    static Point FirstControl(const CurveAnchor* anchors, int32_t n, int32_t span, bool clampStart);
    static Point SecondControl(const CurveAnchor* anchors, int32_t n, int32_t span, bool clampEnd);
    // The same controls from the distances between the anchors involved.
    static Point FirstControlOf(const CurveAnchor& previous, const CurveAnchor& here, const CurveAnchor& next,
                                double back, double span);
    static Point SecondControlOf(const CurveAnchor& here, const CurveAnchor& next, const CurveAnchor& after,
                                 double span, double ahead);
    [[nodiscard]] bool GrowStack();

    BoundaryTest m_boundaryTest = nullptr;
    FillSpan m_fillSpan = nullptr;
    // The fill's stack of (x, y) seeds, kept between fills so that a cut's
    // thousands of fills grow it only a few times.
    MemoryBuffer m_stack;
    uint32_t m_stackCapacity = 0;
};

template <typename Area, typename Fill>
void Geometry2D::FloodFillWith(Area& area, Fill&& fill, int32_t x, int32_t y)
{
    if (area.Boundary(x, y)) {
        return;
    }
    if (m_stackCapacity == 0 && !GrowStack()) {
        return;
    }
    auto* entries = reinterpret_cast<int32_t*>(m_stack.GetData());
    entries[0] = x;
    entries[1] = y;
    uint32_t depth = 1;
    // Pushes the rightmost pixel of every run of open pixels of the row
    // over [left, right], scanning from the right.
    const auto pushRuns = [&](int32_t row, int32_t left, int32_t right) {
        int32_t from = right;
        while (from >= left) {
            const int32_t open = area.LastOpen(row, from, left);
            if (open < left) {
                break;
            }
            if (depth == m_stackCapacity) {
                if (!GrowStack()) {
                    return false;
                }
                entries = reinterpret_cast<int32_t*>(m_stack.GetData());
            }
            entries[2 * depth] = open;
            entries[2 * depth + 1] = row;
            ++depth;
            from = area.LastBorder(row, open, left);
        }
        return true;
    };
    while (depth > 0) {
        --depth;
        const int32_t sx = entries[2 * depth];
        const int32_t sy = entries[2 * depth + 1];
        if (area.Boundary(sx, sy)) {
            continue;
        }
        const int32_t left = area.RunLeft(sx, sy);
        const int32_t right = area.RunRight(sx, sy);
        fill(left, sy, right - left + 1);
        // A stack that cannot grow ends the fill where it is.
        if (!pushRuns(sy - 1, left, right) || !pushRuns(sy + 1, left, right)) {
            return;
        }
    }
}
