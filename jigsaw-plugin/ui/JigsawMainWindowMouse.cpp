// JigsawMainWindow: the mouse and keys of Puzzle mode (piece clicks, range,
// rubber band and lasso), the show and hide keys, Escape, and the context
// menus of the preview and the rulers.
#include <algorithm>
#include <cstdlib>

#include "framework/controls/Ruler.h"
#include "framework/windows/InputCodes.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

namespace {

constexpr int32_t kDragThreshold = 5;

}  // namespace

bool JigsawMainWindow::InPreview(int32_t x, int32_t y) const
{
    return x >= m_previewRect.left && x < m_previewRect.right && y >= m_previewRect.top && y < m_previewRect.bottom;
}

void JigsawMainWindow::UpdateHoverPiece(int32_t x, int32_t y)
{
    const ImageViewPoint p = m_imageView.ViewToImage(x - m_previewRect.left, y - m_previewRect.top);
    if (p.x != m_hoverPieceX || p.y != m_hoverPieceY) {
        m_hoverPieceX = p.x;
        m_hoverPieceY = p.y;
        m_hoverPiece = PieceAtPoint(p.x, p.y);
    }
}

bool JigsawMainWindow::OnLButtonDown(int16_t x, int16_t y, uint8_t flags)
{
    if (m_layoutMode)
        return false;
    const uint8_t keys = GetModifierKeys();
    if ((keys & kModSpace) || !InPreview(x, y) || m_effectWindowOpen)
        return false;
    m_pressX = x;
    m_pressY = y;
    m_buttonDownInPreview = 1;
    UpdateHoverPiece(x, y);
    if (m_imageView.IsPanning())
        return false;
    const bool shift = (flags & kModShift) != 0;
    const bool ctrl = (flags & kModCtrl) != 0;
    const bool alt = (keys & kModAlt) != 0;
    const int32_t p = m_hoverPiece;
    const bool splitter = m_layout.knifeThickness > 0;
    if (shift) {
        if (ctrl)
            return false;
        if (m_anchorPiece == -1 || (splitter && m_anchorPiece == 0)) {
            if (p != -1) {
                WithPieceUndo([&] { SelectPiece(uint32_t(p), true, false, true); });
                m_anchorPiece = p;
            }
        } else if (!((splitter && p == 0) || p == -1)) {
            const uint32_t anchor = uint32_t(m_anchorPiece);
            WithPieceUndo([&] { SelectPieceRange(!alt, alt, anchor, uint32_t(p), true); });
            m_anchorPiece = p;
        }
        return false;
    }
    if (alt)
        return false;
    if (ctrl) {
        if (p == -1)
            return false;
        const bool selected = Engine()->GetPiece(uint32_t(p))->selected != 0;
        WithPieceUndo([&] { SelectPiece(uint32_t(p), !selected, selected, true); });
        if (!selected)
            m_anchorPiece = p;
        return false;
    }
    if (p == -1) {
        WithPieceUndo([this] { DeselectAllPieces(true); });
    } else {
        WithPieceUndo([&] { SelectPiece(uint32_t(p), false, false, true); });
        m_anchorPiece = p;
    }
    return false;
}

bool JigsawMainWindow::OnMouseMove(int16_t x, int16_t y, uint8_t flags)
{
    if (m_layoutMode || m_imageView.IsPanning())
        return false;
    if (m_dragSelecting) {
        DrawSelectionOutline(x, y);
        UpdateCursor(x, y);
        return false;
    }
    if (!m_buttonDownInPreview)
        return false;
    if (std::abs(x - m_pressX) <= kDragThreshold && std::abs(y - m_pressY) <= kDragThreshold)
        return false;
    const bool ctrl = (flags & kModCtrl) != 0;
    const bool lasso = ctrl && ((flags & kModShift) != 0 || (GetModifierKeys() & kModAlt) != 0);
    if (ctrl && !lasso)
        return false;
    PrepareSelectionOverlay();
    m_dragSelecting = 1;
    m_dragSelectRect = lasso ? 0 : 1;
    if (lasso) {
        m_lassoPoints.Clear();
        m_lassoPoints.Append(PackLassoPoint(m_pressX, m_pressY));
        m_lassoPoints.Append(PackLassoPoint(x, y));
    }
    m_selectedKnifeLayer.SetVisible(true);
    DrawSelectionOutline(x, y);
    return false;
}

void JigsawMainWindow::EndDragSelection()
{
    m_dragSelecting = 0;
    m_selectedKnifeLayer.SetVisible(false);
    ComposeAndPaintPreview();
}

bool JigsawMainWindow::OnLButtonUp(int16_t x, int16_t y, uint8_t /*flags*/)
{
    if (m_layoutMode)
        return false;
    m_buttonDownInPreview = 0;
    if (!m_dragSelecting)
        return false;
    const bool alt = (GetModifierKeys() & kModAlt) != 0;
    if (m_dragSelectRect) {
        ControlRect band;
        band.left = std::max(std::min<int32_t>(m_pressX, x), m_previewRect.left);
        band.top = std::max(std::min<int32_t>(m_pressY, y), m_previewRect.top);
        band.right = std::min(std::max<int32_t>(m_pressX, x) + 1, m_previewRect.right);
        band.bottom = std::min(std::max<int32_t>(m_pressY, y) + 1, m_previewRect.bottom);
        if (band.left < band.right && band.top < band.bottom)
            WithPieceUndo([&] {
                SelectPiecesInViewRect(band.left - m_previewRect.left, band.top - m_previewRect.top,
                                       band.right - m_previewRect.left, band.bottom - m_previewRect.top, !alt, alt,
                                       true);
            });
    } else {
        WithPieceUndo([&] { SelectPiecesInViewLasso(m_lassoPoints, !alt, alt, true); });
    }
    EndDragSelection();
    return false;
}

bool JigsawMainWindow::OnKeyDown(uint8_t key, uint8_t /*flags*/)
{
    if (m_effectWindowOpen)
        return false;
    switch (key) {
    case kKeyBackspace:
    case kKeyInsert:
    case kKeyDelete: {
        const bool show = key != kKeyDelete;
        if (m_layoutMode)
            WithLayoutUndo(kUndoFlags, [&] { SetKnivesShown(show, true); });
        else
            WithPieceUndo([&] { SetPiecesShown(show, true); });
        return true;
    }
    case kKeyEscape:
        if (m_dragSelecting) {
            m_buttonDownInPreview = 0;
            EndDragSelection();
        }
        return true;
    default:
        return false;
    }
}

bool JigsawMainWindow::OnContextMenu(int16_t x, int16_t y, uint8_t /*flags*/)
{
    if ((m_topRuler != nullptr && m_topRuler->HitTest(x, y)) ||
        (m_leftRuler != nullptr && m_leftRuler->HitTest(x, y))) {
        ShowUnitsMenu(x, y);
        return true;
    }
    if (InPreview(x, y)) {
        ShowPreviewMenu(x, y);
        return true;
    }
    return false;
}
