// CutterWindow: editing the knife's anchor points with the mouse (pick,
// drag, insert on the curve, rubber band, scaling a selection by the
// handles of its box) and the shape commands (flips, delete, selection).
// Positions are preview pixels; an anchor's position is its handle's
// centre.
#include <algorithm>

#include "framework/base/Arith.h"
#include "framework/windows/SkinApp.h"
#include "jigsaw-plugin/ui/CutterWindow.h"

namespace {

constexpr double kCurveHitDistance = 3.0;
constexpr int32_t kMinBoxSide = 14;

bool InHandle(const CutterWindow::HandleRect& r, int32_t x, int32_t y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool IsCornerHandle(uint8_t handle)
{
    return handle == 0 || handle == 2 || handle == 4 || handle == 6;
}

}  // namespace

bool CutterWindow::PointInPreview(int32_t x, int32_t y) const
{
    return x >= m_previewRect.left && x < m_previewRect.right && y >= m_previewRect.top && y < m_previewRect.bottom;
}

void CutterWindow::SelectionBox(int32_t& minX, int32_t& minY, int32_t& maxX, int32_t& maxY, int32_t& lastSelected) const
{
    minX = minY = INT32_MAX;
    maxX = maxY = INT32_MIN;
    lastSelected = -1;
    for (uint32_t i = 0; i < shape.count; ++i) {
        if (!shape.selected[i])
            continue;
        int32_t x = 0, y = 0;
        HandleOf(i, x, y);
        minX = std::min(minX, x), minY = std::min(minY, y);
        maxX = std::max(maxX, x), maxY = std::max(maxY, y);
        lastSelected = int32_t(i);
    }
}

// --- Pressing ---

bool CutterWindow::OnLButtonDown(int16_t x, int16_t y, uint8_t flags)
{
    if (m_cutting)
        return false;
    if (!PointInPreview(x, y))
        return true;
    if (!m_overlaySprite.IsVisible()) {
        ToggleExtras();
        return true;
    }
    const int32_t px = x - m_previewRect.left;
    const int32_t py = y - m_previewRect.top;
    if (m_showAnchors && PressOnAnchor(px, py, flags))
        return true;
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0, last = -1;
    SelectionBox(minX, minY, maxX, maxY, last);
    if (last >= 0 && PressOnBoxHandle(px, py, minX, minY, maxX, maxY))
        return true;
    if (!m_showAnchors && last >= 0) {
        if (px >= minX - kHandleHalf && px <= maxX + kHandleHalf && py >= minY && py <= maxY) {
            int32_t hx = 0, hy = 0;
            HandleOf(uint32_t(last), hx, hy);
            m_dragging = 1;
            m_draggedIndex = uint8_t(last);
            m_grabX = px - hx;
            m_grabY = py - hy;
        } else {
            ToggleAnchorPoints();
        }
        return true;
    }
    if (PressOnCurve(px, py, flags))
        return true;
    const bool modified = (flags & (kModCtrl | kModShift)) != 0 || (GetModifierKeys() & kModAlt) != 0;
    if (!modified) {
        std::fill(shape.selected, shape.selected + kMaxAnchors, uint8_t(0));
        UpdateState();
    }
    m_bandActive = 1;
    m_bandStartX = m_bandX = px;
    m_bandStartY = m_bandY = py;
    std::copy(shape.selected, shape.selected + kMaxAnchors, m_bandSavedSelection);
    RenderPreview();
    return true;
}

bool CutterWindow::PressOnAnchor(int32_t px, int32_t py, uint8_t flags)
{
    for (uint32_t i = 0; i < shape.count; ++i) {
        if (!InHandle(m_handleRects[i], px, py))
            continue;
        int32_t hx = 0, hy = 0;
        HandleOf(i, hx, hy);
        m_dragging = 1;
        m_draggedIndex = uint8_t(i);
        m_grabX = px - hx;
        m_grabY = py - hy;
        const bool ctrl = (flags & kModCtrl) != 0;
        bool changed = true;
        if (shape.selected[i] && ctrl) {
            m_dragging = 0;
            shape.selected[i] = 0;
        } else if (shape.selected[i]) {
            changed = false;
        } else if (!ctrl) {
            std::fill(shape.selected, shape.selected + kMaxAnchors, uint8_t(0));
            shape.selected[i] = 1;
        } else {
            shape.selected[i] = 1;
        }
        if (changed)
            UpdateState();
        RenderPreview();
        return true;
    }
    return false;
}

bool CutterWindow::PressOnBoxHandle(int32_t px, int32_t py, int32_t minX, int32_t minY, int32_t maxX, int32_t maxY)
{
    if (!m_boxShown)
        return false;
    for (uint8_t k = 0; k < 8; ++k) {
        if (!m_boxHandleShown[k] || !InHandle(m_boxHandles[k], px, py))
            continue;
        m_scaling = 1;
        m_scalingHandle = k;
        m_scaleStartX = px;
        m_scaleStartY = py;
        m_scaleBox[0] = minX;
        m_scaleBox[1] = minY;
        m_scaleBox[2] = maxX;
        m_scaleBox[3] = maxY;
        const int32_t w = maxX - minX;
        const int32_t h = maxY - minY;
        for (uint32_t i = 0; i < shape.count; ++i) {
            if (!shape.selected[i])
                continue;
            int32_t x = 0, y = 0;
            HandleOf(i, x, y);
            m_scaleRelative[i].x = w != 0 ? double(x - minX) / w : double(x - minX);
            m_scaleRelative[i].y = h != 0 ? double(y - minY) / h : double(y - minY);
        }
        RenderPreview();
        return true;
    }
    return false;
}

bool CutterWindow::PressOnCurve(int32_t px, int32_t py, uint8_t flags)
{
    const double x = px;
    const double y = py;
    double distance = 0.0;
    double t = 0.0;
    bool hit = false;
    uint32_t position = 0;
    bool keep = false;
    if (shape.count == 0) {
        hit = Geometry2D::PointSegmentDistance(m_knifeStart.x, m_knifeStart.y, m_knifeEnd.x, m_knifeEnd.y, x, y,
                                               distance, t) &&
              distance <= kCurveHitDistance;
    } else if (m_curvePointCount >= 2) {
        const auto* points = reinterpret_cast<const double*>(m_curvePoints.GetData());
        const auto* spans = reinterpret_cast<const int32_t*>(m_curveSpans.GetData());
        for (uint32_t k = 0; k + 1 < m_curvePointCount; ++k) {
            if (Geometry2D::PointSegmentDistance(points[2 * k], points[2 * k + 1], points[2 * k + 2], points[2 * k + 3],
                                                 x, y, distance, t) &&
                distance <= kCurveHitDistance) {
                hit = true;
                position = uint32_t(std::clamp<int32_t>(spans[k], 0, int32_t(shape.count)));
                keep = (flags & kModCtrl) != 0;
                break;
            }
        }
    }
    if (!hit)
        return false;
    // A full shape refuses the point with a beep: no drag starts, and
    // nothing is read for a point that does not exist.
    if (!InsertNode(x, y, keep, position))
        return true;
    int32_t hx = 0, hy = 0;
    HandleOf(position, hx, hy);
    m_dragging = 1;
    m_draggedIndex = uint8_t(position);
    m_grabX = px - hx;
    m_grabY = py - hy;
    RenderPreview();
    return true;
}

bool CutterWindow::InsertNode(double x, double y, bool keepSelection, uint32_t position)
{
    if (shape.count >= kMaxAnchors) {
        if (SkinApp* app = SkinApp::GetGlobal())
            app->Beep();
        return false;
    }
    double h = 0.0;
    double u = 0.0;
    if (!Geometry2D::ProjectOnLine(m_knifeStart.x, m_knifeStart.y, m_knifeEnd.x, m_knifeEnd.y, x, y, h, u))
        return false;
    const Shape old = shape;
    const uint32_t at = std::min(position, old.count);
    uint32_t n = 0;
    for (uint32_t f = 0; f <= old.count; ++f) {
        if (f == at) {
            shape.h[n] = h;
            shape.u[n] = u;
            shape.s[n] = m_insertSmoothness;
            shape.selected[n] = 1;
            ++n;
        }
        if (f == old.count)
            break;
        shape.h[n] = old.h[f];
        shape.u[n] = old.u[f];
        shape.s[n] = old.s[f];
        shape.selected[n] = keepSelection ? old.selected[f] : 0;
        ++n;
    }
    shape.count = n;
    RenderPreview();
    PushUndo(true);
    UpdateState();
    return true;
}

// --- Moving ---

bool CutterWindow::OnMouseMove(int16_t x, int16_t y, uint8_t /*flags*/)
{
    if (GetHoveredControl() < 0)
        ShowHint(PointInPreview(x, y) ? "Zone_Preview" : "", 1, 0xFF);
    if (m_cutting)
        return false;
    const int32_t px = x - m_previewRect.left;
    const int32_t py = y - m_previewRect.top;
    if (m_dragging)
        DragAnchors(px, py);
    if (m_bandActive)
        DragRubberBand(px, py);
    if (m_scaling)
        DragBoxScaling(px, py);
    return true;
}

void CutterWindow::DragAnchors(int32_t px, int32_t py)
{
    double h = 0.0;
    double u = 0.0;
    if (m_draggedIndex >= shape.count ||
        !Geometry2D::ProjectOnLine(m_knifeStart.x, m_knifeStart.y, m_knifeEnd.x, m_knifeEnd.y, double(px - m_grabX),
                                   double(py - m_grabY), h, u))
        return;
    u = std::clamp(u, 0.0, 1.0);
    double dh = shape.h[m_draggedIndex] - h;
    double du = shape.u[m_draggedIndex] - u;
    for (uint32_t i = 0; i < shape.count; ++i) {
        if (!shape.selected[i])
            continue;
        if (shape.h[i] - dh > m_hLimit)
            dh = shape.h[i] - m_hLimit;
        if (shape.h[i] - dh < -m_hLimit)
            dh = shape.h[i] + m_hLimit;
        if (shape.u[i] - du > 1.0)
            du = shape.u[i] - 1.0;
        if (shape.u[i] - du < 0.0)
            du = shape.u[i];
    }
    for (uint32_t i = 0; i < shape.count; ++i) {
        if (shape.selected[i]) {
            shape.h[i] -= dh;
            shape.u[i] -= du;
        }
    }
    RenderPreview();
}

void CutterWindow::DragRubberBand(int32_t px, int32_t py)
{
    m_bandX = std::clamp<int32_t>(px, 0, m_overlaySprite.GetWidth());
    m_bandY = std::clamp<int32_t>(py, 0, m_overlaySprite.GetHeight());
    std::copy(m_bandSavedSelection, m_bandSavedSelection + kMaxAnchors, shape.selected);
    const int32_t left = std::min(m_bandStartX, m_bandX);
    const int32_t top = std::min(m_bandStartY, m_bandY);
    const int32_t right = std::max(m_bandStartX, m_bandX);
    const int32_t bottom = std::max(m_bandStartY, m_bandY);
    const bool alt = (GetModifierKeys() & kModAlt) != 0;
    for (uint32_t i = 0; i < shape.count; ++i) {
        const HandleRect& r = m_handleRects[i];
        const bool overlaps = r.left < right && r.right > left && r.top < bottom && r.bottom > top;
        if (!overlaps)
            continue;
        if (alt && m_bandSavedSelection[i])
            shape.selected[i] = 0;
        else if (!alt && !m_bandSavedSelection[i])
            shape.selected[i] = 1;
    }
    ComposePreview(true);
    UpdateState();
}

void CutterWindow::DragBoxScaling(int32_t px, int32_t py)
{
    int32_t dx = px - m_scaleStartX;
    int32_t dy = py - m_scaleStartY;
    int32_t left = m_scaleBox[0], top = m_scaleBox[1], right = m_scaleBox[2], bottom = m_scaleBox[3];
    const int32_t w0 = right - left;
    const int32_t h0 = bottom - top;
    int32_t minW = kMinBoxSide;
    int32_t minH = kMinBoxSide;
    const uint8_t handle = m_scalingHandle;
    const bool negate = handle == 2 || handle == 6;
    if ((GetModifierKeys() & kModShift) != 0 && IsCornerHandle(handle) && (w0 != 0 || h0 != 0)) {
        if (w0 > h0) {
            dy = TruncToInt(double(dx) * h0 / w0);
            minH = TruncToInt(double(kMinBoxSide) * h0 / w0);
            if (negate)
                dy = -dy;
        } else {
            dx = TruncToInt(double(dy) * w0 / h0);
            minW = TruncToInt(double(kMinBoxSide) * w0 / h0);
            if (negate)
                dx = -dx;
        }
    }
    const bool alt = (GetModifierKeys() & kModAlt) != 0;
    const bool movesLeft = handle == 0 || handle == 6 || handle == 7;
    const bool movesRight = handle == 2 || handle == 3 || handle == 4;
    const bool movesTop = handle == 0 || handle == 1 || handle == 2;
    const bool movesBottom = handle == 4 || handle == 5 || handle == 6;
    if (movesLeft) {
        left += dx;
        if (alt)
            right -= dx;
    }
    if (movesRight) {
        right += dx;
        if (alt)
            left -= dx;
    }
    if (movesTop) {
        top += dy;
        if (alt)
            bottom -= dy;
    }
    if (movesBottom) {
        bottom += dy;
        if (alt)
            top -= dy;
    }
    // Past the opposite edge the box collapses, then turns inside out.
    if (movesLeft && left > right)
        left = left - right < minW ? right : left - minW;
    if (movesRight && left > right)
        right = left - right < minW ? left : right + minW;
    if (movesTop && top > bottom)
        top = top - bottom < minH ? bottom : top - minH;
    if (movesBottom && top > bottom)
        bottom = top - bottom < minH ? top : bottom + minH;
    for (uint32_t i = 0; i < shape.count; ++i) {
        if (!shape.selected[i])
            continue;
        const double x = left + m_scaleRelative[i].x * (right - left);
        const double y = top + m_scaleRelative[i].y * (bottom - top);
        double h = 0.0;
        double u = 0.0;
        if (!Geometry2D::ProjectOnLine(m_knifeStart.x, m_knifeStart.y, m_knifeEnd.x, m_knifeEnd.y, x, y, h, u))
            continue;
        shape.h[i] = std::clamp(h, -m_hLimit, m_hLimit);
        shape.u[i] = std::clamp(u, 0.0, 1.0);
    }
    RenderPreview();
}

// --- Releasing ---

bool CutterWindow::OnLButtonUp(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/)
{
    if (m_cutting || !IsLive())
        return false;
    if (m_dragging || m_scaling)
        CloneToKnives(true);
    m_dragging = 0;
    m_bandActive = 0;
    m_scaling = 0;
    ComposePreview(false);
    PushUndo(true);
    return true;
}

// --- Commands ---

void CutterWindow::FlipH()
{
    for (uint32_t i = 0; i < shape.count; ++i)
        shape.h[i] = -shape.h[i];
    RenderPreview();
    PushUndo(true);
    CloneFlipH();
}

void CutterWindow::FlipU()
{
    const uint32_t n = shape.count;
    for (uint32_t i = 0; i < n; ++i)
        shape.u[i] = 1.0 - shape.u[i];
    std::reverse(shape.h, shape.h + n);
    std::reverse(shape.u, shape.u + n);
    std::reverse(shape.s, shape.s + n);
    std::reverse(shape.selected, shape.selected + n);
    RenderPreview();
    PushUndo(true);
    CloneFlipU();
}

void CutterWindow::DeleteSelected()
{
    uint32_t n = 0;
    for (uint32_t i = 0; i < shape.count; ++i) {
        if (shape.selected[i])
            continue;
        shape.h[n] = shape.h[i];
        shape.u[n] = shape.u[i];
        shape.s[n] = shape.s[i];
        shape.selected[n] = 0;
        ++n;
    }
    std::fill(shape.selected + n, shape.selected + kMaxAnchors, uint8_t(0));
    shape.count = n;
    RenderPreview();
    PushUndo(true);
    UpdateState();
    CloneToKnives(false);
}

void CutterWindow::SelectAll()
{
    std::fill(shape.selected, shape.selected + shape.count, uint8_t(1));
    m_showAnchors = 1;
    ComposePreview(true);
    UpdateState();
    PushUndo(true);
}

void CutterWindow::Deselect()
{
    std::fill(shape.selected, shape.selected + kMaxAnchors, uint8_t(0));
    m_showAnchors = 1;
    ComposePreview(true);
    UpdateState();
    PushUndo(true);
}

void CutterWindow::InverseSelection()
{
    for (uint32_t i = 0; i < shape.count; ++i)
        shape.selected[i] = shape.selected[i] ? 0 : 1;
    m_showAnchors = 1;
    ComposePreview(true);
    UpdateState();
    PushUndo(true);
}
