// CutterWindow: the nine values, each a slider with an edit beside it. A
// moving slider and a typed text show at once; the main window hears of a
// value when the slider is let go or the edit is left. Leaving an edit
// passes a value on only when it is a number and differs from what the
// main window has: an edit left untouched, or left while it shows the
// selection's mixed smoothness, changes nothing.
#include <algorithm>
#include <cstring>

#include "framework/base/Arith.h"
#include "framework/controls/Button.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/Edit.h"
#include "framework/controls/Slider.h"
#include "jigsaw-plugin/ui/CutterWindow.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

namespace {

using V = CutterValues;

}  // namespace

// Handlers that draw or touch controls test this first: it holds from the end of creation until
// destruction, and only while a window handle exists.
bool CutterWindow::IsLive() const
{
    return m_created != 0 && !IsDestroyed() && GetHwnd() != nullptr;
}

// Leaving an edit ends here. The base class drops the focus first; then the id is looked up among
// the edits, where the index found is also the value's slot. Ids of other controls give a negative
// slot, and nothing is committed before creation is done or during a cut.
void CutterWindow::ClearFocusedControl(int32_t id)
{
    SkinWindow::ClearFocusedControl(id);
    const int slot = FindControlRef(m_edits, id);
    if (slot >= 0 && m_created && !m_cut.IsCutting())
        CommitValue(uint8_t(slot));
}

// The value an edit is compared with when it is left. Without a main window the four layout values
// fall back to the members here; the remaining slots give the value last recorded by StoreValue.
double CutterWindow::CurrentValue(uint8_t slot) const
{
    const JigsawMainWindow* main = Main();
    const KnifeLayout* layout = main != nullptr ? &main->Layout() : nullptr;
    switch (slot) {
    // The layout counts dividing lines, not strips: 4 horizontal lines make 5 rows.
    case V::kRows: return layout != nullptr ? layout->hLineCount + 1.0 : rows;
    case V::kColumns: return layout != nullptr ? layout->vLineCount + 1.0 : columns;
    case V::kKnifeTh: return layout != nullptr ? double(layout->knifeThickness) : knifeThickness;
    case V::kTipsSize: return layout != nullptr ? double(layout->knobSize) : knobSize;
    default: return m_values.Passed(slot);
    }
}

// The value reaches its member and, when asked, the main window.
void CutterWindow::StoreValue(uint8_t slot, double value, bool tellMain)
{
    // Without tellMain the pointer stays null, so the method ends after setting the member.
    JigsawMainWindow* main = tellMain ? Main() : nullptr;
    const float amount = V::Amount(value);
    switch (slot) {
    case V::kMutS: mutation.s = amount; break;
    case V::kMutU: mutation.u = amount; break;
    case V::kMutH: mutation.h = amount; break;
    case V::kRndKnots: knotRandomness = amount; break;
    default: break;
    }
    if (main == nullptr)
        return;
    // Recorded only when the main window is told. A value typed but not yet passed on therefore
    // still differs from CurrentValue when its edit is left, and CommitValue sends it.
    m_values.SetPassed(slot, value);
    switch (slot) {
    case V::kMutS:
    case V::kMutU:
    case V::kMutH: main->GetShaping().ApplyCutterShape(mutation, LayoutVariation::Anchors::kSelected); break;
    case V::kRndKnots: main->GetShaping().SetKnotRandomness(knotRandomness); break;
    // The layout takes whole numbers here, so a fraction is cut off: 7.9 goes on as 7.
    case V::kKnifeTh: main->GetGrid().SetKnifeThickness(uint32_t(TruncToInt(value))); break;
    case V::kTipsSize: main->GetGrid().SetKnobSize(uint32_t(TruncToInt(value))); break;
    default: break;
    }
}

// Rows and columns leave early because they need both counts at once. For the other slots the
// binding turns the slider position into the shown value, and letting go, not moving, is what
// tells the main window.
void CutterWindow::OnValueSlider(uint8_t slot, int32_t value, bool dragging)
{
    if (V::IsCount(slot)) {
        OnRowsColumnsSlider(slot == V::kRows, value, dragging);
        return;
    }
    const double shown = m_values.Binding(slot).OnSliderMoved(value);
    if (slot == V::kSmoothness) {
        if (m_notUpdating)
            SetSmoothness(shown * V::kPercentStep, !dragging);
        return;
    }
    StoreValue(slot, shown, !dragging);
}

// Typing never reaches the main window: smoothness changes the edited shape without a commit, and
// values kept here change their member. Text that is no number leaves both as they were.
void CutterWindow::OnValueText(uint8_t slot, const char* text)
{
    const double value = m_values.Binding(slot).OnTextChanged(text);
    if (slot == V::kSmoothness) {
        if (m_notUpdating && V::IsNumberText(text))
            SetSmoothness(value * V::kPercentStep, false);
        return;
    }
    if (V::IsKeptHere(slot) && V::IsNumberText(text))
        StoreValue(slot, value, false);
}

// Passes on what an edit holds when it is left. A disabled edit is skipped, since smoothness has
// no value to commit while no anchor is selected.
void CutterWindow::CommitValue(uint8_t slot)
{
    SliderEditBinding& binding = m_values.Binding(slot);
    Edit* edit = binding.GetEdit();
    if (edit == nullptr || !edit->IsEnabled())
        return;
    const String text = edit->GetText();
    if (std::strcmp(text.CStr(), SliderEditBinding::kMixedText) == 0)
        return;
    if (!V::IsNumberText(text.CStr())) {
        // Nothing to read: the edit shows its value again.
        const double current = slot == V::kSmoothness ? binding.SliderValue() : CurrentValue(slot);
        binding.SetQuietly(current);
        // Earlier keystrokes may already have changed the member: typing 12 and then letters
        // leaves 12 there. Storing the current value again brings member and edit back together.
        if (V::IsKeptHere(slot))
            StoreValue(slot, current, false);
        return;
    }
    double value = 0.0;
    if (!binding.Commit(value))
        return;
    if (slot == V::kSmoothness) {
        if (m_notUpdating)
            SetSmoothness(value * V::kPercentStep, true);
        return;
    }
    // The test that lets an untouched edit pass without work in the main window.
    if (value == CurrentValue(slot))
        return;
    if (V::IsCount(slot))
        CommitRowsColumns(slot == V::kRows, TruncToInt(value));
    else
        StoreValue(slot, value, true);
}

void CutterWindow::OnRowsColumnsSlider(bool isRows, int32_t value, bool dragging)
{
    const uint8_t self = isRows ? V::kRows : V::kColumns;
    const uint8_t other = isRows ? V::kColumns : V::kRows;
    m_values.Binding(self).OnSliderMoved(value);
    JigsawMainWindow* main = Main();
    if (main == nullptr)
        return;
    // With Shift held, the other count follows the dragged one. The floor of 1 keeps a zero or
    // negative position from being used as a count.
    if (dragging && (GetModifierKeys() & kModShift) != 0) {
        const uint32_t count = isRows ? main->GetGrid().ColumnsForRows(uint32_t(std::max(value, 1)))
                                      : main->GetGrid().RowsForColumns(uint32_t(std::max(value, 1)));
        m_values.Binding(other).SetQuietly(double(count));
    }
    // The other count is read from its slider after the Shift step, so a count just adjusted there
    // is already included. On release it is not worked out again; the slider's last position
    // counts.
    const int32_t r = isRows ? value : TruncToInt(m_values.Binding(V::kRows).SliderValue());
    const int32_t c = isRows ? TruncToInt(m_values.Binding(V::kColumns).SliderValue()) : value;
    if (dragging) {
        main->GetGrid().PreviewRowsColumns(r, c);
        return;
    }
    // Let go where the grid already is: the preview lines go, the knives
    // keep their shapes.
    if (r == TruncToInt(CurrentValue(V::kRows)) && c == TruncToInt(CurrentValue(V::kColumns))) {
        main->GetGrid().RedrawLayout();
        return;
    }
    main->GetShaping().SetRowsColumns(r, c);
}

// Just the edited count carries a number; the other goes as -1. Leaving the rows edit at 6 calls
// SetRowsColumns(6, -1).
void CutterWindow::CommitRowsColumns(bool isRows, int32_t value)
{
    if (JigsawMainWindow* main = Main())
        main->GetShaping().SetRowsColumns(isRows ? value : -1, isRows ? -1 : value);
}

// Copies the members into the controls, using the quiet setters for the bindings. Smoothness is
// not among them because it depends on the selection and is shown by UpdateState.
void CutterWindow::UpdateControls()
{
    if (!m_values.IsAttached() || IsDestroyed())
        return;
    m_values.ShowAmounts(mutation.s, mutation.u, mutation.h, knotRandomness);
    m_values.Binding(V::kRows).SetQuietly(rows);
    m_values.Binding(V::kColumns).SetQuietly(columns);
    m_values.Binding(V::kKnifeTh).SetQuietly(knifeThickness);
    m_values.Binding(V::kTipsSize).SetQuietly(knobSize);
    if (m_antiAliasingBox)
        m_antiAliasingBox->SetCheck(antiAliasing, false);
}

void CutterWindow::UpdateState()
{
    if (!IsLive())
        return;
    // While this is 0, the slider and text handlers ignore smoothness. Otherwise showing the
    // selection's smoothness could be taken for input and written back into the shape.
    m_notUpdating = 0;
    const CutterShape::Smoothness smoothness = shape.SelectedSmoothness();
    Edit* edit = m_edits[V::kSmoothness].Get();
    Slider* slider = m_sliders[V::kSmoothness].Get();
    Button* reClone = m_buttons[kButtonReClone].Get();
    if (smoothness.selected == 0) {
        if (edit->IsEnabled()) {
            edit->Enable(false);
            slider->Enable(false);
        }
        // With nothing selected, the button stays usable only for an empty shape with cloning
        // checked.
        reClone->Enable(IsCloneChecked() && shape.count == 0);
    } else {
        if (IsCloneChecked())
            reClone->Enable(true);
        if (!edit->IsEnabled()) {
            edit->Enable(true);
            slider->Enable(true);
        }
        m_values.ShowSmoothness(smoothness);
    }
    m_notUpdating = 1;
}

void CutterWindow::SetSmoothness(double value, bool commit)
{
    // Kept even when no anchor is selected, because InsertNode gives this smoothness to the next
    // new point.
    m_insertSmoothness = value;
    if (shape.SetSelectedSmoothness(value))
        RenderPreview();
    if (commit) {
        // A commit that changes nothing (a slider let go where it was)
        // leaves the knives as they are.
        const bool differs = !m_history.IsCurrent(CurrentShape());
        // The comparison above has to come before this push, which may make the edited shape the
        // current step and so hide the difference.
        PushUndo(true);
        if (differs)
            CloneToKnives(LayoutVariation::Anchors::kSelected);
    }
}
