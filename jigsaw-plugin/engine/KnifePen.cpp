/*
 * Turns one knife into drawn coverage, a walkable pixel path or a range of rows. Each request
 * first has the anchors laid between the two ends; drawing and the pixel path then flatten them
 * into points, while the row range works from the control points alone. The anchors, points and
 * pixels live in members that later calls overwrite, so a pen handles one knife at a time and a
 * result must be used before the next request.
 */
#include "jigsaw-plugin/engine/KnifePen.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMinKnifeLengthSquared = 1e-7;
constexpr double kFlattenTolerance = 2.0;

double WidthOf(uint16_t thickness)
{
    return thickness == 0 ? 1.0 : double(thickness);
}

}  // namespace

bool KnifePen::Place(const KnifeCurve& knife, double x0, double y0, double x1, double y1, int32_t& anchors)
{
    if (knife.count == KnifeCurve::kHidden) {
        return false;
    }
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    // Negating the comparison also turns away a NaN length, which a plain "less than" test would
    // let through.
    if (!(dx * dx + dy * dy >= kMinKnifeLengthSquared)) {
        return false;
    }
    const int32_t count = std::clamp(knife.count, 0, KnifeCurve::kMaxAnchors);
    // The two ends count as anchors too: one stored anchor gives 3, while a knife without anchors
    // reports 0 and leaves m_anchors untouched.
    anchors = count == 0 ? 0 : count + 2;
    if (count == 0) {
        return true;
    }
    m_anchors[0] = CurveAnchor{x0, y0, 0.0f};
    for (int32_t j = 0; j < count; ++j) {
        CurveAnchor& anchor = m_anchors[j + 1];
        Geometry2D::OffsetAlong(x0, y0, x1, y1, knife.h[j], knife.u[j], anchor.x, anchor.y);
        anchor.tension = knife.s[j];
    }
    m_anchors[count + 1] = CurveAnchor{x1, y1, 0.0f};
    return true;
}

bool KnifePen::Trace(const KnifeCurve& knife, double x0, double y0, double x1, double y1, bool& straight)
{
    int32_t anchors = 0;
    if (!Place(knife, x0, y0, x1, y1, anchors)) {
        return false;
    }
    straight = anchors == 0;
    // For a straight knife the flattening is skipped, so m_points and m_pointCount still describe
    // an earlier knife; callers must test straight before using them.
    return straight || m_geometry.FlattenCurve(m_anchors, anchors, kFlattenTolerance, m_points, m_pointCount, nullptr);
}

void KnifePen::Draw(const KnifeCurve& knife, double x0, double y0, double x1, double y1, uint16_t thickness,
                    bool smooth)
{
    bool straight = false;
    if (!Trace(knife, x0, y0, x1, y1, straight)) {
        return;
    }
    const double width = WidthOf(thickness);
    m_canvas.SetSmooth(smooth);
    m_canvas.SetDrawValue(255);
    if (straight) {
        m_canvas.DrawSegment(x0, y0, x1, y1, width, 1, 1, 1);
        return;
    }
    // The last argument is a quarter of the width but at least 1: width 12 gives 3, width 4 or
    // less gives 1. BitPath passes the same value, which its pixels need to match this drawing.
    m_canvas.DrawPolyline(reinterpret_cast<const double*>(m_points.GetData()), m_pointCount, width, 1, 1, 1,
                          std::max(width * 0.25, 1.0));
}

bool KnifePen::BitPath(const KnifeCurve& knife, double x0, double y0, double x1, double y1, uint16_t thickness,
                       const int32_t*& pixels, int32_t& count)
{
    count = 0;
    bool straight = false;
    if (!Trace(knife, x0, y0, x1, y1, straight)) {
        // Nothing to draw counts as success with count 0, since false is kept for missing memory;
        // pixels is not set here.
        return true;
    }
    const double ends[4] = {x0, y0, x1, y1};
    const double* points = straight ? ends : reinterpret_cast<const double*>(m_points.GetData());
    const int32_t pointCount = straight ? 2 : m_pointCount;
    const uint64_t bytes = uint64_t(pointCount) * 2 * sizeof(int32_t);
    // A point takes 8 bytes, so 1,000 points need 8,000. The size is worked out in 64 bits and
    // checked before it is narrowed for Allocate, and a buffer already large enough is reused.
    if (bytes > UINT32_MAX || (m_pixels.GetSize() < bytes && m_pixels.Allocate(uint32_t(bytes)) == nullptr)) {
        return false;
    }
    auto* path = reinterpret_cast<int32_t*>(m_pixels.GetData());
    pixels = path;
    count = m_canvas.BitPolylinePixels(points, pointCount, std::max(WidthOf(thickness) * 0.25, 1.0), path);
    return true;
}

bool KnifePen::Rows(const KnifeCurve& knife, double x0, double y0, double x1, double y1, uint16_t thickness,
                    int32_t& top, int32_t& bottom)
{
    int32_t anchors = 0;
    if (!Place(knife, x0, y0, x1, y1, anchors)) {
        return false;
    }
    double low = std::min(y0, y1);
    double high = std::max(y0, y1);
    // The curve's points lie within its control points' rows, so the curve
    // need not be flattened here; a curve that cannot be flattened draws
    // nothing wherever it is said to reach.
    if (anchors != 0) {
        double curveLow = 0;
        double curveHigh = 0;
        Geometry2D::CurveRows(m_anchors, anchors, curveLow, curveHigh);
        low = std::min(low, curveLow);
        high = std::max(high, curveHigh);
    }
    // Segments reach half their width and a pixel of soft edge past their
    // points, and a joint's overlap less than a pixel along them.
    const double reach = WidthOf(thickness) / 2 + 4;
    // With a NaN or infinite bound no row can be ruled out, so the range covers every row rather
    // than losing part of the knife.
    if (!std::isfinite(low - reach) || !std::isfinite(high + reach)) {
        top = INT32_MIN;
        bottom = INT32_MAX;
        return true;
    }
    top = int32_t(std::max(std::floor(low - reach), double(INT32_MIN)));
    // The added 1 makes bottom exclusive. A straight knife from y 10 to y 20 with thickness 2 has
    // a reach of 5, giving top 5 and bottom 26.
    bottom = int32_t(std::min(std::ceil(high + reach) + 1, double(INT32_MAX)));
    return true;
}
