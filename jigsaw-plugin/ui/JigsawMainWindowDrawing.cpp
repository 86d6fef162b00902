// JigsawMainWindow: a knife's shape turned into a curve and drawn into a
// knife layer, the straight-line preview, the split rulers' markers and the
// knife colours of Layout and Adjust mode.
#include <algorithm>
#include <cmath>

#include "framework/base/Arith.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

namespace {

constexpr uint8_t kAlphaPlane = 8;
constexpr double kMinKnifeLengthSquared = 1e-7;
constexpr double kMaxStrokeWidth = 1600.0;
constexpr double kFlattenTolerance = 8.0;
// A knife is flattened into at most about this many points, however far its
// anchors reach at a high zoom: beyond it the tolerance grows.
constexpr double kMaxCurvePoints = 16384.0;

constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    return r | g << 8 | b << 16 | a << 24;
}

constexpr uint32_t kBlack = Rgba(0, 0, 0, 0);
constexpr uint32_t kBlue = Rgba(0, 0, 255, 0);
constexpr uint32_t kRed = Rgba(255, 0, 0, 0);
constexpr uint32_t kMarkerLayout = Rgba(213, 142, 31, 0);
constexpr uint32_t kMarkerPuzzle = Rgba(200, 200, 200, 0);

// The flattening tolerance that keeps the curve through these points within
// the point budget.
double FlattenTolerance(const CurveAnchor* points, int32_t count)
{
    double length = 0.0;
    for (int32_t i = 0; i + 1 < count; ++i)
        length += std::hypot(points[i + 1].x - points[i].x, points[i + 1].y - points[i].y);
    const double needed = 3.0 * length / kMaxCurvePoints;
    return std::isfinite(needed) ? std::max(kFlattenTolerance, needed) : 0.0;
}

}  // namespace

double JigsawMainWindow::StrokeWidth() const
{
    if (m_layout.knifeThickness == 0)
        return 1.0;
    const int64_t thickness = m_layout.knifeThickness;
    const int64_t zoomed = m_zoom >= 4 ? thickness << (m_zoom - 4) : thickness >> (4 - m_zoom);
    const double width = std::min(double(zoomed), kMaxStrokeWidth);
    return width == 0.0 ? 1.0 : width;
}

void JigsawMainWindow::BuildSegmentCurve(KnifeSegment& knife, double ax, double ay, double bx, double by)
{
    const double dx = ax - bx;
    const double dy = ay - by;
    if (!(dx * dx + dy * dy >= kMinKnifeLengthSquared))
        return;
    const bool toSelected = m_adjustMode ? knife.dragged != 0 : knife.selected != 0;
    const double width = m_adjustMode && knife.dragged ? 1.0 : StrokeWidth();
    Sprite& layer = toSelected ? m_selectedKnifeLayer : m_knifeLayer;

    const int32_t n = int32_t(std::min<uint32_t>(knife.anchorCount, KnifeSegment::kMaxAnchors));
    m_curveScratch[0] = CurveAnchor{ax, ay, 0.0f};
    const bool scale = m_layout.knobSize != 100;
    const double k = m_layout.knobSize * 0.01;
    const float mean = knife.flipU ? 1.0f - knife.meanU : knife.meanU;
    for (int32_t j = 0; j < n; ++j) {
        const int32_t source = knife.flipU ? n - 1 - j : j;
        double u = knife.flipU ? 1.0f - knife.u[source] : knife.u[source];
        double h = knife.flipH ? -knife.h[source] : knife.h[source];
        if (scale) {
            h = k * h;
            u = mean + k * (u - mean);
        }
        CurveAnchor& point = m_curveScratch[j + 1];
        Geometry2D::OffsetAlong(ax, ay, bx, by, h, u, point.x, point.y);
        point.tension = knife.s[source];
    }
    m_curveScratch[n + 1] = CurveAnchor{bx, by, 0.0f};

    if (!m_knifeCanvas.AttachImage(layer))
        return;
    m_knifeCanvas.SetSmooth(m_layout.antiAliasing == 1);
    m_knifeCanvas.SetDrawValue(knife.hidden ? m_preferences.delKnifeOpacity : 255);
    if (!knife.curve) {
        knife.curve = std::make_unique<MemoryBuffer>();
        knife.curvePointCount = 0;
    }
    if (n > 0) {
        int32_t count = 0;
        const double tolerance = FlattenTolerance(m_curveScratch, n + 2);
        if (tolerance > 0.0 &&
            m_geometry.FlattenCurve(m_curveScratch, n + 2, tolerance, *knife.curve, count, nullptr)) {
            knife.curvePointCount = uint32_t(count);
            m_knifeCanvas.DrawPolyline(reinterpret_cast<const double*>(knife.curve->GetData()), count, width, 1, 1, 1,
                                       std::max(1.0, width * 0.5));
        }
    } else {
        if (knife.curve->GetSize() < 4 * sizeof(double) && !knife.curve->Allocate(4 * sizeof(double)))
            return;
        double* points = reinterpret_cast<double*>(knife.curve->GetData());
        points[0] = ax;
        points[1] = ay;
        points[2] = bx;
        points[3] = by;
        knife.curvePointCount = 2;
        m_knifeCanvas.DrawSegment(ax, ay, bx, by, width, 1, 1, 1);
    }
    // The splitter calculation draws the rest of the knives into the normal layer.
    // Without the layer the knives are not drawn, nothing else depends on it.
    (void)m_knifeCanvas.AttachImage(m_knifeLayer);
}

void JigsawMainWindow::DrawStraightLines(uint16_t verticalCount, uint16_t horizontalCount, const float* xs,
                                         const float* ys, const ControlRect& view, const ControlRect& image)
{
    m_knifeLayer.Fill(0, kAlphaPlane, view.left, view.top, view.right, view.bottom);
    double ox = double(Zoomed(image.left)) - view.left;
    double oy = double(Zoomed(image.top)) - view.top;
    if (m_zoom > 4) {
        const int32_t step = 1 << (m_zoom - 4);
        if (m_scrollX > 0)
            ox += m_scrollX % step;
        if (m_scrollY > 0)
            oy += m_scrollY % step;
    }
    // Without the layer the knives are not drawn, nothing else depends on it.
    (void)m_knifeCanvas.AttachImage(m_knifeLayer);
    m_knifeCanvas.SetClipRect(view.left, view.top, view.right, view.bottom);
    m_knifeCanvas.SetSmooth(true);
    m_knifeCanvas.SetDrawValue(255);
    m_selectedKnifeLayer.SetVisible(false);
    const double wz = ZoomedWidth();
    const double hz = ZoomedHeight();
    for (uint16_t i = 0; i < verticalCount; ++i) {
        const double x = xs[i] * wz - ox;
        if (view.left <= x && x <= view.right)
            m_knifeCanvas.DrawSegment(x, view.top, x, view.bottom, 1.0, 0, 1, 1);
    }
    for (uint16_t j = 0; j < horizontalCount; ++j) {
        const double y = ys[j] * hz - oy;
        if (view.top <= y && y <= view.bottom)
            m_knifeCanvas.DrawSegment(view.left, y, view.right, y, 1.0, 0, 1, 1);
    }
}

void JigsawMainWindow::PreviewCounts(uint16_t columns, uint16_t rows, const ControlRect& view, const ControlRect& image)
{
    const auto lines = [](uint16_t count) {
        return uint16_t(std::clamp<int32_t>(int32_t(count) - 1, 0, KnifeLayout::kMaxLines));
    };
    const uint16_t a = lines(columns);
    const uint16_t b = lines(rows);
    float xs[KnifeLayout::kMaxLines];
    float ys[KnifeLayout::kMaxLines];
    if (a == m_layout.vLineCount)
        std::copy(m_layout.vLinePos, m_layout.vLinePos + a, xs);
    else
        KnifeLayout::SpaceEvenly(xs, a);
    if (b == m_layout.hLineCount)
        std::copy(m_layout.hLinePos, m_layout.hLinePos + b, ys);
    else
        KnifeLayout::SpaceEvenly(ys, b);
    DrawStraightLines(a, b, xs, ys, view, image);
}

void JigsawMainWindow::PreviewRowsColumns(int32_t rows, int32_t columns)
{
    const int32_t r = rows == -1 ? m_layout.hLineCount + 1 : rows;
    const int32_t c = columns == -1 ? m_layout.vLineCount + 1 : columns;
    PreviewCounts(uint16_t(std::clamp(c, 0, 0xFFFF)), uint16_t(std::clamp(r, 0, 0xFFFF)), m_knivesViewRect,
                  m_knivesImageRect);
    m_topStrip.Fill(0, kAlphaPlane);
    m_leftStrip.Fill(0, kAlphaPlane);
    m_topMarkerCount = 0;
    m_leftMarkerCount = 0;
    ControlRect all{std::min({m_previewRect.left, m_topStripRect.left, m_leftStripRect.left}),
                    std::min({m_previewRect.top, m_topStripRect.top, m_leftStripRect.top}),
                    std::max({m_previewRect.right, m_topStripRect.right, m_leftStripRect.right}),
                    std::max({m_previewRect.bottom, m_topStripRect.bottom, m_leftStripRect.bottom})};
    ComposeAndPaint(all);
}

void JigsawMainWindow::DrawMarkersOfStrip(bool left)
{
    Sprite& strip = left ? m_leftStrip : m_topStrip;
    const ControlRect& stripRect = left ? m_leftStripRect : m_topStripRect;
    const uint16_t count = left ? m_layout.hLineCount : m_layout.vLineCount;
    const float* positions = left ? m_layout.hLinePos : m_layout.vLinePos;
    const double scale = left ? m_markerScaleY : m_markerScaleX;
    const double offset = left ? m_markerOffsetY : m_markerOffsetX;
    const int32_t lo = left ? m_previewRect.top - stripRect.top : m_previewRect.left - stripRect.left;
    const int32_t hi = left ? m_previewRect.bottom - stripRect.top : m_previewRect.right - stripRect.left;
    RulerMarker* markers = left ? m_leftMarkers : m_topMarkers;
    uint16_t* lines = left ? m_leftMarkerLines : m_topMarkerLines;
    uint16_t& markerCount = left ? m_leftMarkerCount : m_topMarkerCount;
    markerCount = 0;
    for (uint16_t i = 0; i < count && markerCount < kMaxMarkers; ++i) {
        const int32_t e = TruncToInt(positions[i] * scale - offset);
        if (e < lo || e >= hi)
            continue;
        // A five-pixel head with a three- and a one-pixel point towards the view.
        if (left) {
            strip.Fill(0xFF000000u, kAlphaPlane, 6, e, 7, e + 1);
            strip.Fill(0xFF000000u, kAlphaPlane, 5, e - 1, 6, e + 2);
            strip.Fill(0xFF000000u, kAlphaPlane, 1, e - 2, 5, e + 3);
            markers[markerCount] = RulerMarker{3, e};
        } else {
            strip.Fill(0xFF000000u, kAlphaPlane, e, 6, e + 1, 7);
            strip.Fill(0xFF000000u, kAlphaPlane, e - 1, 5, e + 2, 6);
            strip.Fill(0xFF000000u, kAlphaPlane, e - 2, 1, e + 3, 5);
            markers[markerCount] = RulerMarker{e, 3};
        }
        lines[markerCount] = i;
        ++markerCount;
    }
}

void JigsawMainWindow::DrawRulerMarkers()
{
    const uint32_t colour = m_layoutMode ? kMarkerLayout : kMarkerPuzzle;
    m_topStrip.Fill(colour, kAllPlanes);
    m_leftStrip.Fill(colour, kAllPlanes);
    ControlRect view;
    ControlRect image;
    VisiblePart(view, image);
    const bool empty = view.left == kUnsetCoord;
    const int32_t t = empty ? kUnsetCoord : std::max(0, -m_scrollX);
    const int32_t u = empty ? kUnsetCoord : std::max(0, -m_scrollY);
    const int32_t v = std::max(0, m_scrollX);
    const int32_t w = std::max(0, m_scrollY);
    m_markerScaleX = ZoomedWidth();
    m_markerOffsetX = double(v) - t - (m_previewRect.left - m_topStripRect.left);
    m_markerScaleY = ZoomedHeight();
    m_markerOffsetY = double(w) - u - (m_previewRect.top - m_leftStripRect.top);
    DrawMarkersOfStrip(false);
    DrawMarkersOfStrip(true);
    ComposeAndPaint(m_topStripRect);
    ComposeAndPaint(m_leftStripRect);
}

void JigsawMainWindow::ApplyKnifeColours()
{
    m_knifeLayer.Fill(m_adjustMode ? kBlue : kBlack, kAllPlanes);
    m_selectedKnifeLayer.Fill(m_adjustMode ? kBlack : kRed, kAllPlanes);
    RedrawLayout();
}
