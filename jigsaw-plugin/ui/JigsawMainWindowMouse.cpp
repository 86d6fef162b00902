// JigsawMainWindow: the mouse and keys of Puzzle mode (piece clicks, range,
// rubber band and lasso), the show and hide keys, Escape, and the context
// menus of the preview and the rulers.
#include "framework/controls/Ruler.h"
#include "framework/host/PluginApp.h"
#include "framework/windows/InputCodes.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

// Sends mouse and key input to the mode in use. In Puzzle mode a press selects at once and is also
// remembered, so that moving past the click distance turns it into a rubber band or lasso, which
// the release applies. In Layout mode a press on a line marker or knot handle takes an undo
// snapshot and starts a drag, moves follow it, and OnLButtonUp commits the step. Other clicks
// select or edit inside an undo step of their own. The hover piece, the selection anchor and the
// drag objects carry state between events.
void JigsawMainWindow::UpdateHoverPiece(int32_t x, int32_t y)
{
    const ImageViewPoint p = m_imageView.ViewToImage(x - m_previewRect.left, y - m_previewRect.top);
    m_hover.At(p.x, p.y, [&] { return PieceAtPoint(p.x, p.y); });
}

bool JigsawMainWindow::PuzzleButtonDown(int16_t x, int16_t y, uint8_t flags)
{
    const uint8_t keys = GetModifierKeys();
    if ((keys & kModSpace) || !m_previewRect.Contains(x, y) || m_effectWindowOpen)
        return false;
    // Recorded before the click is handled, because the same press may yet become a drag.
    m_dragSelection.Press(x, y);
    // Brings the hover piece up to date with the press point; the code below reads it as the
    // clicked piece.
    UpdateHoverPiece(x, y);
    if (m_imageView.IsPanning())
        return false;
    const bool shift = (flags & kModShift) != 0;
    const bool ctrl = (flags & kModCtrl) != 0;
    // Alt is taken from the keyboard state, while Shift and Ctrl come with the message's flags.
    const bool alt = (keys & kModAlt) != 0;
    const int32_t p = m_hover.Get();
    const bool splitter = m_layout.knifeThickness > 0;
    const int32_t anchor = m_pieceSelection.GetAnchor();
    if (shift) {
        // Ctrl with Shift belongs to the lasso, so the click itself changes nothing.
        if (ctrl)
            return false;
        // While the knives have a thickness, piece 0 does not serve as an end of a range: as the
        // anchor it counts as none, and as the clicked piece it is passed over below. Without an
        // anchor, the click adds the one piece and makes it the anchor.
        if (anchor == -1 || (splitter && anchor == 0)) {
            if (p != -1) {
                WithPieceUndo([&] { SelectPiece(uint32_t(p), true, false, true); });
                m_pieceSelection.SetAnchor(p);
            }
        } else if (!((splitter && p == 0) || p == -1)) {
            // Shift adds the range and Shift with Alt takes it away. The anchor then moves along:
            // from anchor 3, a click on 7 covers 3 to 7, and the next range starts at 7.
            WithPieceUndo([&] { SelectPieceRange(!alt, alt, uint32_t(anchor), uint32_t(p), true); });
            m_pieceSelection.SetAnchor(p);
        }
        return false;
    }
    // Alt alone has no click action; it takes effect if the press grows into a rubber band, which
    // then removes pieces.
    if (alt)
        return false;
    if (ctrl) {
        if (p == -1)
            return false;
        // Ctrl toggles the piece. The anchor follows when the piece becomes selected and stays put
        // when it is deselected.
        const bool selected = Engine()->GetPiece(uint32_t(p))->selected != 0;
        WithPieceUndo([&] { SelectPiece(uint32_t(p), !selected, selected, true); });
        if (!selected)
            m_pieceSelection.SetAnchor(p);
        return false;
    }
    if (p == -1) {
        WithPieceUndo([this] { DeselectAllPieces(true); });
    } else {
        // A plain click passes neither add nor remove, in contrast to the Shift and Ctrl clicks
        // above.
        WithPieceUndo([&] { SelectPiece(uint32_t(p), false, false, true); });
        m_pieceSelection.SetAnchor(p);
    }
    return false;
}

bool JigsawMainWindow::PuzzleMouseMove(int16_t x, int16_t y, uint8_t flags)
{
    if (m_imageView.IsPanning())
        return false;
    // Tested ahead of the click distance, so a running drag goes on even when the pointer comes
    // back to where it began.
    if (m_dragSelection.IsActive()) {
        DrawSelectionOutline(x, y);
        UpdateCursor(x, y);
        return false;
    }
    if (!m_dragSelection.IsPressed() || !m_dragSelection.IsBeyondClick(x, y))
        return false;
    const bool ctrl = (flags & kModCtrl) != 0;
    // The keys at this moment fix the shape: Ctrl with Shift or Alt gives a lasso, Ctrl alone
    // gives no drag, and without Ctrl it is a rubber band.
    const bool lasso = ctrl && ((flags & kModShift) != 0 || (GetModifierKeys() & kModAlt) != 0);
    if (ctrl && !lasso)
        return false;
    // The overlay is prepared before its layer is shown and the first outline is drawn on it.
    PrepareSelectionOverlay();
    m_dragSelection.Start(lasso, x, y);
    m_knifeLayers.GetSelectedLayer().SetVisible(true);
    DrawSelectionOutline(x, y);
    return false;
}

void JigsawMainWindow::EndDragSelection()
{
    m_dragSelection.End();
    m_knifeLayers.GetSelectedLayer().SetVisible(false);
    ComposeAndPaintPreview();
}

bool JigsawMainWindow::OnLButtonUp(int16_t x, int16_t y, uint8_t /*flags*/)
{
    // Marker and knot drags are finished first and return, so they never reach the piece selection
    // below. Each commits the same kind of undo that its press took a snapshot for.
    if (m_rulerMarkers.IsDragging()) {
        m_rulerMarkers.EndDrag();
        RedrawLayout();
        CommitLayoutUndo(kUndoLines, 0);
        return true;
    }
    if (m_knotDrag.IsActive()) {
        EndKnotDrag();
        CommitLayoutUndo(kUndoKnots, 0);
        return true;
    }
    // Lets go of the press even after a mere click, or the next move could still start a drag. The
    // click's own work was done on the press.
    m_dragSelection.Release();
    if (!m_dragSelection.IsActive())
        return false;
    // Read at the release, so the key held at the end of the drag decides between adding and
    // removing.
    const bool alt = (GetModifierKeys() & kModAlt) != 0;
    if (m_dragSelection.IsRect()) {
        const PixelRect band = m_dragSelection.Band(x, y, m_previewRect);
        // An empty band selects nothing and makes no undo step, though the drag is still ended
        // below.
        if (!band.IsEmpty())
            WithPieceUndo([&] {
                // The band is in window coordinates and the selection wants them from the
                // preview's corner: with the preview at 20, a left edge of 150 becomes 130.
                SelectPiecesInViewRect(band.left - m_previewRect.left, band.top - m_previewRect.top,
                                       band.right - m_previewRect.left, band.bottom - m_previewRect.top, !alt, alt,
                                       true);
            });
    } else {
        WithPieceUndo([&] { SelectPiecesInViewLasso(m_dragSelection.GetLasso(), !alt, alt, true); });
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
        // Backspace and Insert show, Delete hides. The mode decides whether knives or pieces are
        // meant and which undo takes the step.
        const bool show = key != kKeyDelete;
        if (m_layoutMode)
            WithLayoutUndo(kUndoFlags, [&] { SetKnivesShown(show, true); });
        else
            WithPieceUndo([&] { SetPiecesShown(show, true); });
        return true;
    }
    case kKeyEscape:
        // Drops the drag without selecting. Release is needed besides EndDragSelection, since the
        // button is still down and the next move would otherwise begin a new drag.
        if (m_dragSelection.IsActive()) {
            m_dragSelection.Release();
            EndDragSelection();
        }
        return true;
    default: return false;
    }
}

bool JigsawMainWindow::OnContextMenu(int16_t x, int16_t y, uint8_t /*flags*/)
{
    if ((m_controls.topRuler && m_controls.topRuler->HitTest(x, y)) ||
        (m_controls.leftRuler && m_controls.leftRuler->HitTest(x, y))) {
        ShowUnitsMenu(x, y);
        return true;
    }
    if (m_previewRect.Contains(x, y)) {
        ShowPreviewMenu(x, y);
        return true;
    }
    // false stands for the top strip and true for the left one. Outside Layout mode neither offers
    // a menu.
    for (bool left : {false, true}) {
        if (!m_rulerMarkers.Of(left).rect.Contains(x, y))
            continue;
        if (!m_layoutMode)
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
// The hint mode of the latest call, compared so that a change of mode renews the preview's hint
// while the pointer stays in that zone.
uint8_t s_hintMode = 0;
constexpr uint8_t kZoneControlType = 255;

}  // namespace

void JigsawMainWindow::UpdateZoneHint(int32_t x, int32_t y)
{
    const uint8_t mode = CurrentHintMode();
    // Over a control the zone is forgotten without touching the status text, so coming back to a
    // zone announces it again.
    if (GetHoveredControl() >= 0) {
        s_hintZone = kZoneElsewhere;
    } else if (m_previewRect.Contains(x, y)) {
        if (s_hintZone != kZonePreview || mode != s_hintMode) {
            s_hintZone = kZonePreview;
            SetStatusText(PluginApp::FindHint(kSkinName, "Zone_Preview", mode, kZoneControlType));
        }
    } else if (m_rulerMarkers.Top().rect.Contains(x, y) || m_rulerMarkers.Left().rect.Contains(x, y)) {
        // The rulers' hint is renewed on entering the zone, not on a change of mode.
        if (s_hintZone != kZoneRulers) {
            s_hintZone = kZoneRulers;
            SetStatusText(PluginApp::FindHint(kSkinName, "Zone_HVRulers", mode, kZoneControlType));
        }
    } else if (s_hintZone != kZoneElsewhere) {
        s_hintZone = kZoneElsewhere;
        SetStatusText(PluginApp::FindHint(kSkinName, "", mode, kZoneControlType));
    }
    s_hintMode = mode;
}

// The fast preview while a line follows its marker.
void JigsawMainWindow::DragMarker(int32_t x, int32_t y)
{
    // A false result means there is nothing to repaint for this move.
    if (!m_rulerMarkers.DragTo(m_layout, m_workingImage.GetWidth(), m_workingImage.GetHeight(), m_previewRect, x, y))
        return;
    // Straight lines stand in for the real knife shapes during the drag; the release brings the
    // full picture back with RedrawLayout.
    DrawStraightLines(m_layout.vLineCount, m_layout.hLineCount, m_layout.vLinePos, m_layout.hLinePos,
                      m_knifeLayers.GetViewRect(), m_knifeLayers.GetImageRect());
    DrawRulerMarkers();
    ComposeAndPaintPreview();
    UpdateInfoLine(kNoPoint, kNoPoint, true);
}

void JigsawMainWindow::DragKnot(int32_t x, int32_t y)
{
    KnotDrag::Point at;
    // Follow turns the pointer position into the knot's target, and the knot moves when it reports
    // success.
    if (m_knotDrag.Follow(m_layout, m_rulerMarkers, m_previewRect, x, y, at))
        MoveDraggedKnot(at.x, at.y, true);
}

bool JigsawMainWindow::OnMouseMove(int16_t x, int16_t y, uint8_t flags)
{
    UpdateZoneHint(x, y);
    if (m_rulerMarkers.IsDragging()) {
        DragMarker(x, y);
        return true;
    }
    // Outside the image there is no position to report, so the info line is refreshed without a
    // point.
    if (!m_imageView.HitTest(x, y))
        UpdateInfoLine(kNoPoint, kNoPoint, true);
    if (m_knotDrag.IsActive()) {
        DragKnot(x, y);
        return false;
    }
    if (m_layoutMode)
        return false;
    return PuzzleMouseMove(x, y, flags);
}

bool JigsawMainWindow::StripButtonDown(bool left, int16_t x, int16_t y, uint8_t flags)
{
    const bool shift = (flags & kModShift) != 0;
    const bool ctrl = (flags & kModCtrl) != 0;
    const bool alt = (GetModifierKeys() & kModAlt) != 0;
    const int32_t marker = m_rulerMarkers.MarkerAt(left, x, y);
    if (marker >= 0) {
        // Marker numbers and line numbers are separate: the strip's table gives the line that a
        // marker stands for.
        const uint16_t line = m_rulerMarkers.Of(left).lines[marker];
        if (!shift && !ctrl && !alt) {
            // The drag needs the old positions for its undo, so without a snapshot it does not
            // begin. The press still counts as handled.
            if (!SnapshotLayout(kUndoLines))
                return true;
            m_rulerMarkers.StartDrag(left, marker, x, y);
            UpdateInfoLine(kNoPoint, kNoPoint, true);
        } else if (alt && !shift && !ctrl) {
            // Alt alone deselects the line's knives. The left strip carries the horizontal lines,
            // which is why left is passed as the horizontal flag.
            WithLayoutUndo(kUndoFlags, [&] { SelectLine(line, left, false, true); });
        } else if (ctrl && alt) {
            // Ctrl with Alt deletes the line, whether or not Shift is held. This method wants the
            // vertical flag, hence the negation.
            DeleteLineWithUndo(!left, line);
        } else {
            // Reached with Shift, Ctrl, both of them, or Shift with Alt.
            WithLayoutUndo(kUndoFlags, [&] { SelectLine(line, left, true, true); });
        }
        return true;
    }
    // A free spot on the strip inserts a line with Ctrl and Shift. The press is used up even if
    // the insertion is refused.
    if (m_rulerMarkers.Of(left).rect.Contains(x, y) && ctrl && shift) {
        InsertLineWithUndo(!left, x, y);
        return true;
    }
    return false;
}

bool JigsawMainWindow::LayoutButtonDown(int16_t x, int16_t y, uint8_t flags)
{
    for (bool left : {false, true})
        if (StripButtonDown(left, x, y, flags))
            return true;
    const uint8_t keys = GetModifierKeys();
    const bool shift = (flags & kModShift) != 0;
    const bool ctrl = (flags & kModCtrl) != 0;
    const bool alt = (keys & kModAlt) != 0;
    // The press is free for knives when it lies in the preview and neither Space nor a running pan
    // claims it.
    const bool free = m_previewRect.Contains(x, y) && !(keys & kModSpace) && !m_imageView.IsPanning();
    const int32_t px = x - m_previewRect.left;
    const int32_t py = y - m_previewRect.top;
    if (!m_adjustMode) {
        if (!free)
            return false;
        UInt32Array knives;
        if (KnivesAtPoint(px, py, knives)) {
            // With set false, SelectKnivesById also loads the first knife's shape into the Cutter.
            WithLayoutUndo(kUndoFlags, [&] { SelectKnivesById(ctrl, shift, alt, knives, false, false, true); });
        } else if (!shift && !ctrl && !alt) {
            WithLayoutUndo(kUndoFlags, [&] {
                SelectKnives(false, true, true, true);
                // Clears the anchor along with the selection, so that a later range cannot start
                // from a knife chosen before.
                m_knifeSelection.Anchor().index = -1;
            });
        }
        return true;
    }
    if (const KnotHandles::Handle* handle = m_knotHandles.At(px, py)) {
        const uint32_t knot = uint32_t(handle->knot);
        // Ctrl puts the knot back in its own place by zeroing both offsets, as one undo step.
        if (ctrl) {
            WithLayoutUndo(kUndoKnots, [&] {
                m_layout.knots[knot].dx = 0.0f;
                m_layout.knots[knot].dy = 0.0f;
                RedrawLayout();
            });
        } else if (SnapshotLayout(kUndoKnots)) {
            // Keeps the distance from the pointer to the handle's corner, so the knot does not
            // jump when grabbed: a corner at 100 and a pointer at 104 give -4. Set before the drag
            // starts.
            m_knotDrag.SetGrab(handle->square.left - px, handle->square.top - py);
            StartKnotDrag(knot);
        }
        return true;
    }
    // In adjust mode a press on knives needs both Ctrl and Shift; other presses off the handles
    // are left unhandled.
    if (ctrl && shift && free) {
        UInt32Array knives;
        if (KnivesAtPoint(px, py, knives))
            WithLayoutUndo(kUndoFlags, [&] { SelectKnivesById(ctrl, shift, alt, knives, false, false, true); });
        return true;
    }
    return false;
}

bool JigsawMainWindow::OnLButtonDown(int16_t x, int16_t y, uint8_t flags)
{
    return m_layoutMode ? LayoutButtonDown(x, y, flags) : PuzzleButtonDown(x, y, flags);
}

void JigsawMainWindow::ShowRulerMenu(bool left, int32_t x, int32_t y)
{
    const int32_t marker = m_rulerMarkers.MenuMarkerAt(left, x, y);
    RulerMarkers::MenuTarget& target = m_rulerMarkers.menu;
    // The target is stored in m_rulerMarkers, where a command picked from the menu can find it. A
    // marker fills in the line, a free spot the point.
    target.left = left ? 1 : 0;
    if (marker >= 0) {
        target.line = m_rulerMarkers.Of(left).lines[marker];
        m_menus.ShowMarker(x, y);
        return;
    }
    target.x = x;
    target.y = y;
    // The left strip shows horizontal lines and the top strip vertical ones; the negated flag in
    // the next call follows the same rule.
    const bool noLines = (left ? m_layout.hLineCount : m_layout.vLineCount) == 0;
    m_menus.ShowStrip(x, y, noLines, CanInsertLine(!left, int16_t(x), int16_t(y)));
}
