/*
 * Follows one drag from the button press to the finished outline. Press stores the origin, which
 * Start, Band and IsBeyondClick all measure from, so it has to come first. Start then fixes
 * whether the drag is a band or a lasso, and each DrawOutline call redraws the outline up to the
 * latest point. PrepareOverlay fills the three colour planes while DrawOutline touches only the
 * fourth, so the colours survive the redraws.
 */
#include "jigsaw-plugin/ui/DragSelection.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "framework/imaging/PlanarImage.h"
#include "jigsaw-plugin/ui/PieceSelection.h"

namespace {

constexpr int32_t kDragThreshold = 5;

}  // namespace

void DragSelection::Press(int32_t x, int32_t y)
{
    m_pressX = x;
    m_pressY = y;
    m_pressed = 1;
}

bool DragSelection::IsBeyondClick(int32_t x, int32_t y) const
{
    // Each axis is tested alone and the limit itself is still a click: from a press at x 100, x
    // 105 stays a click and 106 starts a drag.
    return std::abs(x - m_pressX) > kDragThreshold || std::abs(y - m_pressY) > kDragThreshold;
}

void DragSelection::Start(bool lasso, int32_t x, int32_t y)
{
    m_active = 1;
    m_rect = lasso ? 0 : 1;
    if (lasso) {
        m_lasso.Clear();
        m_lasso.Append(PieceSelection::PackPoint(m_pressX, m_pressY));
        m_lasso.Append(PieceSelection::PackPoint(x, y));
    }
}

PixelRect DragSelection::Band(int32_t x, int32_t y, const PixelRect& clip) const
{
    // Works for a drag in either direction. Right and bottom are exclusive, hence the added 1: a
    // press at 10 dragged to 14 gives 10 to 15, five pixels wide.
    return PixelRect{std::max(std::min(m_pressX, x), clip.left), std::max(std::min(m_pressY, y), clip.top),
                     std::min(std::max(m_pressX, x) + 1, clip.right), std::min(std::max(m_pressY, y) + 1, clip.bottom)};
}

void DragSelection::PrepareOverlay(PlanarImage& overlay, const PlanarImage* background, int32_t left, int32_t top)
{
    if (background == nullptr)
        return;
    // A background of another size keeps its picture.
    (void)overlay.Blit(background, left, top);
    const size_t size = overlay.GetPlaneSize();
    for (int plane = 0; plane < 3; ++plane) {
        uint8_t* p = overlay.GetPlane(plane);
        // Pushed to full black or white because a plain inversion fades at mid grey, where 128
        // would become 127.
        for (size_t i = 0; i < size; ++i)
            p[i] = p[i] < 128 ? 255 : 0;
    }
}

bool DragSelection::DrawOutline(PlanarImage& overlay, const PixelRect& preview, int32_t x, int32_t y)
{
    uint8_t* alpha = overlay.GetPlane(3);
    if (alpha == nullptr)
        return false;
    // Wipes the previous outline, which would otherwise stay visible under the new one.
    std::memset(alpha, 0, overlay.GetPlaneSize());
    const auto line = [&overlay, &preview](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        overlay.DrawAlphaLine(int16_t(x0 - preview.left), int16_t(y0 - preview.top), int16_t(x1 - preview.left),
                              int16_t(y1 - preview.top), 255);
    };
    if (m_rect) {
        const PixelRect band = Band(x, y, preview);
        if (!band.IsEmpty()) {
            line(band.left, band.top, band.left, band.bottom - 1);
            line(band.left, band.top, band.right - 1, band.top);
            line(band.right - 1, band.top, band.right - 1, band.bottom - 1);
            line(band.left, band.bottom - 1, band.right - 1, band.bottom - 1);
        }
        return true;
    }
    const uint32_t count = m_lasso.GetCount();
    int32_t lx = 0;
    int32_t ly = 0;
    if (count > 0)
        PieceSelection::UnpackPoint(m_lasso.GetAt(count - 1), lx, ly);
    // Near points are skipped to keep the list short: after (10,10), a move to (11,11) adds
    // nothing while (12,10) is appended.
    if (count == 0 || std::abs(x - lx) > 1 || std::abs(y - ly) > 1)
        m_lasso.Append(PieceSelection::PackPoint(x, y));
    const uint32_t n = m_lasso.GetCount();
    for (uint32_t i = 0; i < n; ++i) {
        int32_t ax = 0;
        int32_t ay = 0;
        int32_t bx = 0;
        int32_t by = 0;
        PieceSelection::UnpackPoint(m_lasso.GetAt(i), ax, ay);
        // The modulo joins the last point to the first, so the lasso is drawn closed. The list
        // holds at least one point by now, so n is not zero.
        PieceSelection::UnpackPoint(m_lasso.GetAt((i + 1) % n), bx, by);
        line(ax, ay, bx, by);
    }
    return true;
}
