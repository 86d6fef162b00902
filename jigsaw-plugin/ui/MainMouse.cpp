/*
 * Turns the main window's mouse and key input into line, knife, knot and piece edits, chosen by
 * the edit mode and the modifier keys. A press can begin a marker drag, a knot drag or a piece
 * selection drag; moves feed the one in progress, and the release finishes it. Marker and knot
 * drags take a history snapshot on the press and commit it on the release, while the other edits
 * here run inside a callback that records their undo step. Puzzle mode presses and moves return
 * false even when they have changed the selection.
 */
#include "jigsaw-plugin/ui/MainMouse.h"

#include "framework/controls/Ruler.h"
#include "framework/windows/InputCodes.h"
#include "framework/windows/SkinWindow.h"
#include "jigsaw-plugin/engine/KnifeLayout.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/EditMode.h"
#include "jigsaw-plugin/ui/KnifeCommands.h"
#include "jigsaw-plugin/ui/KnifeGrid.h"
#include "jigsaw-plugin/ui/LayoutHistory.h"
#include "jigsaw-plugin/ui/LineCommands.h"
#include "jigsaw-plugin/ui/MainCommands.h"
#include "jigsaw-plugin/ui/MainControls.h"
#include "jigsaw-plugin/ui/MainFrame.h"
#include "jigsaw-plugin/ui/MainStatus.h"
#include "jigsaw-plugin/ui/MainView.h"
#include "jigsaw-plugin/ui/PieceDisplay.h"
#include "jigsaw-plugin/ui/PiecePicker.h"

using Combine = PiecePicker::Combine;

MainMouse::MainMouse(MainFrame& frame, const MainControls& controls, MainView& view, const EditMode& mode,
                     KnifeLayout& layout, PieceSelection& pieceSelection, KnifeGrid& grid, LayoutHistory& history,
                     LineCommands& lines, KnifeCommands& knives, PieceDisplay& pieces, PiecePicker& picker,
                     MainStatus& status, MainCommands& commands)
    : m_frame(frame), m_controls(controls), m_view(view), m_mode(mode), m_layout(layout),
      m_pieceSelection(pieceSelection), m_grid(grid), m_history(history), m_lines(lines), m_knives(knives),
      m_pieces(pieces), m_picker(picker), m_status(status), m_commands(commands)
{}

bool MainMouse::PuzzleButtonDown(int16_t x, int16_t y, uint8_t flags)
{
    // Shift and Ctrl are read from the message flags, Alt and Space from the keyboard state.
    const uint8_t keys = SkinWindow::GetModifierKeys();
    if ((keys & kModSpace) || !m_view.preview.Contains(x, y) || m_mode.effectOpen)
        return false;
    // The press is recorded before any selecting, because PuzzleMouseMove needs its position to
    // tell a click from the start of a drag.
    m_picker.Drag().Press(x, y);
    const int32_t p = m_status.HoverAt(x, y);
    if (m_view.imageView.IsPanning())
        return false;
    const bool shift = (flags & kModShift) != 0;
    const bool ctrl = (flags & kModCtrl) != 0;
    const bool alt = (keys & kModAlt) != 0;
    // With a knife thickness, piece 0 stands for the splitter between the pieces, and a range may
    // neither start nor end on it.
    const bool splitter = m_layout.knifeThickness > 0;
    const int32_t anchor = m_pieceSelection.GetAnchor();
    if (shift) {
        if (ctrl)
            return false;
        // Without a usable anchor there is no range to span, so Shift and a click just add the
        // piece and make it the anchor.
        if (anchor == -1 || (splitter && anchor == 0)) {
            if (p != -1) {
                m_pieces.WithPieceUndo([&] { m_picker.Select(uint32_t(p), Combine::kAdd); });
                m_pieceSelection.SetAnchor(p);
            }
        } else if (!((splitter && p == 0) || p == -1)) {
            // With the anchor at 3 and a click on 7, the range between 3 and 7 is added, or
            // removed if Alt is held. The anchor then moves to 7, so the next range goes on from
            // there.
            m_pieces.WithPieceUndo(
                [&] { m_picker.SelectRange(alt ? Combine::kRemove : Combine::kAdd, uint32_t(anchor), uint32_t(p)); });
            m_pieceSelection.SetAnchor(p);
        }
        return false;
    }
    if (alt)
        return false;
    if (ctrl) {
        if (p == -1)
            return false;
        // Ctrl toggles the piece. The old state is read before the change, because it also decides
        // whether the anchor moves: removing a piece leaves the anchor alone.
        const bool selected = m_frame.Engine()->GetPiece(uint32_t(p))->selected != 0;
        m_pieces.WithPieceUndo([&] { m_picker.Select(uint32_t(p), selected ? Combine::kRemove : Combine::kAdd); });
        if (!selected)
            m_pieceSelection.SetAnchor(p);
        return false;
    }
    // A plain click beside the pieces clears the selection, and one on a piece replaces it.
    if (p == -1) {
        m_pieces.WithPieceUndo([&] { m_picker.DeselectAll(); });
    } else {
        m_pieces.WithPieceUndo([&] { m_picker.Select(uint32_t(p), Combine::kReplace); });
        m_pieceSelection.SetAnchor(p);
    }
    return false;
}

bool MainMouse::PuzzleMouseMove(int16_t x, int16_t y, uint8_t flags)
{
    if (m_view.imageView.IsPanning())
        return false;
    // A running drag comes first and only follows the pointer. A new one needs a recorded press
    // and a pointer that has moved farther than a click allows.
    if (m_picker.Drag().IsActive()) {
        m_picker.DrawOutline(x, y);
        m_status.UpdateCursor(x, y);
        return false;
    }
    if (!m_picker.Drag().IsPressed() || !m_picker.Drag().IsBeyondClick(x, y))
        return false;
    const bool ctrl = (flags & kModCtrl) != 0;
    // Ctrl with Shift or Alt draws a lasso, and Ctrl alone starts nothing, as it toggles pieces on
    // the press. Other combinations give the rubber band.
    const bool lasso = ctrl && ((flags & kModShift) != 0 || (SkinWindow::GetModifierKeys() & kModAlt) != 0);
    if (ctrl && !lasso)
        return false;
    m_picker.StartDrag(lasso, x, y);
    return false;
}

bool MainMouse::OnLButtonUp(int16_t x, int16_t y)
{
    if (m_grid.Markers().IsDragging()) {
        m_grid.Markers().EndDrag();
        // DragMarker shows only straight lines while the marker moves, so the full knife layout
        // has to be drawn again at the end.
        m_grid.RedrawLayout();
        // Completes the snapshot that StripButtonDown took when the marker was pressed.
        m_history.Commit(LayoutHistory::kUndoLines, 0);
        return true;
    }
    if (m_grid.Drag().IsActive()) {
        m_grid.EndKnotDrag();
        m_history.Commit(LayoutHistory::kUndoKnots, 0);
        return true;
    }
    // Needed even when no drag began: a press left standing would let a later move without the
    // button start one.
    m_picker.Drag().Release();
    if (!m_picker.Drag().IsActive())
        return false;
    // Alt counts at the moment of release, so the user can still choose between adding and
    // removing during the drag.
    const bool alt = (SkinWindow::GetModifierKeys() & kModAlt) != 0;
    if (m_picker.Drag().IsRect()) {
        const PixelRect band = m_picker.Drag().Band(x, y, m_view.preview);
        if (!band.IsEmpty())
            m_pieces.WithPieceUndo([&] {
                const PixelRect& preview = m_view.preview;
                // The band is in window coordinates and the picker expects them relative to the
                // preview. With the preview at 100, 50, a band corner at 130, 90 becomes 30, 40.
                m_picker.SelectInViewRect(PixelRect{band.left - preview.left, band.top - preview.top,
                                                    band.right - preview.left, band.bottom - preview.top},
                                          alt ? Combine::kRemove : Combine::kAdd);
            });
    } else {
        m_pieces.WithPieceUndo(
            [&] { m_picker.SelectInViewLasso(m_picker.Drag().GetLasso(), alt ? Combine::kRemove : Combine::kAdd); });
    }
    // The drag may be ended only now, because the selection above reads the lasso from it.
    m_picker.EndDrag();
    return false;
}

bool MainMouse::OnKeyDown(uint8_t key)
{
    if (m_mode.effectOpen)
        return false;
    switch (key) {
    case kKeyBackspace:
    case kKeyInsert:
    case kKeyDelete: {
        // Backspace and Insert show, Delete hides. This acts on knives in Layout mode and on
        // pieces in Puzzle mode.
        const bool show = key != kKeyDelete;
        if (m_mode.layout)
            m_history.WithUndo(LayoutHistory::kUndoFlags, [&] { m_knives.SetShown(show); });
        else
            m_pieces.WithPieceUndo([&] { m_pieces.SetPiecesShown(show); });
        return true;
    }
    case kKeyEscape:
        // Escape drops the drag without selecting. The press is released as well, so that moving
        // on with the button held does not start a new drag, and the later button release finds
        // nothing to finish.
        if (m_picker.Drag().IsActive()) {
            m_picker.Drag().Release();
            m_picker.EndDrag();
        }
        return true;
    default: return false;
    }
}

bool MainMouse::OnContextMenu(int16_t x, int16_t y)
{
    if ((m_controls.topRuler && m_controls.topRuler->HitTest(x, y)) ||
        (m_controls.leftRuler && m_controls.leftRuler->HitTest(x, y))) {
        m_commands.ShowUnitsMenu(x, y);
        return true;
    }
    if (m_view.preview.Contains(x, y)) {
        m_commands.ShowPreviewMenu(x, y);
        return true;
    }
    for (bool left : {false, true}) {
        if (!m_grid.Markers().Of(left).rect.Contains(x, y))
            continue;
        // The marker strips have a menu only in Layout mode.
        if (!m_mode.layout)
            return false;
        m_commands.ShowRulerMenu(left, x, y);
        return true;
    }
    return false;
}

// The fast preview while a line follows its marker.
void MainMouse::DragMarker(int32_t x, int32_t y)
{
    if (!m_grid.Markers().DragTo(m_layout, m_view.working.GetWidth(), m_view.working.GetHeight(), m_view.preview, x, y))
        return;
    m_grid.ShowStraightLines();
    // The kind passed here does not matter during a drag, since InfoLineText shows the marker's
    // position before it looks at the kind.
    m_status.UpdateInfoLine(MainStatus::Info::kImageSize);
}

void MainMouse::DragKnot(int32_t x, int32_t y)
{
    KnotDrag::Point at;
    if (m_grid.Drag().Follow(m_layout, m_grid.Markers(), m_view.preview, x, y, at))
        m_grid.MoveDraggedKnot(at);
}

bool MainMouse::OnMouseMove(int16_t x, int16_t y, uint8_t flags)
{
    // Runs ahead of the drag checks, so the hint keeps up while something is being dragged.
    m_status.UpdateZoneHint(x, y);
    if (m_grid.Markers().IsDragging()) {
        DragMarker(x, y);
        return true;
    }
    if (!m_view.imageView.HitTest(x, y))
        m_status.UpdateInfoLine(MainStatus::Info::kImageSize);
    if (m_grid.Drag().IsActive()) {
        DragKnot(x, y);
        return false;
    }
    // Outside its two drags, Layout mode has no use for moves, and piece dragging is left to
    // Puzzle mode.
    if (m_mode.layout)
        return false;
    return PuzzleMouseMove(x, y, flags);
}

bool MainMouse::StripButtonDown(bool left, int16_t x, int16_t y, uint8_t flags)
{
    const bool shift = (flags & kModShift) != 0;
    const bool ctrl = (flags & kModCtrl) != 0;
    const bool alt = (SkinWindow::GetModifierKeys() & kModAlt) != 0;
    const int32_t marker = m_grid.Markers().MarkerAt(left, x, y);
    if (marker >= 0) {
        const uint16_t line = m_grid.Markers().Of(left).lines[marker];
        // On a marker, no key drags the line, Alt alone deselects it, Ctrl with Alt deletes it,
        // and the remaining combinations select it. CursorFor shows cursors for the same choices.
        if (!shift && !ctrl && !alt) {
            // If the state cannot be saved, the drag does not start, as it could not be undone.
            // The click still counts as handled.
            if (!m_history.Snapshot(LayoutHistory::kUndoLines))
                return true;
            m_grid.Markers().StartDrag(left, marker, x, y);
            m_status.UpdateInfoLine(MainStatus::Info::kImageSize);
        } else if (alt && !shift && !ctrl) {
            m_history.WithUndo(LayoutHistory::kUndoFlags, [&] { m_knives.SelectLine(line, left, false); });
        } else if (ctrl && alt) {
            // The direction flag is inverted here and for inserting: the left strip carries the
            // horizontal lines and passes false, the top strip passes true.
            m_lines.DeleteLineWithUndo(!left, line);
        } else {
            m_history.WithUndo(LayoutHistory::kUndoFlags, [&] { m_knives.SelectLine(line, left, true); });
        }
        return true;
    }
    // Off the markers, a strip reacts only to Ctrl with Shift, which inserts a line at that place.
    if (m_grid.Markers().Of(left).rect.Contains(x, y) && ctrl && shift) {
        m_lines.InsertLineWithUndo(!left, x, y);
        return true;
    }
    return false;
}

bool MainMouse::LayoutButtonDown(int16_t x, int16_t y, uint8_t flags)
{
    for (bool left : {false, true})
        if (StripButtonDown(left, x, y, flags))
            return true;
    const uint8_t keys = SkinWindow::GetModifierKeys();
    const bool shift = (flags & kModShift) != 0;
    const bool ctrl = (flags & kModCtrl) != 0;
    const bool alt = (keys & kModAlt) != 0;
    const uint8_t clickKeys = uint8_t((ctrl ? kModCtrl : 0) | (shift ? kModShift : 0) | (alt ? kModAlt : 0));
    // The pointer is free for editing only inside the preview, with neither Space held nor a pan
    // under way.
    const bool free = m_view.preview.Contains(x, y) && !(keys & kModSpace) && !m_view.imageView.IsPanning();
    const int32_t px = x - m_view.preview.left;
    const int32_t py = y - m_view.preview.top;
    if (!m_mode.adjust) {
        if (!free)
            return false;
        UInt32Array knives;
        if (m_knives.KnivesAt(px, py, knives)) {
            m_history.WithUndo(LayoutHistory::kUndoFlags, [&] { m_knives.ClickKnives(clickKeys, knives); });
        } else if (!shift && !ctrl && !alt) {
            // Only a plain click on an empty spot clears the selection. With a modifier held, a
            // missed knife leaves the selection as it is.
            m_history.WithUndo(LayoutHistory::kUndoFlags, [&] { m_knives.SelectAll(false); });
        }
        return true;
    }
    if (const KnotHandles::Handle* handle = m_grid.Handles().At(px, py)) {
        const uint32_t knot = uint32_t(handle->knot);
        // Ctrl resets the knot in one undoable step. Without it a drag begins, and its history
        // step stays open until OnLButtonUp commits it.
        if (ctrl) {
            m_history.WithUndo(LayoutHistory::kUndoKnots, [&] { m_grid.ResetKnot(knot); });
        } else if (m_history.Snapshot(LayoutHistory::kUndoKnots)) {
            // Keeps the distance from the pointer to the handle's corner. A handle starting at 40
            // and pressed at 43 gives -3, so the drag can take account of where the handle was
            // gripped.
            m_grid.Drag().SetGrab(handle->square.left - px, handle->square.top - py);
            m_grid.StartKnotDrag(knot);
        }
        return true;
    }
    // In Adjust mode plain clicks are left to the knots, so selecting knives takes Ctrl and Shift
    // together.
    if (ctrl && shift && free) {
        UInt32Array knives;
        if (m_knives.KnivesAt(px, py, knives))
            m_history.WithUndo(LayoutHistory::kUndoFlags, [&] { m_knives.ClickKnives(clickKeys, knives); });
        return true;
    }
    return false;
}

bool MainMouse::OnLButtonDown(int16_t x, int16_t y, uint8_t flags)
{
    return m_mode.layout ? LayoutButtonDown(x, y, flags) : PuzzleButtonDown(x, y, flags);
}
