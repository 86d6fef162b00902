/*
 * Draws the knife into one sprite and the handles, band or selection box into another, then
 * answers hit tests from what was last drawn. DrawCurve computes the knife's ends for the current
 * zoom and keeps the flattened points and spans that CurveHit walks. DrawOverlay stores the handle
 * rectangles that AnchorAt, HandleCentre and SelectionBox read. After a zoom change DrawCurve has
 * to run before DrawOverlay, because the handles are placed from the knife's ends.
 */
#include "jigsaw-plugin/ui/CutterPreview.h"

#include <algorithm>
#include <iterator>

#include "framework/base/Arith.h"

namespace {

// The curve's colour: orange, transparent until drawn.
constexpr uint32_t kCurveColour = 0x001991FF;
// Overlay colours (red in the low byte, alpha in the high one).
constexpr uint32_t kHandleColour = 0xFF8A3A04;
constexpr uint32_t kBandBorder = 0xDC048489;
constexpr uint32_t kBandInside = 0x5062ECF1;
constexpr uint32_t kBoxColour = 0x5A06870C;
constexpr uint32_t kZoomMarkColour = 0xC8B40000;
// Room the knife leaves at the preview's ends (both together), and the
// smallest side of a preview.
constexpr double kKnifeMargin = 25.0;
constexpr int32_t kMinSide = 25;
constexpr double kShapeFlattenTolerance = 4.0;
constexpr double kCurveHitDistance = 3.0;

struct ZoomStroke {
    double width;
    double step;
};
// Indexed by zoom: the stroke gets thinner and its step smaller as the knife gets shorter.
// DrawCurve uses the last entry for any zoom above 2.
constexpr ZoomStroke kStrokes[3] = {{1.5, 4.0}, {1.2, 2.0}, {1.0, 1.0}};

// A rectangle (right and bottom exclusive) filled with a colour, clipped
// to the sprite.
void FillClipped(Sprite& sprite, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min<int32_t>(right, sprite.GetWidth());
    bottom = std::min<int32_t>(bottom, sprite.GetHeight());
    if (left < right && top < bottom)
        sprite.Fill(colour, CutterPreview::kAllPlanes, left, top, right, bottom);
}

// Spreads the colour's bytes over four consecutive planes, lowest byte first: 0xDC048489 writes
// 0x89, 0x84, 0x04 and 0xDC. Nothing is clipped here, so the caller must keep x and y inside the
// sprite.
void PutPixel(Sprite& sprite, int32_t x, int32_t y, uint32_t colour)
{
    const size_t plane = sprite.GetPlaneSize();
    uint8_t* p = sprite.GetPixels() + size_t(y) * sprite.GetWidth() + size_t(x);
    for (int k = 0; k < 4; ++k)
        p[plane * k] = uint8_t(colour >> (8 * k));
}

}  // namespace

bool CutterPreview::Create(const PixelRect& rect)
{
    // A side of exactly 25 is refused and 26 accepted, which keeps the height less kKnifeMargin
    // above zero and so the knife's length positive.
    if (rect.Width() <= kMinSide || rect.Height() <= kMinSide)
        return false;
    m_rect = rect;
    for (Sprite* sprite : {&m_curve, &m_overlay})
        if (!sprite->CreateRect(rect.left, rect.top, rect.right, rect.bottom, kRgba))
            return false;
    // The colour is laid down once; DrawCurve's clearing touches only the alpha plane and leaves
    // it in place.
    m_curve.Fill(kCurveColour, kAllPlanes);
    m_overlay.Fill(0, kAllPlanes);
    return true;
}

// --- The knife ---

void CutterPreview::ComputeGeometry()
{
    const double w = m_curve.GetWidth();
    const double h = m_curve.GetHeight();
    // Each zoom step halves the length around the same middle. At height 225, zoom 0 gives 200
    // pixels from y 12.5 to 212.5, and zoom 1 gives 100 from 62.5 to 162.5.
    const double length = (h - kKnifeMargin) / double(1 << m_zoom);
    const double v = std::max((h - length) * 0.5, 0.0);
    const double x = double(TruncToInt(w / 2));
    m_knifeStart = {x, v};
    m_knifeEnd = {x, std::min(v + length, h - 1)};
    // Half the usable width in units of the knife's length: a 225 by 225 preview gives 0.5 at zoom
    // 0 and 1.0 at zoom 1.
    m_hLimit = length > 0.0 ? (w - kKnifeMargin) * 0.5 / length : 1.0;
}

CutterPreview::Point CutterPreview::AnchorPosition(const CutterShape& shape, uint32_t index) const
{
    Point p;
    Geometry2D::OffsetAlong(m_knifeStart.x, m_knifeStart.y, m_knifeEnd.x, m_knifeEnd.y, shape.h[index], shape.u[index],
                            p.x, p.y);
    return p;
}

// Counterpart of AnchorPosition. It measures against the ends from the last DrawCurve, so a new
// zoom counts only after a redraw.
bool CutterPreview::ToKnife(double x, double y, double& h, double& u) const
{
    return Geometry2D::ProjectOnLine(m_knifeStart.x, m_knifeStart.y, m_knifeEnd.x, m_knifeEnd.y, x, y, h, u);
}

bool CutterPreview::DrawCurve(const CutterShape& shape)
{
    if (m_curve.IsEmpty())
        return false;
    ComputeGeometry();
    m_curve.Fill(0, kAlphaPlaneBit);
    if (!m_canvas.AttachImage(m_curve))
        return false;
    m_canvas.SetSmooth(true);
    m_canvas.SetDrawValue(255);
    const ZoomStroke& stroke = kStrokes[std::min<uint8_t>(m_zoom, 2)];
    const uint32_t n = std::min<uint32_t>(shape.count, CutterShape::kMaxAnchors);
    // Without anchors the knife is a straight line and the stored points are not renewed; CurveHit
    // tests the line itself when its count is 0.
    if (n == 0) {
        const double line[4] = {m_knifeStart.x, m_knifeStart.y, m_knifeEnd.x, m_knifeEnd.y};
        m_canvas.DrawPolyline(line, 2, stroke.width, 1, 1, 1, 1.0);
        return true;
    }
    // The knife's ends join the curve as extra anchors with s 0, so n anchors give n + 2 entries
    // and n + 1 spans. The array is two longer than kMaxAnchors for this.
    m_curveAnchors[0] = CurveAnchor{m_knifeStart.x, m_knifeStart.y, 0.0f};
    for (uint32_t i = 0; i < n; ++i) {
        const Point p = AnchorPosition(shape, i);
        m_curveAnchors[i + 1] = CurveAnchor{p.x, p.y, float(shape.s[i])};
    }
    m_curveAnchors[n + 1] = CurveAnchor{m_knifeEnd.x, m_knifeEnd.y, 0.0f};
    int32_t count = 0;
    if (!m_geometry.FlattenCurve(m_curveAnchors, int32_t(n + 2), kShapeFlattenTolerance, m_curvePoints, count,
                                 &m_curveSpans))
        return false;
    m_curvePointCount = uint32_t(count);
    m_canvas.DrawPolyline(reinterpret_cast<const double*>(m_curvePoints.GetData()), count, stroke.width, 1, 1, 1,
                          stroke.step);
    return true;
}

CutterPreview::Point CutterPreview::GetCurvePoint(uint32_t index) const
{
    // Points lie as x, y pairs of doubles, so point 3 is entries 6 and 7. The index is not checked
    // and must be below GetCurvePointCount.
    const auto* p = reinterpret_cast<const double*>(m_curvePoints.GetData());
    return Point{p[2 * index], p[2 * index + 1]};
}

int32_t CutterPreview::GetCurveSpan(uint32_t index) const
{
    return reinterpret_cast<const int32_t*>(m_curveSpans.GetData())[index];
}

bool CutterPreview::CurveHit(double x, double y, uint32_t count, uint32_t& position) const
{
    double distance = 0.0;
    double t = 0.0;
    position = 0;
    if (count == 0)
        return Geometry2D::PointSegmentDistance(m_knifeStart.x, m_knifeStart.y, m_knifeEnd.x, m_knifeEnd.y, x, y,
                                                distance, t) &&
               distance <= kCurveHitDistance;
    if (m_curvePointCount < 2)
        return false;
    const auto* points = reinterpret_cast<const double*>(m_curvePoints.GetData());
    // The first segment within 3 pixels wins. Its span number is the insertion index: with two
    // anchors, span 0 goes before the first, 1 between them and 2 after the last.
    for (uint32_t k = 0; k + 1 < m_curvePointCount; ++k) {
        if (Geometry2D::PointSegmentDistance(points[2 * k], points[2 * k + 1], points[2 * k + 2], points[2 * k + 3], x,
                                             y, distance, t) &&
            distance <= kCurveHitDistance) {
            position = uint32_t(std::clamp<int32_t>(GetCurveSpan(k), 0, int32_t(count)));
            return true;
        }
    }
    return false;
}

// --- The overlay ---

void CutterPreview::HandleCentre(uint32_t index, int32_t& x, int32_t& y) const
{
    x = m_handles[index].left + kHandleHalf;
    y = m_handles[index].top + kHandleHalf;
}

int32_t CutterPreview::AnchorAt(int32_t x, int32_t y, uint32_t count) const
{
    // Where handles overlap, the lowest index wins.
    for (uint32_t i = 0; i < count; ++i)
        if (m_handles[i].Contains(x, y))
            return int32_t(i);
    return -1;
}

int32_t CutterPreview::BoxHandleAt(int32_t x, int32_t y) const
{
    if (!m_boxShown)
        return -1;
    for (uint32_t k = 0; k < kBoxHandles; ++k)
        if (m_boxHandleShown[k] && m_boxHandles[k].Contains(x, y))
            return int32_t(k);
    return -1;
}

bool CutterPreview::HandleOverlaps(uint32_t index, const PixelRect& rect) const
{
    const PixelRect& r = m_handles[index];
    // Right and bottom are exclusive, so rectangles that merely share an edge do not overlap.
    return r.left < rect.right && r.right > rect.left && r.top < rect.bottom && r.bottom > rect.top;
}

int32_t CutterPreview::SelectionBox(const CutterShape& shape, int32_t& minX, int32_t& minY, int32_t& maxX,
                                    int32_t& maxY) const
{
    // With nothing selected the bounds keep these reversed extremes, so a caller must check for -1
    // before using them.
    minX = minY = INT32_MAX;
    maxX = maxY = INT32_MIN;
    int32_t last = -1;
    for (uint32_t i = 0; i < shape.count; ++i) {
        if (!shape.selected[i])
            continue;
        int32_t x = 0, y = 0;
        HandleCentre(i, x, y);
        minX = std::min(minX, x), minY = std::min(minY, y);
        maxX = std::max(maxX, x), maxY = std::max(maxY, y);
        last = int32_t(i);
    }
    return last;
}

void CutterPreview::DrawHandles(const CutterShape& shape)
{
    for (uint32_t i = 0; i < shape.count; ++i) {
        const Point p = AnchorPosition(shape, i);
        const int32_t x = TruncToInt(p.x);
        const int32_t y = TruncToInt(p.y);
        // The exclusive right and bottom make seven pixels: an anchor at x 100 covers 97 to 103.
        // Rectangles are stored even while anchors are hidden, because the hit tests and the
        // selection box still use them.
        m_handles[i] = {x - kHandleHalf, y - kHandleHalf, x + kHandleHalf + 1, y + kHandleHalf + 1};
        if (!m_showAnchors)
            continue;
        const PixelRect& r = m_handles[i];
        if (shape.selected[i]) {
            FillClipped(m_overlay, r.left, r.top, r.right, r.bottom, kHandleColour);
            continue;
        }
        FillClipped(m_overlay, r.left, r.top, r.right, r.top + 1, kHandleColour);
        FillClipped(m_overlay, r.left, r.bottom - 1, r.right, r.bottom, kHandleColour);
        FillClipped(m_overlay, r.left, r.top, r.left + 1, r.bottom, kHandleColour);
        FillClipped(m_overlay, r.right - 1, r.top, r.right, r.bottom, kHandleColour);
    }
}

void CutterPreview::DrawBand(const PixelRect& band)
{
    const int32_t w = m_overlay.GetWidth();
    const int32_t h = m_overlay.GetHeight();
    const uint8_t* alpha = m_overlay.GetPlane(kAlphaPlaneIndex);
    for (int32_t y = std::max(band.top, 0); y < std::min(band.bottom, h); ++y) {
        for (int32_t x = std::max(band.left, 0); x < std::min(band.right, w); ++x) {
            // Pixels already painted are skipped, so the handles stay visible above the band. This
            // relies on DrawHandles running first on a cleared overlay.
            if (alpha[size_t(y) * w + x] != 0)
                continue;
            // The border is tested against the unclipped band, so an edge dragged outside the
            // preview is not redrawn along the preview's side.
            const bool border = x == band.left || x == band.right - 1 || y == band.top || y == band.bottom - 1;
            PutPixel(m_overlay, x, y, border ? kBandBorder : kBandInside);
        }
    }
}

void CutterPreview::DrawSelectionBox(const CutterShape& shape)
{
    int32_t l = 0, t = 0, r = 0, b = 0;
    uint32_t selected = 0;
    for (uint32_t i = 0; i < shape.count; ++i) {
        if (!shape.selected[i])
            continue;
        const PixelRect& h = m_handles[i];
        if (selected++ == 0) {
            l = h.left, t = h.top, r = h.right, b = h.bottom;
        } else {
            l = std::min(l, h.left), t = std::min(t, h.top);
            r = std::max(r, h.right), b = std::max(b, h.bottom);
        }
    }
    std::fill(std::begin(m_boxHandleShown), std::end(m_boxHandleShown), uint8_t(0));
    // One selected anchor gets no box; m_boxShown then stays 0 as DrawOverlay set it.
    if (selected < 2)
        return;
    m_boxShown = 1;
    // The frame lies one pixel outside the selected handles' bounds. The top and bottom strips
    // include the corners and the side strips fit between them.
    FillClipped(m_overlay, l - 1, t - 1, r + 1, t, kBoxColour);
    FillClipped(m_overlay, l - 1, b, r + 1, b + 1, kBoxColour);
    FillClipped(m_overlay, l - 1, t, l, b, kBoxColour);
    FillClipped(m_overlay, r, t, r + 1, b, kBoxColour);
    const int32_t mx = (l + r) / 2;
    const int32_t my = (t + b) / 2;
    // Five-pixel squares just outside the frame, numbered clockwise from the top left corner; odd
    // numbers are the middles of the sides.
    m_boxHandles[0] = {l - 6, t - 6, l - 1, t - 1};
    m_boxHandles[1] = {mx - 2, t - 6, mx + 3, t - 1};
    m_boxHandles[2] = {r + 1, t - 6, r + 6, t - 1};
    m_boxHandles[3] = {r + 1, my - 2, r + 6, my + 3};
    m_boxHandles[4] = {r + 1, b + 1, r + 6, b + 6};
    m_boxHandles[5] = {mx - 2, b + 1, mx + 3, b + 6};
    m_boxHandles[6] = {l - 6, b + 1, l - 1, b + 6};
    m_boxHandles[7] = {l - 6, my - 2, l - 1, my + 3};
    // A box one handle (7 pixels) wide has no horizontal extent, so only the top and bottom
    // middles remain; one handle high leaves only the left and right ones. Anchors lying on the
    // same spot meet both conditions and show no box handle.
    const bool oneColumn = r - l == 2 * kHandleHalf + 1;
    const bool oneRow = b - t == 2 * kHandleHalf + 1;
    for (uint32_t k = 0; k < kBoxHandles; ++k) {
        const bool vertical = k == 1 || k == 5;
        const bool horizontal = k == 3 || k == 7;
        bool shown = true;
        if (oneColumn && !vertical)
            shown = false;
        if (oneRow && !horizontal)
            shown = false;
        m_boxHandleShown[k] = shown ? 1 : 0;
        if (shown) {
            const PixelRect& s = m_boxHandles[k];
            FillClipped(m_overlay, s.left, s.top, s.right, s.bottom, kBoxColour);
        }
    }
}

void CutterPreview::DrawOverlay(const CutterShape& shape, const PixelRect* band)
{
    if (m_overlay.IsEmpty())
        return;
    // Cleared first, because with a band the box is not drawn and BoxHandleAt must then find
    // nothing.
    m_boxShown = 0;
    m_overlay.Fill(0, kAllPlanes);
    DrawHandles(shape);
    if (band != nullptr)
        DrawBand(*band);
    else
        DrawSelectionBox(shape);
    // Drawn last, across the full width. At height 225 and zoom 1 the marks fall on rows 62 and
    // 162.
    if (m_zoom > 0) {
        const int32_t w = m_overlay.GetWidth();
        for (double y : {m_knifeStart.y, m_knifeEnd.y}) {
            const int32_t row = TruncToInt(y);
            FillClipped(m_overlay, 0, row, w, row + 1, kZoomMarkColour);
        }
    }
}
