#include "jigsaw-plugin/ui/MainMouse.h"

#include "framework/controls/Ruler.h"
#include "framework/host/PluginApp.h"
#include "framework/windows/InputCodes.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

using Combine = PiecePicker::Combine;

void MainMouse::UpdateHoverPiece(int32_t x, int32_t y)
{
    const ImageViewPoint p =
        m_main.m_view.imageView.ViewToImage(x - m_main.m_view.preview.left, y - m_main.m_view.preview.top);
    m_main.m_hover.At(p.x, p.y, [&] { return m_main.PieceAtPoint(p.x, p.y); });
}

bool MainMouse::PuzzleButtonDown(int16_t x, int16_t y, uint8_t flags)
{
    const uint8_t keys = m_main.GetModifierKeys();
    if ((keys & kModSpace) || !m_main.m_view.preview.Contains(x, y) || m_main.m_mode.effectOpen)
        return false;
    m_main.m_picker.Drag().Press(x, y);
    UpdateHoverPiece(x, y);
    if (m_main.m_view.imageView.IsPanning())
        return false;
    const bool shift = (flags & kModShift) != 0;
    const bool ctrl = (flags & kModCtrl) != 0;
    const bool alt = (keys & kModAlt) != 0;
    const int32_t p = m_main.m_hover.Get();
    const bool splitter = m_main.m_layout.knifeThickness > 0;
    const int32_t anchor = m_main.m_pieceSelection.GetAnchor();
    if (shift) {
        if (ctrl)
            return false;
        if (anchor == -1 || (splitter && anchor == 0)) {
            if (p != -1) {
                m_main.m_pieces.WithPieceUndo([&] { m_main.m_picker.Select(uint32_t(p), Combine::kAdd); });
                m_main.m_pieceSelection.SetAnchor(p);
            }
        } else if (!((splitter && p == 0) || p == -1)) {
            m_main.m_pieces.WithPieceUndo([&] {
                m_main.m_picker.SelectRange(alt ? Combine::kRemove : Combine::kAdd, uint32_t(anchor), uint32_t(p));
            });
            m_main.m_pieceSelection.SetAnchor(p);
        }
        return false;
    }
    if (alt)
        return false;
    if (ctrl) {
        if (p == -1)
            return false;
        const bool selected = m_main.Engine()->GetPiece(uint32_t(p))->selected != 0;
        m_main.m_pieces.WithPieceUndo(
            [&] { m_main.m_picker.Select(uint32_t(p), selected ? Combine::kRemove : Combine::kAdd); });
        if (!selected)
            m_main.m_pieceSelection.SetAnchor(p);
        return false;
    }
    if (p == -1) {
        m_main.m_pieces.WithPieceUndo([&] { m_main.m_picker.DeselectAll(); });
    } else {
        m_main.m_pieces.WithPieceUndo([&] { m_main.m_picker.Select(uint32_t(p), Combine::kReplace); });
        m_main.m_pieceSelection.SetAnchor(p);
    }
    return false;
}

bool MainMouse::PuzzleMouseMove(int16_t x, int16_t y, uint8_t flags)
{
    if (m_main.m_view.imageView.IsPanning())
        return false;
    if (m_main.m_picker.Drag().IsActive()) {
        m_main.m_picker.DrawOutline(x, y);
        m_main.UpdateCursor(x, y);
        return false;
    }
    if (!m_main.m_picker.Drag().IsPressed() || !m_main.m_picker.Drag().IsBeyondClick(x, y))
        return false;
    const bool ctrl = (flags & kModCtrl) != 0;
    const bool lasso = ctrl && ((flags & kModShift) != 0 || (m_main.GetModifierKeys() & kModAlt) != 0);
    if (ctrl && !lasso)
        return false;
    m_main.m_picker.PrepareOverlay();
    m_main.m_picker.Drag().Start(lasso, x, y);
    m_main.m_grid.Layers().GetSelectedLayer().SetVisible(true);
    m_main.m_picker.DrawOutline(x, y);
    return false;
}

void MainMouse::EndDragSelection()
{
    m_main.m_picker.Drag().End();
    m_main.m_grid.Layers().GetSelectedLayer().SetVisible(false);
    m_main.ComposeAndPaintPreview();
}

bool MainMouse::OnLButtonUp(int16_t x, int16_t y)
{
    if (m_main.m_grid.Markers().IsDragging()) {
        m_main.m_grid.Markers().EndDrag();
        m_main.m_grid.RedrawLayout();
        m_main.m_history.Commit(LayoutUndoStep::kUndoLines, 0);
        return true;
    }
    if (m_main.m_grid.Drag().IsActive()) {
        m_main.m_grid.EndKnotDrag();
        m_main.m_history.Commit(LayoutUndoStep::kUndoKnots, 0);
        return true;
    }
    m_main.m_picker.Drag().Release();
    if (!m_main.m_picker.Drag().IsActive())
        return false;
    const bool alt = (m_main.GetModifierKeys() & kModAlt) != 0;
    if (m_main.m_picker.Drag().IsRect()) {
        const PixelRect band = m_main.m_picker.Drag().Band(x, y, m_main.m_view.preview);
        if (!band.IsEmpty())
            m_main.m_pieces.WithPieceUndo([&] {
                const PixelRect& preview = m_main.m_view.preview;
                m_main.m_picker.SelectInViewRect(PixelRect{band.left - preview.left, band.top - preview.top,
                                                           band.right - preview.left, band.bottom - preview.top},
                                                 alt ? Combine::kRemove : Combine::kAdd);
            });
    } else {
        m_main.m_pieces.WithPieceUndo([&] {
            m_main.m_picker.SelectInViewLasso(m_main.m_picker.Drag().GetLasso(),
                                              alt ? Combine::kRemove : Combine::kAdd);
        });
    }
    EndDragSelection();
    return false;
}

bool MainMouse::OnKeyDown(uint8_t key)
{
    if (m_main.m_mode.effectOpen)
        return false;
    switch (key) {
    case kKeyBackspace:
    case kKeyInsert:
    case kKeyDelete: {
        const bool show = key != kKeyDelete;
        if (m_main.m_mode.layout)
            m_main.m_history.WithUndo(LayoutUndoStep::kUndoFlags, [&] { m_main.m_knives.SetShown(show); });
        else
            m_main.m_pieces.WithPieceUndo([&] { m_main.m_pieces.SetPiecesShown(show); });
        return true;
    }
    case kKeyEscape:
        if (m_main.m_picker.Drag().IsActive()) {
            m_main.m_picker.Drag().Release();
            EndDragSelection();
        }
        return true;
    default: return false;
    }
}

bool MainMouse::OnContextMenu(int16_t x, int16_t y)
{
    if ((m_main.m_controls.topRuler && m_main.m_controls.topRuler->HitTest(x, y)) ||
        (m_main.m_controls.leftRuler && m_main.m_controls.leftRuler->HitTest(x, y))) {
        m_main.ShowUnitsMenu(x, y);
        return true;
    }
    if (m_main.m_view.preview.Contains(x, y)) {
        m_main.ShowPreviewMenu(x, y);
        return true;
    }
    for (bool left : {false, true}) {
        if (!m_main.m_grid.Markers().Of(left).rect.Contains(x, y))
            continue;
        if (!m_main.m_mode.layout)
            return false;
        ShowRulerMenu(left, x, y);
        return true;
    }
    return false;
}

namespace {

enum HintZone : uint8_t {
    kZonePreview = 0,
    kZoneRulers = 1,
    kZoneElsewhere = 255
};

// What the status line last announced, kept while the plug-in is loaded.
uint8_t s_hintZone = kZoneElsewhere;
uint8_t s_hintMode = 0;
constexpr uint8_t kZoneControlType = 255;

}  // namespace

void MainMouse::UpdateZoneHint(int32_t x, int32_t y)
{
    const uint8_t mode = uint8_t(m_main.m_mainStatus.CurrentHintMode());
    if (m_main.GetHoveredControl() >= 0) {
        s_hintZone = kZoneElsewhere;
    } else if (m_main.m_view.preview.Contains(x, y)) {
        if (s_hintZone != kZonePreview || mode != s_hintMode) {
            s_hintZone = kZonePreview;
            m_main.SetStatusText(
                PluginApp::FindHint(JigsawMainWindow::kSkinName, "Zone_Preview", mode, kZoneControlType));
        }
    } else if (m_main.m_grid.Markers().Top().rect.Contains(x, y) ||
               m_main.m_grid.Markers().Left().rect.Contains(x, y)) {
        if (s_hintZone != kZoneRulers) {
            s_hintZone = kZoneRulers;
            m_main.SetStatusText(
                PluginApp::FindHint(JigsawMainWindow::kSkinName, "Zone_HVRulers", mode, kZoneControlType));
        }
    } else if (s_hintZone != kZoneElsewhere) {
        s_hintZone = kZoneElsewhere;
        m_main.SetStatusText(PluginApp::FindHint(JigsawMainWindow::kSkinName, "", mode, kZoneControlType));
    }
    s_hintMode = mode;
}

// The fast preview while a line follows its marker.
void MainMouse::DragMarker(int32_t x, int32_t y)
{
    if (!m_main.m_grid.Markers().DragTo(m_main.m_layout, m_main.m_view.working.GetWidth(),
                                        m_main.m_view.working.GetHeight(), m_main.m_view.preview, x, y))
        return;
    m_main.m_grid.ShowStraightLines();
    m_main.UpdateInfoLine(JigsawMainWindow::kNoPoint, JigsawMainWindow::kNoPoint, true);
}

void MainMouse::DragKnot(int32_t x, int32_t y)
{
    KnotDrag::Point at;
    if (m_main.m_grid.Drag().Follow(m_main.m_layout, m_main.m_grid.Markers(), m_main.m_view.preview, x, y, at))
        m_main.m_grid.MoveDraggedKnot(at);
}

bool MainMouse::OnMouseMove(int16_t x, int16_t y, uint8_t flags)
{
    UpdateZoneHint(x, y);
    if (m_main.m_grid.Markers().IsDragging()) {
        DragMarker(x, y);
        return true;
    }
    if (!m_main.m_view.imageView.HitTest(x, y))
        m_main.UpdateInfoLine(JigsawMainWindow::kNoPoint, JigsawMainWindow::kNoPoint, true);
    if (m_main.m_grid.Drag().IsActive()) {
        DragKnot(x, y);
        return false;
    }
    if (m_main.m_mode.layout)
        return false;
    return PuzzleMouseMove(x, y, flags);
}

bool MainMouse::StripButtonDown(bool left, int16_t x, int16_t y, uint8_t flags)
{
    const bool shift = (flags & kModShift) != 0;
    const bool ctrl = (flags & kModCtrl) != 0;
    const bool alt = (m_main.GetModifierKeys() & kModAlt) != 0;
    const int32_t marker = m_main.m_grid.Markers().MarkerAt(left, x, y);
    if (marker >= 0) {
        const uint16_t line = m_main.m_grid.Markers().Of(left).lines[marker];
        if (!shift && !ctrl && !alt) {
            if (!m_main.m_history.Snapshot(LayoutUndoStep::kUndoLines))
                return true;
            m_main.m_grid.Markers().StartDrag(left, marker, x, y);
            m_main.UpdateInfoLine(JigsawMainWindow::kNoPoint, JigsawMainWindow::kNoPoint, true);
        } else if (alt && !shift && !ctrl) {
            m_main.m_history.WithUndo(LayoutUndoStep::kUndoFlags,
                                      [&] { m_main.m_knives.SelectLine(line, left, false); });
        } else if (ctrl && alt) {
            m_main.m_lines.DeleteLineWithUndo(!left, line);
        } else {
            m_main.m_history.WithUndo(LayoutUndoStep::kUndoFlags,
                                      [&] { m_main.m_knives.SelectLine(line, left, true); });
        }
        return true;
    }
    if (m_main.m_grid.Markers().Of(left).rect.Contains(x, y) && ctrl && shift) {
        m_main.m_lines.InsertLineWithUndo(!left, x, y);
        return true;
    }
    return false;
}

bool MainMouse::LayoutButtonDown(int16_t x, int16_t y, uint8_t flags)
{
    for (bool left : {false, true})
        if (StripButtonDown(left, x, y, flags))
            return true;
    const uint8_t keys = m_main.GetModifierKeys();
    const bool shift = (flags & kModShift) != 0;
    const bool ctrl = (flags & kModCtrl) != 0;
    const bool alt = (keys & kModAlt) != 0;
    const uint8_t clickKeys = uint8_t((ctrl ? kModCtrl : 0) | (shift ? kModShift : 0) | (alt ? kModAlt : 0));
    const bool free =
        m_main.m_view.preview.Contains(x, y) && !(keys & kModSpace) && !m_main.m_view.imageView.IsPanning();
    const int32_t px = x - m_main.m_view.preview.left;
    const int32_t py = y - m_main.m_view.preview.top;
    if (!m_main.m_mode.adjust) {
        if (!free)
            return false;
        UInt32Array knives;
        if (m_main.m_knives.KnivesAt(px, py, knives)) {
            m_main.m_history.WithUndo(LayoutUndoStep::kUndoFlags,
                                      [&] { m_main.m_knives.ClickKnives(clickKeys, knives); });
        } else if (!shift && !ctrl && !alt) {
            m_main.m_history.WithUndo(LayoutUndoStep::kUndoFlags, [&] {
                m_main.m_knives.SelectAll(false);
                m_main.m_knifeSelection.Anchor().index = -1;
            });
        }
        return true;
    }
    if (const KnotHandles::Handle* handle = m_main.m_grid.Handles().At(px, py)) {
        const uint32_t knot = uint32_t(handle->knot);
        if (ctrl) {
            m_main.m_history.WithUndo(LayoutUndoStep::kUndoKnots, [&] {
                m_main.m_layout.knots[knot].dx = 0.0f;
                m_main.m_layout.knots[knot].dy = 0.0f;
                m_main.m_grid.RedrawLayout();
            });
        } else if (m_main.m_history.Snapshot(LayoutUndoStep::kUndoKnots)) {
            m_main.m_grid.Drag().SetGrab(handle->square.left - px, handle->square.top - py);
            m_main.m_grid.StartKnotDrag(knot);
        }
        return true;
    }
    if (ctrl && shift && free) {
        UInt32Array knives;
        if (m_main.m_knives.KnivesAt(px, py, knives))
            m_main.m_history.WithUndo(LayoutUndoStep::kUndoFlags,
                                      [&] { m_main.m_knives.ClickKnives(clickKeys, knives); });
        return true;
    }
    return false;
}

bool MainMouse::OnLButtonDown(int16_t x, int16_t y, uint8_t flags)
{
    return m_main.m_mode.layout ? LayoutButtonDown(x, y, flags) : PuzzleButtonDown(x, y, flags);
}

void MainMouse::ShowRulerMenu(bool left, int32_t x, int32_t y)
{
    const int32_t marker = m_main.m_grid.Markers().MenuMarkerAt(left, x, y);
    RulerMarkers::MenuTarget& target = m_main.m_grid.Markers().menu;
    target.left = left ? 1 : 0;
    if (marker >= 0) {
        target.line = m_main.m_grid.Markers().Of(left).lines[marker];
        m_main.m_menus.ShowMarker(x, y);
        return;
    }
    target.x = x;
    target.y = y;
    const bool noLines = (left ? m_main.m_layout.hLineCount : m_main.m_layout.vLineCount) == 0;
    m_main.m_menus.ShowStrip(x, y, noLines, m_main.m_lines.CanInsertLine(!left, int16_t(x), int16_t(y)));
}
