// CutterWindow: the edited shape through its parts: the preview and its
// Extras and Show Anchor Points switches, the history, editing with the
// mouse (pick, drag, insert on the curve, rubber band, scaling a selection
// by the handles of its box), the shape commands, the shape files, the
// LastShape settings and the presets.
#include <algorithm>

#include "framework/controls/Button.h"
#include "framework/windows/SkinApp.h"
#include "jigsaw-plugin/files/LastShapeSettings.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/CutterPresets.h"
#include "jigsaw-plugin/ui/CutterWindow.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"
#include "jigsaw-plugin/ui/ShapeFileDialogs.h"

namespace {

void Beep()
{
    if (SkinApp* app = SkinApp::GetGlobal())
        app->Beep();
}

// Gives null when there is no main window or it has no filter, so callers need just one test.
JigsawFilter* FilterOf(const CutterWindow& cutter)
{
    JigsawMainWindow* main = cutter.Main();
    return main != nullptr ? main->GetFilter() : nullptr;
}

}  // namespace

// --- The preview ---

void CutterWindow::RenderPreview()
{
    // The curve comes first and the overlay follows only if DrawCurve succeeds. False leaves the
    // overlay's visibility as it is.
    if (m_preview.DrawCurve(shape))
        ComposePreview(false);
}

// Redraws the overlay from the shape and the current drag, then repaints. With show false a hidden
// overlay is updated but stays hidden, so edits do not switch the Extras on.
void CutterWindow::ComposePreview(bool show)
{
    if (m_preview.OverlaySprite().IsEmpty())
        return;
    // The band is taken from the drag's kind, so stopping the drag and composing again is enough
    // to remove it.
    const bool band = m_drag.GetKind() == AnchorDrag::Kind::kBand;
    const PixelRect bandRect = m_drag.BandRect();
    m_preview.DrawOverlay(shape, band ? &bandRect : nullptr);
    if (show)
        m_preview.ShowOverlay(true);
    RepaintPreview();
}

void CutterWindow::RepaintPreview()
{
    if (GetHwnd() == nullptr)
        return;
    const PixelRect& r = m_preview.GetRect();
    ComposeRect(r.left, r.top, r.right, r.bottom);
    PaintRect(r.left, r.top, r.right, r.bottom);
}

// Hidden anchors are brought back first, together with the overlay. Only when they are already on
// does the switch flip the whole overlay.
void CutterWindow::ToggleExtras()
{
    if (!m_preview.AreAnchorsShown()) {
        m_preview.ShowAnchors(true);
        ComposePreview(true);
        return;
    }
    m_preview.ShowOverlay(!m_preview.IsOverlayShown());
    RepaintPreview();
}

// A hidden overlay always turns the anchors on, because turning them off there would show no
// change. With the overlay visible this is a plain toggle.
void CutterWindow::ToggleAnchorPoints()
{
    m_preview.ShowAnchors(!m_preview.IsOverlayShown() || !m_preview.AreAnchorsShown());
    ComposePreview(true);
}

// --- History ---

void CutterWindow::ResetUndo()
{
    m_history.Reset(CurrentShape());
    EnableUndoRedo();
}

void CutterWindow::PushUndo(bool compare)
{
    m_history.Push(CurrentShape(), compare);
    EnableUndoRedo();
}

void CutterWindow::Undo()
{
    ShowHistoryStep(m_history.Undo());
}

void CutterWindow::Redo()
{
    ShowHistoryStep(m_history.Redo());
}

// A step taken back or forward shows its shape; at an end there is a beep.
void CutterWindow::ShowHistoryStep(bool stepped)
{
    if (stepped)
        RestoreUndoStep();
    else
        Beep();
    EnableUndoRedo();
}

// Puts the history's current step back into the editor. The shape is set first because the
// drawing, the controls and the knives are taken from it. No step is pushed, as that would disturb
// the history being walked through.
void CutterWindow::RestoreUndoStep()
{
    const KnifeShape* step = m_history.Current();
    if (step == nullptr)
        return;
    SetCurrentShape(*step);
    RenderPreview();
    UpdateState();
    CloneToKnives(LayoutVariation::Anchors::kAll);
}

void CutterWindow::EnableUndoRedo()
{
    // Either button may be missing, so each is tested before use.
    if (m_buttons[kButtonUndo])
        m_buttons[kButtonUndo]->Enable(m_history.CanUndo());
    if (m_buttons[kButtonRedo])
        m_buttons[kButtonRedo]->Enable(m_history.CanRedo());
}

// --- Pressing ---

bool CutterWindow::OnLButtonDown(int16_t x, int16_t y, uint8_t flags)
{
    if (m_cut.IsCutting())
        return false;
    if (!m_preview.Contains(x, y))
        return true;
    // With the overlay hidden, the first press just shows it; nothing is picked or inserted by a
    // click on handles the user cannot see.
    if (!m_preview.IsOverlayShown()) {
        ToggleExtras();
        return true;
    }
    // From here on coordinates are relative to the preview. The tests run in order of priority:
    // anchor, selection box, curve, then rubber band; the first one that takes the press ends it.
    const int32_t px = x - m_preview.GetRect().left;
    const int32_t py = y - m_preview.GetRect().top;
    if (m_preview.AreAnchorsShown() && PressOnAnchor(px, py, flags))
        return true;
    if (PressInSelection(px, py))
        return true;
    if (PressOnCurve(px, py, flags))
        return true;
    // Ctrl and Shift come with the mouse flags, Alt has to be asked for separately. With one of
    // them held the old selection is kept for the band to work on.
    const bool modified = (flags & (kModCtrl | kModShift)) != 0 || (GetModifierKeys() & kModAlt) != 0;
    if (!modified) {
        shape.SelectNone();
        UpdateState();
    }
    m_drag.StartBand(px, py, shape);
    RenderPreview();
    return true;
}

bool CutterWindow::PressOnAnchor(int32_t px, int32_t py, uint8_t flags)
{
    const int32_t index = m_preview.AnchorAt(px, py, shape.count);
    if (index < 0)
        return false;
    // The drag starts before the pick is known and is stopped again if the pick deselected the
    // anchor, so a Ctrl press that removes an anchor from the selection does not also move it.
    m_drag.StartMove(uint32_t(index), px, py, m_preview);
    const CutterShape::Pick pick = shape.PickAnchor(uint32_t(index), (flags & kModCtrl) != 0);
    if (pick == CutterShape::Pick::kDeselected)
        m_drag.Stop();
    if (pick != CutterShape::Pick::kUnchanged)
        UpdateState();
    RenderPreview();
    return true;
}

// A press on a handle of the selection's box scales it; with the anchors
// hidden, a press within the box drags the selection, and one outside it
// shows the anchors again.
bool CutterWindow::PressInSelection(int32_t px, int32_t py)
{
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    // A negative result means there is no box to press on; otherwise it is the index of the anchor
    // by which the selection is dragged below.
    const int32_t last = m_preview.SelectionBox(shape, minX, minY, maxX, maxY);
    if (last < 0)
        return false;
    const int32_t handle = m_preview.BoxHandleAt(px, py);
    if (handle >= 0) {
        m_drag.StartScale(uint8_t(handle), px, py, PixelRect{minX, minY, maxX, maxY}, shape, m_preview);
        RenderPreview();
        return true;
    }
    if (m_preview.AreAnchorsShown())
        return false;
    const int32_t half = CutterPreview::kHandleHalf;
    if (px >= minX - half && px <= maxX + half && py >= minY && py <= maxY)
        m_drag.StartMove(uint32_t(last), px, py, m_preview);
    else
        ToggleAnchorPoints();
    return true;
}

bool CutterWindow::PressOnCurve(int32_t px, int32_t py, uint8_t flags)
{
    uint32_t position = 0;
    if (!m_preview.CurveHit(px, py, shape.count, position))
        return false;
    // Ctrl adds the new point to the selection; without it the point replaces the selection.
    const bool keep = shape.count > 0 && (flags & kModCtrl) != 0;
    // A full shape refuses the point with a beep: no drag starts, and
    // nothing is read for a point that does not exist.
    if (!InsertNode(px, py, keep, position))
        return true;
    // The new anchor now sits at this position, so the same press can go on to drag it.
    m_drag.StartMove(position, px, py, m_preview);
    RenderPreview();
    return true;
}

// Returns false, with the shape unchanged, when the shape is full or the point cannot be turned
// into knife coordinates. On success the insertion gets its own history step before any drag that
// follows.
bool CutterWindow::InsertNode(double x, double y, bool keepSelection, uint32_t position)
{
    if (shape.count >= kMaxAnchors) {
        Beep();
        return false;
    }
    double h = 0.0;
    double u = 0.0;
    if (!m_preview.ToKnife(x, y, h, u) || !shape.Insert(position, h, u, m_insertSmoothness, keepSelection))
        return false;
    ShapeEdited();
    return true;
}

// --- Moving and releasing ---

bool CutterWindow::OnMouseMove(int16_t x, int16_t y, uint8_t /*flags*/)
{
    // The hint is updated before the cutting test, so it follows the mouse even while editing is
    // blocked.
    if (GetHoveredControl() < 0)
        m_status.ShowHint(m_preview.Contains(x, y) ? "Zone_Preview" : "", 1, 0xFF);
    if (m_cut.IsCutting())
        return false;
    const int32_t px = x - m_preview.GetRect().left;
    const int32_t py = y - m_preview.GetRect().top;
    const uint8_t keys = GetModifierKeys();
    switch (m_drag.GetKind()) {
    case AnchorDrag::Kind::kMove:
        if (m_drag.MoveAnchors(px, py, shape, m_preview))
            RenderPreview();
        break;
    case AnchorDrag::Kind::kBand:
        m_drag.MoveBand(px, py, (keys & kModAlt) != 0, shape, m_preview);
        // A band changes the selection, not the curve, so composing the overlay is enough.
        // UpdateState follows because the selection decides what the smoothness controls show.
        ComposePreview(true);
        UpdateState();
        break;
    case AnchorDrag::Kind::kScale:
        m_drag.MoveScale(px, py, (keys & kModShift) != 0, (keys & kModAlt) != 0, shape, m_preview);
        RenderPreview();
        break;
    case AnchorDrag::Kind::kNone: break;
    }
    return true;
}

// Moves do not push history, so a whole drag becomes one step here. The comparison keeps a click
// that changed nothing from adding one.
bool CutterWindow::OnLButtonUp(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/)
{
    if (m_cut.IsCutting() || !IsLive())
        return false;
    // Read before Stop, which ends the drag. Only moving and scaling change anchors, so a band
    // does not reach the knives.
    const AnchorDrag::Kind kind = m_drag.GetKind();
    if (kind == AnchorDrag::Kind::kMove || kind == AnchorDrag::Kind::kScale)
        CloneToKnives(LayoutVariation::Anchors::kSelected);
    m_drag.Stop();
    // Composed after Stop so that a finished rubber band disappears from the overlay.
    ComposePreview(false);
    PushUndo(true);
    return true;
}

// --- Shape commands ---

void CutterWindow::ShapeEdited()
{
    RenderPreview();
    PushUndo(true);
    UpdateState();
}

// The flip is passed along with the selection so the knives can be turned the same way as the
// edited shape.
void CutterWindow::FlipH()
{
    shape.FlipH();
    RenderPreview();
    PushUndo(true);
    CloneToKnives(LayoutVariation::Anchors::kSelected, LayoutVariation::Flip::kAcross);
}

void CutterWindow::FlipU()
{
    shape.FlipU();
    RenderPreview();
    PushUndo(true);
    CloneToKnives(LayoutVariation::Anchors::kSelected, LayoutVariation::Flip::kAlong);
}

// The knives take all anchors here: the deleted ones were the selection, so nothing selected is
// left to describe the change.
void CutterWindow::DeleteSelected()
{
    shape.DeleteSelected();
    ShapeEdited();
    CloneToKnives(LayoutVariation::Anchors::kAll);
}

// Selecting is an undoable step too, since the recorded shape includes which anchors are selected.
// The anchors are shown first so the user sees the result.
void CutterWindow::SelectionEdited()
{
    m_preview.ShowAnchors(true);
    ComposePreview(true);
    UpdateState();
    PushUndo(true);
}

void CutterWindow::SelectAll()
{
    shape.SelectAll();
    SelectionEdited();
}

void CutterWindow::Deselect()
{
    shape.SelectNone();
    SelectionEdited();
}

void CutterWindow::InverseSelection()
{
    shape.InvertSelection();
    SelectionEdited();
}

// --- Shapes from outside, shape files and the LastShape settings ---

void CutterWindow::LoadShape(const KnifeShape& record, bool clone)
{
    KnifeShape loaded = record;
    // The count is limited before anything walks the record's arrays.
    loaded.count = uint8_t(std::min<uint32_t>(loaded.count, kMaxAnchors));
    loaded.SelectAll(true);
    SetCurrentShape(loaded);
    // Before the window is live, just the shape is set: there are no controls to update and no
    // history step is made.
    if (!IsLive())
        return;
    RenderPreview();
    // Pushed without comparing, so loading is a step of its own even if the same shape was already
    // there.
    PushUndo(false);
    UpdateState();
    if (clone)
        CloneToKnives(LayoutVariation::Anchors::kAll);
}

// Packs separate arrays into a record and hands it to the other overload. Each array must hold at
// least count values, up to kMaxAnchors; further values are ignored.
void CutterWindow::LoadShape(uint32_t count, const float* u, const float* h, const float* s, bool clone)
{
    KnifeShape record;
    record.count = uint8_t(std::min<uint32_t>(count, kMaxAnchors));
    for (uint32_t i = 0; i < record.count; ++i) {
        // The arguments arrive as u before h, but a point stores h first.
        record.points[i] = {double(h[i]), double(u[i])};
        record.s[i] = s[i];
    }
    LoadShape(record, clone);
}

void CutterWindow::LoadLastShape()
{
    JigsawFilter* filter = FilterOf(*this);
    KnifeShape record;
    // Nothing stored (or damaged): the default shape.
    (void)LastShapeSettings::Load(filter != nullptr ? filter->GetConfigStore() : nullptr, record);
    SetCurrentShape(record);
}

void CutterWindow::SaveLastShape()
{
    if (JigsawFilter* filter = FilterOf(*this))
        // A shape that cannot be stored is only not remembered.
        (void)LastShapeSettings::Save(filter->GetConfigStore(), CurrentShape());
}

bool CutterWindow::SaveShapeDialog()
{
    return ShapeFileDialogs::Save(this, CurrentShape());
}

bool CutterWindow::SaveShapePostScriptDialog(bool illustrator)
{
    return ShapeFileDialogs::SaveDrawing(this, CurrentShape(), illustrator);
}

// The dialog fills a separate record, so cancelling or failing leaves the edited shape untouched.
bool CutterWindow::LoadShapeDialog()
{
    KnifeShape record;
    if (!ShapeFileDialogs::Load(this, record))
        return false;
    LoadShape(record, true);
    return true;
}

// --- Presets ---

void CutterWindow::AddToPresets()
{
    if (JigsawFilter* filter = FilterOf(*this))
        CutterPresets::AddShape(*this, *filter, CurrentShape());
}

void CutterWindow::OpenPresetsManager()
{
    if (JigsawFilter* filter = FilterOf(*this))
        CutterPresets::OpenManager(*this, *filter, this);
}
