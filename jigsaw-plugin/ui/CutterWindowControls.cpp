// CutterWindow: the nine values, each a slider with an edit beside it. A
// moving slider and a typed text show at once; the main window hears of a
// value when the slider is let go or the edit is left. Leaving an edit
// passes a value on only when it is a number and differs from what the
// main window has: an edit left untouched, or left while it shows the
// selection's mixed smoothness, changes nothing.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "framework/base/Arith.h"
#include "framework/controls/Button.h"
#include "framework/controls/Edit.h"
#include "framework/controls/Slider.h"
#include "jigsaw-plugin/ui/CutterWindow.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

namespace {

constexpr double kPercentStep = 0.01;

// A text that reads as a number: blanks, an optional sign, then a digit.
bool IsNumberText(const char* text)
{
    if (text == nullptr)
        return false;
    while (*text == ' ')
        ++text;
    if (*text == '-' || *text == '+')
        ++text;
    return std::isdigit(static_cast<unsigned char>(*text)) != 0;
}

bool IsCountSlot(uint8_t slot)
{
    return slot == CutterWindow::kValueRows || slot == CutterWindow::kValueColumns;
}

}  // namespace

bool CutterWindow::IsLive() const
{
    return m_created != 0 && !IsDestroyed() && GetHwnd() != nullptr;
}

void CutterWindow::ClearFocusedControl(int32_t id)
{
    SkinWindow::ClearFocusedControl(id);
    const int32_t slot = EditSlotOf(id);
    if (slot >= 0 && m_created && !m_cutting)
        CommitValue(uint8_t(slot));
}

double CutterWindow::CurrentValue(uint8_t slot) const
{
    const JigsawMainWindow* main = Main();
    const KnifeLayout* layout = main != nullptr ? &main->Layout() : nullptr;
    switch (slot) {
    case kValueRows: return layout != nullptr ? layout->hLineCount + 1.0 : rows;
    case kValueColumns: return layout != nullptr ? layout->vLineCount + 1.0 : columns;
    case kValueKnifeTh: return layout != nullptr ? double(layout->knifeThickness) : knifeThickness;
    case kValueTipsSize: return layout != nullptr ? double(layout->knobSize) : knobSize;
    default: return m_passed[slot];
    }
}

// The value reaches its member and, when asked, the main window.
void CutterWindow::StoreValue(uint8_t slot, double value, bool tellMain)
{
    JigsawMainWindow* main = tellMain ? Main() : nullptr;
    const float amount = float(value * kPercentStep);
    switch (slot) {
    case kValueMutS: mutationS = amount; break;
    case kValueMutU: mutationU = amount; break;
    case kValueMutH: mutationH = amount; break;
    case kValueRndKnots: knotRandomness = amount; break;
    default: break;
    }
    if (main == nullptr)
        return;
    m_passed[slot] = value;
    switch (slot) {
    case kValueMutS:
    case kValueMutU:
    case kValueMutH: main->SetMutations(mutationS, mutationH, mutationU); break;
    case kValueRndKnots: main->SetKnotRandomness(knotRandomness); break;
    case kValueKnifeTh: main->SetKnifeThickness(uint32_t(TruncToInt(value))); break;
    case kValueTipsSize: main->SetKnobSize(uint32_t(TruncToInt(value))); break;
    default: break;
    }
}

void CutterWindow::OnValueSlider(uint8_t slot, int32_t value, bool dragging)
{
    if (IsCountSlot(slot)) {
        OnRowsColumnsSlider(slot == kValueRows, value, dragging);
        return;
    }
    const double shown = Binding(slot).OnSliderMoved(value);
    if (slot == kValueSmoothness) {
        if (m_notUpdating)
            SetSmoothness(shown * kPercentStep, !dragging);
        return;
    }
    StoreValue(slot, shown, !dragging);
}

void CutterWindow::OnValueText(uint8_t slot, const char* text)
{
    const double value = Binding(slot).OnTextChanged(text);
    if (slot == kValueSmoothness) {
        if (m_notUpdating && IsNumberText(text))
            SetSmoothness(value * kPercentStep, false);
        return;
    }
    if (!IsCountSlot(slot) && slot != kValueKnifeTh && slot != kValueTipsSize && IsNumberText(text))
        StoreValue(slot, value, false);
}

void CutterWindow::CommitValue(uint8_t slot)
{
    SliderEditBinding& binding = Binding(slot);
    Edit* edit = binding.GetEdit();
    if (edit == nullptr || !edit->IsEnabled())
        return;
    const String text = edit->GetText();
    if (std::strcmp(text.CStr(), SliderEditBinding::kMixedText) == 0)
        return;
    if (!IsNumberText(text.CStr())) {
        // Nothing to read: the edit shows its value again.
        const double current = slot == kValueSmoothness ? binding.SliderValue() : CurrentValue(slot);
        binding.SetQuietly(current);
        if (slot != kValueSmoothness && !IsCountSlot(slot) && slot != kValueKnifeTh && slot != kValueTipsSize)
            StoreValue(slot, current, false);
        return;
    }
    double value = 0.0;
    if (!binding.Commit(value))
        return;
    if (slot == kValueSmoothness) {
        if (m_notUpdating)
            SetSmoothness(value * kPercentStep, true);
        return;
    }
    if (value == CurrentValue(slot))
        return;
    if (IsCountSlot(slot))
        CommitRowsColumns(slot == kValueRows, TruncToInt(value));
    else
        StoreValue(slot, value, true);
}

void CutterWindow::OnRowsColumnsSlider(bool isRows, int32_t value, bool dragging)
{
    const uint8_t self = isRows ? kValueRows : kValueColumns;
    const uint8_t other = isRows ? kValueColumns : kValueRows;
    Binding(self).OnSliderMoved(value);
    JigsawMainWindow* main = Main();
    if (main == nullptr)
        return;
    if (dragging && (GetModifierKeys() & kModShift) != 0) {
        const uint32_t count = isRows ? main->ColumnsForRows(uint32_t(std::max(value, 1)))
                                      : main->RowsForColumns(uint32_t(std::max(value, 1)));
        Binding(other).SetQuietly(double(count));
    }
    const int32_t r = isRows ? value : TruncToInt(Binding(kValueRows).SliderValue());
    const int32_t c = isRows ? TruncToInt(Binding(kValueColumns).SliderValue()) : value;
    if (dragging) {
        main->PreviewRowsColumns(r, c);
        return;
    }
    // Let go where the grid already is: the preview lines go, the knives
    // keep their shapes.
    if (r == TruncToInt(CurrentValue(kValueRows)) && c == TruncToInt(CurrentValue(kValueColumns))) {
        main->RedrawLayout();
        return;
    }
    main->SetRowsColumns(r, c);
}

void CutterWindow::CommitRowsColumns(bool isRows, int32_t value)
{
    if (JigsawMainWindow* main = Main())
        main->SetRowsColumns(isRows ? value : -1, isRows ? -1 : value);
}

void CutterWindow::SetCountValue(uint8_t slot, uint32_t count)
{
    uint16_t n = uint16_t(count);
    if (n == 0)
        n = 1;
    else if (n > 99)
        n = 100;
    if (slot == kValueRows)
        rows = n;
    else
        columns = n;
    if (IsLive())
        Binding(slot).SetQuietly(n);
}

void CutterWindow::SetRowsValue(uint32_t count)
{
    SetCountValue(kValueRows, count);
}

void CutterWindow::SetColumnsValue(uint32_t count)
{
    SetCountValue(kValueColumns, count);
}

void CutterWindow::UpdateControls()
{
    if (m_values[0].GetEdit() == nullptr || IsDestroyed())
        return;
    const float amounts[] = {mutationS, mutationU, mutationH, knotRandomness};
    const uint8_t slots[] = {kValueMutS, kValueMutU, kValueMutH, kValueRndKnots};
    for (size_t i = 0; i < std::size(slots); ++i) {
        Binding(slots[i]).SetQuietly(TruncToInt(double(amounts[i]) * 100.0));
        m_passed[slots[i]] = Binding(slots[i]).SliderValue();
    }
    Binding(kValueRows).SetQuietly(rows);
    Binding(kValueColumns).SetQuietly(columns);
    Binding(kValueKnifeTh).SetQuietly(knifeThickness);
    Binding(kValueTipsSize).SetQuietly(knobSize);
    if (SkinControl* check = GetControl(m_antiAliasingId))
        check->SetCheck(antiAliasing, false);
}

void CutterWindow::UpdateState()
{
    if (!IsLive())
        return;
    m_notUpdating = 0;
    uint32_t selected = 0;
    double sum = 0.0;
    bool equal = true;
    double first = 0.0;
    for (uint32_t i = 0; i < shape.count; ++i) {
        if (!shape.selected[i])
            continue;
        if (selected == 0)
            first = shape.s[i];
        else if (shape.s[i] != first)
            equal = false;
        sum += shape.s[i];
        ++selected;
    }
    SkinControl* edit = GetControl(m_editIds[kValueSmoothness]);
    SkinControl* slider = GetControl(m_sliderIds[kValueSmoothness]);
    Button* reClone = ButtonAt(kButtonReClone);
    if (selected == 0) {
        if (edit->IsEnabled()) {
            edit->Enable(false);
            slider->Enable(false);
        }
        reClone->Enable(IsCloneChecked() && shape.count == 0);
    } else {
        if (IsCloneChecked())
            reClone->Enable(true);
        if (!edit->IsEnabled()) {
            edit->Enable(true);
            slider->Enable(true);
        }
        if (equal)
            Binding(kValueSmoothness).SetQuietly(std::min(TruncToInt(first * 100.0), 100));
        else
            Binding(kValueSmoothness).ShowMixed(std::min(TruncToInt(sum * 100.0 / selected), 100));
    }
    m_notUpdating = 1;
}

void CutterWindow::SetSmoothness(double value, bool commit)
{
    m_insertSmoothness = value;
    bool changed = false;
    for (uint32_t i = 0; i < shape.count; ++i) {
        if (shape.selected[i] && shape.s[i] != value) {
            shape.s[i] = value;
            changed = true;
        }
    }
    if (changed)
        RenderPreview();
    if (commit) {
        // A commit that changes nothing (a slider let go where it was)
        // leaves the knives as they are.
        const bool differs = m_historyIndex >= m_history.size() || !SameAsRecord(m_history[m_historyIndex]);
        PushUndo(true);
        if (differs)
            CloneToKnives(true);
    }
}
