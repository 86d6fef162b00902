// CutterWindow: creation from the skin, hints, the
// command handler with its menus, accelerators and keys, Clone propagation,
// and closing with the reset to the layout of the opening.
#include "jigsaw-plugin/ui/CutterWindow.h"

#include <algorithm>
#include <initializer_list>

#include "framework/base/Arith.h"
#include "framework/controls/Button.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/Edit.h"
#include "framework/controls/ProgressBar.h"
#include "framework/controls/RadioButton.h"
#include "framework/controls/Slider.h"
#include "framework/controls/StaticImage.h"
#include "framework/controls/StaticText.h"
#include "framework/host/HelpMenu.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/CutterMenus.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

namespace {

// The layout undo tag of a reset to the opening's layout.
constexpr uint32_t kTagCutterReset = 4;
// Room between the main window and the Cutter placed beside it.
constexpr int32_t kBesideGap = 4;

// The popups open at fixed points beside their buttons.
constexpr int32_t kCutterHelpX = 305, kCutterHelpY = 47;
constexpr int32_t kCutterPresetsX = 301, kCutterPresetsY = 208;
// An accelerator opens a menu at the preview's corner.
constexpr int32_t kFromAccelerator = 0x7FFFFFFF;

// Ids the Cutter handles itself; HandleAccelerator hands the rest to the main window. Extras and
// ShowAnchors each have two ids with the same effect.
enum CutterAccelerator : int32_t {
    kCutterAccelExtras = 1,
    kCutterAccelSelectAll = 2,
    kCutterAccelShowAnchors = 5,
    kCutterAccelExtras2 = 8,
    kCutterAccelShowAnchors2 = 9,
    kCutterAccelInverse = 10,
    kCutterAccelDeselect = 11,
    kCutterAccelContextMenu = 36,
};

// In the order of ButtonSlot: BuildControls creates m_buttons[i] from name i, and HandleButton
// switches on that same index.
const char* const kCutterButtonNames[CutterWindow::kButtonCount] = {
    "Cutter_Help",   "Cutter_CloseX",  "Cutter_FlipH",   "Cutter_FlipU",    "Cutter_Save",
    "Cutter_Load",   "Cutter_Presets", "Cutter_ReClone", "Cutter_ReRandom", "Cutter_Cut",
    "Cutter_Cancel", "Cutter_Reset",   "Cutter_Redo",    "Cutter_Undo",
};

// The index is also the zoom number OnZoomRadio gives to the preview.
const char* const kCutterZoomNames[3] = {"Cutter_1x1", "Cutter_1x2", "Cutter_1x4"};

}  // namespace

CutterWindow::CutterWindow()
{
    // The first render of OnCreate comes before the last shape is loaded:
    // it draws a straight knife, never what the base chose.
    shape = CutterShape{};
}

CutterWindow::~CutterWindow() = default;

JigsawMainWindow* CutterWindow::Main() const
{
    // Null when there is no owner or it is another kind of window, so callers test the result
    // before using it.
    return dynamic_cast<JigsawMainWindow*>(GetOwnerWindow());
}

// --- Opening and creation ---

bool CutterWindow::Open(SkinWindow* owner, int32_t x, int32_t y)
{
    // The position counts as missing only when both coordinates are unset; a single unset one is
    // passed on as it is. Both are wrapped to 16 bits before the comparison.
    const bool placed = !(Wrap16(x) == kUnsetCoord && Wrap16(y) == kUnsetCoord);
    if (!CreateFromSkin(kSkinName, x, y, owner)) {
        // The base class's Destroy is called by name. The Cutter's own would reset the layout,
        // save a position and report a closing for a window that never opened properly, or return
        // early if cancelling is not allowed.
        SkinWindow::Destroy();
        return false;
    }
    // Placing comes after creation because PlaceBesideOwner needs the window's width and height.
    if (!placed) {
        int32_t bx = 0;
        int32_t by = 0;
        PlaceBesideOwner(bx, by);
        SetWindowPos(GetHwnd(), nullptr, bx, by, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ComposeRect();
    Show();
    return true;
}

// Right of the owner when it fits the work area, else left of it, else at
// the work area's left edge, where it covers the least used part of the
// main window (its show and hide buttons); top-aligned with the owner.
void CutterWindow::PlaceBesideOwner(int32_t& x, int32_t& y) const
{
    // These bounds stay in use if the system call fails.
    RECT area{0, 0, 1024, 768};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    // Without an owner this is an empty rectangle at the work area's top left corner, and the
    // Cutter is placed from there.
    RECT owner{area.left, area.top, area.left, area.top};
    if (GetOwnerWindow() != nullptr)
        GetOwnerWindow()->GetScreenRect(owner);
    const int32_t w = GetWidth();
    const int32_t h = GetHeight();
    x = owner.right + kBesideGap;
    // With a work area of 0 to 1920, an owner from 1000 to 1700 and a width of 400, the right side
    // would end at 2104, so x becomes 1000 - 4 - 400 = 596.
    if (x + w > area.right)
        x = std::max<int32_t>(owner.left - kBesideGap - w, area.left);
    // The upper bound is raised to at least area.top because std::clamp needs its bounds in order.
    // A window taller than the work area thus starts at its top.
    y = std::clamp<int32_t>(owner.top, area.top, std::max<int32_t>(area.top, area.bottom - h));
}

bool CutterWindow::OnCreate(Compositor* /*compositor*/, uint16_t /*width*/, uint16_t /*height*/)
{
    PixelRect rect;
    if (!GetSkinRect("Cutter_Preview", rect.left, rect.top, rect.right, rect.bottom) || !m_preview.Create(rect))
        return false;
    AddSprite(&m_preview.CurveSprite());
    AddSprite(&m_preview.OverlaySprite());
    RenderPreview();
    // LoadFont gives a negative index on failure, and the creation stops if one of the three fonts
    // is absent.
    const int32_t smallFont = LoadFont("Small Font");
    const int32_t infoFont = LoadFont("Info Font");
    const int32_t editFont = LoadFont("Edit Font");
    if (smallFont < 0 || infoFont < 0 || editFont < 0)
        return false;
    if (!BuildControls(smallFont, editFont))
        return false;
    UpdateControls();
    LoadLastShape();
    RenderPreview();
    // Comes after the last shape is loaded, so that the history starts from that shape and not
    // from the straight knife.
    ResetUndo();
    // Until this is set, OnControlNotify ignores notifications, so controls that report while they
    // are being built do not reach handlers that need the others.
    m_created = 1;
    m_status.Start(*this);
    UpdateState();
    JigsawMainWindow* main = Main();
    JigsawFilter* filter = main != nullptr ? main->GetFilter() : nullptr;
    // With no pieces there is no puzzle to go back to, so the window can be left only by a cut:
    // Destroy refuses while m_cancelAllowed is 0, which covers Escape as well as the two disabled
    // buttons.
    if (filter == nullptr || filter->GetEngine().GetPieceCount() == 0) {
        m_cancelAllowed = 0;
        EnableCloseButtons(false);
    }
    // The main window's layout as it is at the opening, for ResetAll to load back. A size of 0
    // means there is no snapshot and makes ResetAll do nothing.
    m_layoutSnapshotSize = 0;
    uint32_t length = 0;
    if (main != nullptr && main->GetHistory().WriteBlob(m_layoutSnapshot, length))
        m_layoutSnapshotSize = length;
    OnHoverControl(-1);
    return true;
}

bool CutterWindow::BuildControls(int32_t smallFont, int32_t editFont)
{
    for (uint8_t i = 0; i < kButtonCount; ++i)
        if (!AddControl(kCutterButtonNames[i], kControlButton, m_buttons[i]))
            return false;
    // These three open popup menus, so they report at the press already.
    for (ButtonSlot slot : {kButtonSave, kButtonPresets, kButtonHelp})
        m_buttons[slot]->SetNotifyOnPress(true);
    for (uint8_t i = 0; i < 3; ++i)
        if (!AddControl(kCutterZoomNames[i], kControlRadioButton, m_zoomRadios[i]))
            return false;
    m_zoomRadios[0]->SetCheck(1, false);
    if (!BuildValueControls(smallFont, editFont))
        return false;
    const ControlEntry controls[] = {
        {"Cutter_Clone", kControlCheckBox, m_clone},
        {"Cutter_AntiAliasing", kControlCheckBox, m_antiAliasingBox},
        {"Cutter_CuttingCover", kControlStaticImage, m_cover},
        {"Cutter_CuttingAbort", kControlButton, m_abort},
        {"Cutter_CuttingProgress", kControlProgressBar, m_progressBar},
    };
    if (!AddControls(controls))
        return false;
    m_clone->SetCheck(1, true);
    // Both are hidden by being disabled: with a disabled opacity of 0 they show only once they are
    // enabled.
    for (SkinControl* control : std::initializer_list<SkinControl*>{m_cover.Get(), m_abort.Get()}) {
        control->SetDisabledOpacity(0);
        control->Enable(false);
    }
    m_progressBar->SetVisible(false);
    return true;
}

bool CutterWindow::BuildValueControls(int32_t smallFont, int32_t editFont)
{
    using V = CutterValues;
    // A value's slider and edit have the same skin name and are told apart by the control type.
    // All sliders are made first, because the loop over the edits attaches each edit to its
    // slider.
    for (uint8_t i = 0; i < V::kCount; ++i)
        if (!AddControl(V::kNames[i], kControlSlider, m_sliders[i]))
            return false;
    // These four disappear while disabled. The amounts follow the Clone box in OnCloneToggled; the
    // smoothness starts out disabled.
    for (uint8_t slot : {V::kSmoothness, V::kMutS, V::kMutH, V::kMutU})
        m_sliders[slot]->SetDisabledOpacity(0);
    m_sliders[V::kSmoothness]->Enable(false);

    ControlRef<StaticText> status;
    if (!AddControl("Cutter_Status", kControlStaticText, status))
        return false;
    // The hints are long for the window: they take the small font.
    status->SetFont(GetFont(smallFont));
    status->SetText("", 1, 0, 11);
    m_status.Attach(status.Get());
    m_status.Fade().SetLayout(0, 0, 12);

    for (uint8_t i = 0; i < V::kCount; ++i) {
        if (!AddControl(V::kNames[i], kControlEdit, m_edits[i]))
            return false;
        Edit* edit = m_edits[i].Get();
        edit->SetFont(GetFont(editFont));
        // Needs both controls of the slot, so it follows the creation of the edit.
        m_values.Attach(i, edit, m_sliders[i].Get());
        edit->SetColors(0xFFCBE3E1, 0xFFC1F7FA, 0xFFE4F7F5, 0xFF0A6CBA, 0xFFCBE3E1, 0xFF0303B1, 0xFF0303B1, 0xFF000000,
                        0xFFFFFFFF, 0xFFAAC1BF);
    }
    m_edits[V::kSmoothness]->Enable(false);
    return true;
}

bool CutterWindow::IsCloneChecked() const
{
    return m_clone && m_clone->GetCheck() != 0;
}

void CutterWindow::EnableCloseButtons(bool enable)
{
    for (ButtonSlot slot : {kButtonCancel, kButtonCloseX})
        if (m_buttons[slot])
            m_buttons[slot]->Enable(enable);
}

void CutterWindow::SavePosition()
{
    JigsawMainWindow* main = Main();
    RECT rect{};
    // Needs a window that still exists, which is why Destroy calls this before the base class
    // destroys it.
    if (main == nullptr || main->GetFilter() == nullptr || GetHwnd() == nullptr || !GetScreenRect(rect))
        return;
    main->GetFilter()->WriteWindowPos(String(kSkinName), String(kPositionOpener), rect.left, rect.top);
}

// --- Hints ---

bool CutterWindow::OnHoverControl(int32_t id)
{
    // The controls that belong to the cut leave the status line as it is.
    if (m_cover.Is(id) || m_abort.Is(id) || m_progressBar.Is(id))
        return false;
    m_status.ShowEnabledHint(id >= 0 ? GetControl(id) : nullptr);
    return true;
}

bool CutterWindow::OnTimer(uint16_t id)
{
    (void)m_status.OnTimer(id);  // the window has no other timer
    return false;
}

bool CutterWindow::UpdateCursor(int16_t x, int16_t y)
{
    if (m_preview.Contains(x, y)) {
        SetResourceCursor(kPreviewCursor);
        return true;
    }
    return SkinWindow::UpdateCursor(x, y);
}

// --- Commands ---

bool CutterWindow::OnControlNotify(uint16_t code, int32_t id, const char* /*name*/, uint8_t type, void* extra)
{
    if (!m_created)
        return true;
    // During a cut the abort button alone has an effect. OnEscape then takes its cutting branch
    // and asks the cut to stop; everything else is dropped, so the shape and the settings cannot
    // change under the cut.
    if (m_cut.IsCutting()) {
        if (type == kControlButton && m_abort.Is(id))
            OnEscape();
        return false;
    }
    // Here `id` is an accelerator's number and not a control's, so this must come before the
    // lookups by control id.
    if (code == kNotifyAccelerator && type == kControlNone)
        return HandleAccelerator(id);
    switch (type) {
    case kControlMenu:
        return code != kNotifyMenuCommand ||
               HandleMenuCommand(extra != nullptr ? *static_cast<const uint16_t*>(extra) : 0);
    // An id that is none of the buttons gives a slot HandleButton does not know, and its default
    // case ignores it.
    case kControlButton: return HandleButton(FindControlRef(m_buttons, id));
    case kControlCheckBox:
        if (m_clone.Is(id)) {
            OnCloneToggled();
        } else if (m_antiAliasingBox.Is(id)) {
            // Kept in the Cutter's own settings and also passed to the main window's grid.
            antiAliasing = m_antiAliasingBox->GetCheck() != 0 ? 1 : 0;
            if (JigsawMainWindow* main = Main())
                main->GetGrid().SetAntiAliasing(antiAliasing);
        }
        return true;
    case kControlRadioButton: OnZoomRadio(); return true;
    case kControlSlider: {
        const int slot = FindControlRef(m_sliders, id);
        if (slot < 0 || (code != kNotifyValueChanged && code != kNotifyValueChanging))
            return true;
        // The notification may carry the new value; if it does not, the slider is asked.
        // OnValueSlider is also told whether the thumb is still being dragged.
        const int32_t value = extra != nullptr ? *static_cast<const int32_t*>(extra) : m_sliders[slot]->GetValue();
        OnValueSlider(uint8_t(slot), value, code == kNotifyValueChanging);
        return true;
    }
    case kControlEdit: {
        const int slot = FindControlRef(m_edits, id);
        if (slot < 0)
            return true;
        // `extra` is a String only with kNotifyTextChanged. For other codes it must not be read as
        // one, so the text comes from the edit.
        const String text = extra != nullptr && code == kNotifyTextChanged ? *static_cast<const String*>(extra)
                                                                           : m_edits[slot]->GetText();
        OnValueText(uint8_t(slot), text.CStr());
        return true;
    }
    default: return true;
    }
}

bool CutterWindow::HandleButton(int32_t slot)
{
    JigsawMainWindow* main = Main();
    switch (slot) {
    case kButtonCancel:
    case kButtonCloseX:
        // Must be cleared before Destroy, which puts the opening's layout back when no cut was
        // done.
        cutDone = 0;
        Destroy();
        return true;
    case kButtonCut:
        // A cut that fails or is aborted returns false and leaves the window open with its shape.
        // After a good one cutDone is set before Destroy, so that the closing keeps the new pieces
        // and is allowed even where cancelling is not.
        if (Cut()) {
            cutDone = 1;
            SaveLastShape();
            Destroy();
        }
        return true;
    case kButtonHelp: HelpMenu::Show(*this, kCutterHelpX, kCutterHelpY); return true;
    case kButtonSave: CutterMenus::ShowSave(*this); return true;
    case kButtonPresets: ShowPresetsMenu(kCutterPresetsX, kCutterPresetsY); return true;
    case kButtonLoad: LoadShapeDialog(); return true;
    case kButtonFlipH: FlipH(); return true;
    case kButtonFlipU: FlipU(); return true;
    case kButtonUndo: Undo(); return true;
    case kButtonRedo: Redo(); return true;
    case kButtonReClone: ReClone(); return true;
    case kButtonReRandom:
        if (main != nullptr)
            main->GetShaping().SetKnotRandomness(knotRandomness);
        return true;
    case kButtonReset: ResetAll(); return true;
    default: return true;
    }
}

bool CutterWindow::HandleMenuCommand(uint16_t value)
{
    // The help menu's commands arrive the same way as the Cutter's own, so they are tried first.
    if (HelpMenu::Handle(*this, value))
        return true;
    switch (value) {
    case CutterMenus::kAddToPresets: AddToPresets(); break;
    case CutterMenus::kPresetManager: OpenPresetsManager(); break;
    case CutterMenus::kSaveShape: SaveShapeDialog(); break;
    case CutterMenus::kSaveEps: SaveShapePostScriptDialog(false); break;
    case CutterMenus::kSaveAi: SaveShapePostScriptDialog(true); break;
    case CutterMenus::kSelectAll: SelectAll(); break;
    case CutterMenus::kDeselect: Deselect(); break;
    case CutterMenus::kInverse: InverseSelection(); break;
    case CutterMenus::kDeleteSelected: DeleteSelected(); break;
    case CutterMenus::kExtras: ToggleExtras(); break;
    case CutterMenus::kShowAnchors: ToggleAnchorPoints(); break;
    // False tells the caller that the command belongs to neither menu.
    default: return false;
    }
    return true;
}

bool CutterWindow::HandleAccelerator(int32_t id)
{
    switch (id) {
    case kCutterAccelExtras:
    case kCutterAccelExtras2: ToggleExtras(); return true;
    case kCutterAccelSelectAll: SelectAll(); return true;
    case kCutterAccelShowAnchors:
    case kCutterAccelShowAnchors2: ToggleAnchorPoints(); return true;
    case kCutterAccelInverse: InverseSelection(); return true;
    case kCutterAccelDeselect: Deselect(); return true;
    case kCutterAccelContextMenu: ShowContextMenu(kFromAccelerator, kFromAccelerator); return true;
    default:
        // The main window's keys work while the Cutter has the focus.
        if (JigsawMainWindow* main = Main())
            return main->OnAccelerator(id);
        return true;
    }
}

void CutterWindow::ShowPresetsMenu(int32_t x, int32_t y)
{
    CutterMenus::ShowPresets(*this, x, y);
}

void CutterWindow::ShowContextMenu(int32_t x, int32_t y)
{
    // Both coordinates must hold the marker. The menu then opens at the preview's top left corner,
    // and the menu code is told that it came from a key.
    const bool fromKey = x == kFromAccelerator && y == kFromAccelerator;
    const PixelRect& corner = m_preview.GetRect();
    CutterMenus::ShowContext(*this, fromKey ? corner.left : x, fromKey ? corner.top : y, fromKey,
                             m_preview.IsOverlayShown(), m_preview.AreAnchorsShown());
}

bool CutterWindow::OnContextMenu(int16_t x, int16_t y, uint8_t /*flags*/)
{
    // A cut in progress blocks the menu, whose commands would edit the shape.
    if (m_cut.IsCutting())
        return false;
    if (!m_preview.Contains(x, y))
        return false;
    ShowContextMenu(x, y);
    return true;
}

bool CutterWindow::OnKeyDown(uint8_t key, uint8_t /*flags*/)
{
    // Escape is taken even during a cut, where it asks for the abort, while Delete is ignored
    // then.
    if (key == kKeyEscape) {
        OnEscape();
        return true;
    }
    if (key == kKeyDelete && !m_cut.IsCutting()) {
        DeleteSelected();
        return true;
    }
    return false;
}

void CutterWindow::OnEscape()
{
    // Escape ends the innermost thing under way: a running cut first, then a drag, and only when
    // neither runs the window itself. The abort button comes through here too.
    if (m_cut.IsCutting()) {
        m_cut.RequestAbort();
        return;
    }
    if (m_drag.IsRunning()) {
        // The button's release then finds nothing running and the shape
        // as the history has it.
        m_drag.Stop();
        RestoreUndoStep();
        return;
    }
    // Closes as Cancel does, with the reset, and does nothing while cancelling is not allowed.
    Destroy();
}

void CutterWindow::OnZoomRadio()
{
    // The notification's id is not used: the radio that is checked now decides, and its index is
    // the zoom.
    for (uint8_t i = 0; i < 3; ++i) {
        if (m_zoomRadios[i] && m_zoomRadios[i]->GetCheck() != 0)
            m_preview.SetZoom(i);
    }
    RenderPreview();
}

// --- Clone ---

void CutterWindow::OnCloneToggled()
{
    const bool on = IsCloneChecked();
    // The three mutation amounts matter only for passing the shape on, so they are usable only
    // while Clone is checked.
    for (uint8_t slot : {CutterValues::kMutH, CutterValues::kMutS, CutterValues::kMutU}) {
        m_sliders[slot]->Enable(on);
        m_edits[slot]->Enable(on);
    }
    // ReClone passes on the selected anchors, so it needs at least one. A shape without anchors,
    // the straight knife, is the exception: it has nothing to select but can still be passed on.
    m_buttons[kButtonReClone]->Enable(on && (shape.AnySelected() || shape.count == 0));
}

void CutterWindow::CloneToKnives(LayoutVariation::Anchors anchors, LayoutVariation::Flip flip)
{
    if (JigsawMainWindow* main = Main(); main != nullptr && IsCloneChecked())
        main->GetShaping().ApplyCutterShape(mutation, anchors, flip);
}

// --- Closing ---

void CutterWindow::Destroy()
{
    // m_closing stops a second entry while the steps below run, for they call into the main window
    // and the base class, which may come back here.
    if (IsDestroyed() || m_closing)
        return;
    // Without a puzzle to return to, only a finished cut may close the window.
    if (!m_cancelAllowed && !cutDone)
        return;
    m_closing = 1;
    // Runs while the controls still exist, because the reset also updates them and draws the
    // preview.
    if (!cutDone)
        ResetAll();
    // The position and the status line's timer both need the live window, so they are dealt with
    // before the base class destroys it.
    SavePosition();
    m_status.Stop(*this);
    SkinWindow::Destroy();
    // Told last, when the Cutter is already closed.
    if (JigsawMainWindow* main = Main())
        main->GetModes().OnCutterClosed();
}

void CutterWindow::ResetAll()
{
    JigsawMainWindow* main = Main();
    if (m_layoutSnapshotSize == 0 || main == nullptr)
        return;
    // The present layout is recorded before the snapshot is loaded over it; afterwards it could no
    // longer be captured.
    main->GetHistory().Commit(LayoutUndoStep::kUndoWhole, kTagCutterReset);
    std::vector<PieceEffects> records;
    // If the snapshot cannot be loaded, the Cutter's own shape, history and amounts stay as they
    // are.
    if (!main->GetHistory().LoadBlob(m_layoutSnapshot.GetData(), m_layoutSnapshotSize, records))
        return;
    LoadLastShape();
    RenderPreview();
    ResetUndo();
    // Reads the main window's layout, so it must follow LoadBlob, which has just put the opening's
    // settings back there.
    TakeLayoutSettings(main->Layout());
    mutation = Mutation{};
    knotRandomness = 0.0f;
    // Comes after the settings, the mutation and the randomness are set, so that the controls show
    // the reset values and not the old ones.
    UpdateControls();
    documentEffects.clear();
}
