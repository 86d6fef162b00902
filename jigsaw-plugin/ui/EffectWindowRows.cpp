// EffectWindow: the parameter rows. Each row's start and end sliders write
// the start and end blocks, its edit shows the value of the side the
// built-in preview shows, its zone marks the span between the two, and its
// A box (in Auto Adjustments mode) decides whether the row varies.
#include <algorithm>

#include "framework/controls/CheckBox.h"
#include "framework/controls/Edit.h"
#include "framework/controls/Slider.h"
#include "jigsaw-plugin/engine/JigsawEngine.h"
#include "jigsaw-plugin/ui/EffectWindow.h"

bool EffectWindow::AddRows(const RowDesc* rows, int rowCount, const char* const* autoBoxes, int boxCount)
{
    m_rows.clear();
    m_autoBoxes.clear();
    m_rows.resize(size_t(rowCount));
    for (int r = 0; r < rowCount; ++r) {
        Row& row = m_rows[size_t(r)];
        row.desc = rows[r];
        if (row.desc.zone != nullptr) {
            row.zone = std::make_unique<RangeZone>();
            if (!row.zone->Create(*this, ElementName(row.desc.zone).CStr()))
                return false;
            row.zone->SetVisible(false);
        }
    }
    for (int b = 0; b < boxCount; ++b) {
        AutoBox box;
        if ((box.id = AddControl(ElementName(autoBoxes[b]).CStr(), kControlCheckBox)) < 0)
            return false;
        box.box = static_cast<CheckBox*>(GetControl(box.id));
        m_autoBoxes.push_back(box);
    }
    for (Row& row : m_rows) {
        Edit* edit = nullptr;
        Edit* endEdit = nullptr;
        if (!AddNumericEdit(row.desc.edit, edit, row.editId))
            return false;
        if (row.desc.endEdit != nullptr && !AddNumericEdit(row.desc.endEdit, endEdit, row.endEditId))
            return false;
        if ((row.startSliderId = AddControl(ElementName(row.desc.startSlider).CStr(), kControlSlider)) < 0 ||
            (row.endSliderId = AddControl(ElementName(row.desc.endSlider).CStr(), kControlSlider)) < 0)
            return false;
        row.startSlider = static_cast<Slider*>(GetControl(row.startSliderId));
        row.endSlider = static_cast<Slider*>(GetControl(row.endSliderId));
        row.startBinding.Attach(edit, row.startSlider, row.desc.options);
        row.endBinding.Attach(endEdit != nullptr ? endEdit : edit, row.endSlider, row.desc.options);
    }
    return true;
}

const RangeZone* EffectWindow::GetZone(int row) const
{
    return row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)].zone.get() : nullptr;
}

EffectBlocks& EffectWindow::EngineDefaults() const
{
    return m_engine->DefaultBlocks();
}

bool EffectWindow::IsBoxOn(int box) const
{
    return box >= 0 && size_t(box) < m_autoBoxes.size() && m_autoBoxes[size_t(box)].box->GetCheck() != 0;
}

// A row varies across the pieces in Auto Adjustments mode when its A box is
// on, or always when it has none.
bool EffectWindow::IsRowVaried(int row) const
{
    const int8_t box = m_rows[size_t(row)].desc.autoBox;
    return box == kNoAutoBox || IsBoxOn(box);
}

int32_t EffectWindow::BlockValue(int row, int32_t sliderValue) const
{
    const Row& r = m_rows[size_t(row)];
    const int32_t shown = int32_t(r.startBinding.FromSlider(sliderValue));
    const int32_t value = r.desc.percent ? ByteOfPercent(shown) : shown;
    return std::clamp(value, r.desc.low, r.desc.high);
}

int32_t EffectWindow::SliderValueOf(int row, int32_t blockValue) const
{
    const Row& r = m_rows[size_t(row)];
    const int32_t shown = r.desc.percent ? PercentOfByte(blockValue) : blockValue;
    return r.startBinding.ToSlider(r.desc.options.range.Clamp(shown));
}

int32_t EffectWindow::PercentOfByte(int32_t value)
{
    const int32_t q = value * 1000 / 255;
    return q / 10 + (q % 10 > 5 ? 1 : 0);
}

void EffectWindow::PreviewBlock(EffectBlocks& out) const
{
    CopyEffect(out, m_showEnd != 0 ? m_end : m_start);
    if (!IsAutoAdjust())
        return;
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (!IsRowVaried(int(r)))
            SetParam(out, int(r), GetParam(EngineDefaults(), int(r)));
}

// A slider of the row moved to value (changing while it is dragged): its
// edit shows it, the side the preview shows takes its slider's value.
void EffectWindow::OnRowSlider(int row, bool end, int32_t value, bool changing)
{
    Row& r = m_rows[size_t(row)];
    BindingOf(r, end).OnSliderMoved(value);
    if (m_showEnd != 0)
        SetParam(m_end, row, BlockValue(row, r.endSlider->GetValue()));
    else
        SetParam(m_start, row, BlockValue(row, r.startSlider->GetValue()));
    OnRowChanged(row);
    DrawRangeZones();
    RenderPreview();
    if (!changing)
        ScheduleUpdate(SliderUpdateDelay());
}

// Typed text: the value clamped moves the slider of the side the edit
// serves; both blocks follow their sliders. Nothing is pushed until the
// edit is left.
void EffectWindow::CommitRowEdit(int row, bool end, const char* text)
{
    Row& r = m_rows[size_t(row)];
    BindingOf(r, end).OnTextChanged(text);
    SetParam(m_start, row, BlockValue(row, r.startSlider->GetValue()));
    SetParam(m_end, row, BlockValue(row, r.endSlider->GetValue()));
    OnRowChanged(row);
    DrawRangeZones();
    RenderPreview();
}

void EffectWindow::FinishRowEdit(int row, bool end)
{
    double value = 0.0;
    if (BindingOf(m_rows[size_t(row)], end).Commit(value))
        ScheduleUpdate(kUpdateLater);
}

void EffectWindow::DrawRangeZones()
{
    for (Row& row : m_rows) {
        if (!row.zone)
            continue;
        const int32_t a = row.startSlider->GetValue();
        const int32_t b = row.endSlider->GetValue();
        if (row.desc.zoneRange > 0)
            row.zone->Draw(a, b, row.desc.zoneRange);
        else
            row.zone->DrawSplit(a, b);
    }
}

void EffectWindow::SetRowSliders(int row)
{
    Row& r = m_rows[size_t(row)];
    r.endSlider->SetValue(SliderValueOf(row, GetParam(m_end, row)), false);
    r.startSlider->SetValue(SliderValueOf(row, GetParam(m_start, row)), false);
}

void EffectWindow::ShowRangeValues(bool showEnd)
{
    for (size_t row = 0; row < m_rows.size(); ++row) {
        Row& r = m_rows[row];
        Slider* slider = showEnd ? r.endSlider : r.startSlider;
        OnRowSlider(int(row), showEnd, slider->GetValue(), true);
    }
}

bool EffectWindow::EditSide(const Row& row, int32_t editId) const
{
    if (row.endEditId >= 0)
        return editId == row.endEditId;
    return m_showEnd != 0;
}

int EffectWindow::FindRowOfSlider(int32_t id, bool& end) const
{
    for (size_t r = 0; r < m_rows.size(); ++r) {
        if (m_rows[r].startSliderId == id || m_rows[r].endSliderId == id) {
            end = m_rows[r].endSliderId == id;
            return int(r);
        }
    }
    return -1;
}

int EffectWindow::FindRowOfEdit(int32_t id) const
{
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].editId == id || m_rows[r].endEditId == id)
            return int(r);
    return -1;
}

bool EffectWindow::HandleRowNotify(uint16_t code, int32_t id, uint8_t type, void* extra)
{
    if (type == kControlSlider && (code == kNotifyValueChanged || code == kNotifyValueChanging) && extra != nullptr) {
        bool end = false;
        const int row = FindRowOfSlider(id, end);
        if (row < 0)
            return false;
        EnsureShowEnd(end);
        OnRowSlider(row, end, *static_cast<int32_t*>(extra), code == kNotifyValueChanging);
        return true;
    }
    if (type == kControlEdit && code == kNotifyTextChanged) {
        const int row = FindRowOfEdit(id);
        if (row < 0)
            return false;
        const bool end = EditSide(m_rows[size_t(row)], id);
        CommitRowEdit(row, end, static_cast<Edit*>(GetControl(id))->GetText().CStr());
        return true;
    }
    if (type == kControlCheckBox) {
        for (size_t b = 0; b < m_autoBoxes.size(); ++b) {
            if (m_autoBoxes[b].id != id)
                continue;
            const bool on = m_autoBoxes[b].box->GetCheck() != 0;
            for (Row& row : m_rows) {
                if (row.desc.autoBox != int8_t(b))
                    continue;
                row.startSlider->Enable(on);
                row.endSlider->Enable(on);
                if (row.zone)
                    row.zone->SetVisible(on);
            }
            OnAutoBoxChanged(int(b), on);
            RenderPreview();
            DrawRangeZones();
            ScheduleUpdate(kUpdateLater);
            return true;
        }
    }
    return false;
}

// Leaving an edit writes its value back clamped and pushes the change.
void EffectWindow::ClearFocusedControl(int32_t id)
{
    SkinWindow::ClearFocusedControl(id);
    if (m_created == 0)
        return;
    const int row = FindRowOfEdit(id);
    if (row >= 0)
        FinishRowEdit(row, EditSide(m_rows[size_t(row)], id));
}

void EffectWindow::LoadFromPiece()
{
    PieceRecord* piece = m_engine->GetPiece(ReferencePiece());
    if (piece == nullptr)
        return;
    CopyEffect(m_start, piece->saved);
    CopyEffect(m_end, EngineDefaults());
    for (size_t row = 0; row < m_rows.size(); ++row)
        SetRowSliders(int(row));
    // The sliders may round a block value (a percent of a byte): the blocks
    // take what the sliders show.
    for (size_t row = 0; row < m_rows.size(); ++row) {
        Row& r = m_rows[row];
        SetParam(m_start, int(row), BlockValue(int(row), r.startSlider->GetValue()));
        SetParam(m_end, int(row), BlockValue(int(row), r.endSlider->GetValue()));
        r.startBinding.OnSliderMoved(r.startSlider->GetValue());
        if (r.desc.endEdit != nullptr)
            r.endBinding.OnSliderMoved(r.endSlider->GetValue());
    }
    OnLoaded();
    SetAutoAdjust(false, true);
    DrawRangeZones();
    RenderPreview();
    ScheduleUpdate(kUpdateLater);
}
