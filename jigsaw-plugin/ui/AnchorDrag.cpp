/*
 * Turns mouse positions in the Cutter preview into changes of a CutterShape. A Start call records
 * the press and a snapshot that the matching Move call works from, so each Move call computes its
 * result from the start of the drag instead of adding to the previous step. Anchor positions go
 * from shape to pixels through HandleCentre and back through ToKnife, whose result is clamped
 * before scaling stores it. The kind is only recorded here: the Move methods don't check it, so
 * the caller must pair them with the right Start.
 */
#include "jigsaw-plugin/ui/AnchorDrag.h"

#include <algorithm>
#include <iterator>

#include "framework/base/Arith.h"
#include "jigsaw-plugin/ui/CutterPreview.h"

namespace {

// How far, in pixels, an edge must be dragged past the opposite one before MoveScale turns the box
// inside out.
constexpr int32_t kMinBoxSide = 14;

// Handles run clockwise from the top left: 0, 2, 4 and 6 are corners, 1, 3, 5 and 7 the sides
// between them.
bool IsCornerHandle(uint8_t handle)
{
    return handle == 0 || handle == 2 || handle == 4 || handle == 6;
}

}  // namespace

void AnchorDrag::StartMove(uint32_t index, int32_t x, int32_t y, const CutterPreview& preview)
{
    int32_t hx = 0, hy = 0;
    preview.HandleCentre(index, hx, hy);
    m_kind = Kind::kMove;
    m_dragged = index;
    // Pressing at x 105 on a handle centred at 100 stores 5; a pointer at 125 then puts the centre
    // at 120, so the anchor doesn't jump to the pointer.
    m_grabX = x - hx;
    m_grabY = y - hy;
}

void AnchorDrag::StartBand(int32_t x, int32_t y, const CutterShape& shape)
{
    m_kind = Kind::kBand;
    m_bandStartX = m_bandX = x;
    m_bandStartY = m_bandY = y;
    // MoveBand restarts from this copy, which lets an anchor regain its old state when the band
    // shrinks away from it.
    std::copy(std::begin(shape.selected), std::end(shape.selected), m_bandSelection);
}

void AnchorDrag::StartScale(uint8_t handle, int32_t x, int32_t y, const PixelRect& box, const CutterShape& shape,
                            const CutterPreview& preview)
{
    m_kind = Kind::kScale;
    m_handle = handle;
    m_scaleStartX = x;
    m_scaleStartY = y;
    m_box = box;
    const int32_t w = box.Width();
    const int32_t h = box.Height();
    for (uint32_t i = 0; i < shape.count; ++i) {
        if (!shape.selected[i])
            continue;
        int32_t hx = 0, hy = 0;
        preview.HandleCentre(i, hx, hy);
        // Positions are stored as fractions of the box: a centre at 30 in a box from 10 to 50
        // gives 0.5. A box without width would divide by zero, so the plain offset is kept
        // instead.
        m_relativeX[i] = w != 0 ? double(hx - box.left) / w : double(hx - box.left);
        m_relativeY[i] = h != 0 ? double(hy - box.top) / h : double(hy - box.top);
    }
}

bool AnchorDrag::MoveAnchors(int32_t x, int32_t y, CutterShape& shape, const CutterPreview& preview) const
{
    double h = 0.0;
    double u = 0.0;
    // The index is checked again because the shape is passed in anew on each call and may have
    // fewer anchors than at the press.
    if (m_dragged >= shape.count || !preview.ToKnife(double(x - m_grabX), double(y - m_grabY), h, u))
        return false;
    shape.MoveSelected(m_dragged, h, std::clamp(u, 0.0, 1.0), preview.GetHLimit());
    return true;
}

void AnchorDrag::MoveBand(int32_t x, int32_t y, bool alt, CutterShape& shape, const CutterPreview& preview)
{
    m_bandX = std::clamp<int32_t>(x, 0, preview.GetRect().Width());
    m_bandY = std::clamp<int32_t>(y, 0, preview.GetRect().Height());
    std::copy(std::begin(m_bandSelection), std::end(m_bandSelection), shape.selected);
    const PixelRect touched{std::min(m_bandStartX, m_bandX), std::min(m_bandStartY, m_bandY),
                            std::max(m_bandStartX, m_bandX), std::max(m_bandStartY, m_bandY)};
    for (uint32_t i = 0; i < shape.count; ++i) {
        if (!preview.HandleOverlaps(i, touched))
            continue;
        // Testing the snapshot rather than the current state means each touched anchor is changed
        // once relative to the start, however often the band moves.
        if (alt && m_bandSelection[i])
            shape.selected[i] = 0;
        else if (!alt && !m_bandSelection[i])
            shape.selected[i] = 1;
    }
}

PixelRect AnchorDrag::BandRect() const
{
    // The added 1 makes right and bottom exclusive: a band from 10 to 14 gives 10 and 15.
    return {std::min(m_bandStartX, m_bandX), std::min(m_bandStartY, m_bandY), std::max(m_bandStartX, m_bandX) + 1,
            std::max(m_bandStartY, m_bandY) + 1};
}

void AnchorDrag::MoveScale(int32_t x, int32_t y, bool shift, bool alt, CutterShape& shape,
                           const CutterPreview& preview) const
{
    int32_t dx = x - m_scaleStartX;
    int32_t dy = y - m_scaleStartY;
    int32_t left = m_box.left, top = m_box.top, right = m_box.right, bottom = m_box.bottom;
    const int32_t w0 = right - left;
    const int32_t h0 = bottom - top;
    int32_t minW = kMinBoxSide;
    int32_t minH = kMinBoxSide;
    const uint8_t handle = m_handle;
    const bool negate = handle == 2 || handle == 6;
    // With Shift the longer side leads and the other follows in proportion. A 200 by 100 box with
    // dx 20 gets dy 10, and its turning distance falls from 14 to 7. The size test keeps the
    // divisor from being zero in the square branch.
    if (shift && IsCornerHandle(handle) && (w0 != 0 || h0 != 0)) {
        if (w0 > h0) {
            dy = TruncToInt(double(dx) * h0 / w0);
            minH = TruncToInt(double(kMinBoxSide) * h0 / w0);
            // At the top right and bottom left corners, growth in x and y has opposite signs, so
            // the derived step is flipped.
            if (negate)
                dy = -dy;
        } else {
            dx = TruncToInt(double(dy) * w0 / h0);
            minW = TruncToInt(double(kMinBoxSide) * w0 / h0);
            if (negate)
                dx = -dx;
        }
    }
    const bool movesLeft = handle == 0 || handle == 6 || handle == 7;
    const bool movesRight = handle == 2 || handle == 3 || handle == 4;
    const bool movesTop = handle == 0 || handle == 1 || handle == 2;
    const bool movesBottom = handle == 4 || handle == 5 || handle == 6;
    if (movesLeft) {
        left += dx;
        // Alt moves the opposite edge by the same amount the other way, which keeps the centre in
        // place.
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
    // With left at 100 and a turning distance of 14, dragging right to 90 gives 100, a flat box.
    // Dragging it to 80 gives 94, a box mirrored by 6 pixels.
    if (movesRight && left > right)
        right = left - right < minW ? left : right + minW;
    if (movesTop && top > bottom)
        top = top - bottom < minH ? bottom : top - minH;
    if (movesBottom && top > bottom)
        bottom = top - bottom < minH ? top : bottom + minH;
    const double hLimit = preview.GetHLimit();
    for (uint32_t i = 0; i < shape.count; ++i) {
        if (!shape.selected[i])
            continue;
        // A negative width or height mirrors the anchors through the same formula.
        const double px = left + m_relativeX[i] * (right - left);
        const double py = top + m_relativeY[i] * (bottom - top);
        double h = 0.0;
        double u = 0.0;
        // An anchor whose new point has no place on the knife keeps its previous position while
        // the others still move.
        if (!preview.ToKnife(px, py, h, u))
            continue;
        shape.h[i] = std::clamp(h, -hLimit, hLimit);
        shape.u[i] = std::clamp(u, 0.0, 1.0);
    }
}
