// EffectWindow: the parameter rows' blocks and controls. Each row's start
// and end sliders write the start and end blocks, its edit shows the value
// of the side the built-in preview shows, its zone marks the span between
// the two, and its A box (in Auto Adjustments mode) decides whether the row
// varies.
#include "framework/controls/CheckBox.h"
#include "framework/controls/Edit.h"
#include "framework/controls/Slider.h"
#include "jigsaw-plugin/engine/JigsawEngine.h"
#include "jigsaw-plugin/ui/EffectHost.h"
#include "jigsaw-plugin/ui/EffectWindow.h"

bool EffectWindow::AddRows(const EffectRows::Desc* rows, int rowCount, const char* const* autoBoxes, int boxCount)
{
    m_rows.Describe(rows, rowCount);
    for (EffectRows::Row& row : m_rows.All()) {
        if (row.desc.zone != nullptr) {
            row.zone = std::make_unique<RangeZone>();
            if (!row.zone->Create(*this, ElementName(row.desc.zone).CStr()))
                return false;
            row.zone->SetVisible(false);
        }
    }
    for (int b = 0; b < boxCount; ++b) {
        ControlRef<CheckBox> box;
        if (!AddControl(ElementName(autoBoxes[b]).CStr(), kControlCheckBox, box))
            return false;
        m_rows.AddBox(box);
    }
    for (EffectRows::Row& row : m_rows.All()) {
        if (!AddNumericEdit(row.desc.edit, row.edit))
            return false;
        if (row.desc.endEdit != nullptr && !AddNumericEdit(row.desc.endEdit, row.endEdit))
            return false;
        if (!AddControl(ElementName(row.desc.startSlider).CStr(), kControlSlider, row.startSlider) ||
            !AddControl(ElementName(row.desc.endSlider).CStr(), kControlSlider, row.endSlider))
            return false;
        row.startBinding.Attach(row.edit.Get(), row.startSlider.Get(), row.desc.options);
        row.endBinding.Attach(row.endEdit ? row.endEdit.Get() : row.edit.Get(), row.endSlider.Get(), row.desc.options);
    }
    return true;
}

EffectBlocks& EffectWindow::EngineDefaults() const
{
    return m_engine->DefaultBlocks();
}

void EffectWindow::PreviewBlock(EffectBlocks& out) const
{
    CopyEffect(out, m_showEnd != 0 ? m_end : m_start);
    if (!IsAutoAdjust())
        return;
    for (int r = 0; r < m_rows.GetCount(); ++r)
        if (!m_rows.IsVaried(r))
            SetParam(out, r, GetParam(EngineDefaults(), r));
}

// A slider of the row moved to value (changing while it is dragged): its
// edit shows it, the side the preview shows takes its slider's value.
void EffectWindow::OnRowSlider(int row, bool end, int32_t value, bool changing)
{
    EffectRows::Row& r = m_rows.At(row);
    r.Binding(end).OnSliderMoved(value);
    if (m_showEnd != 0)
        SetParam(m_end, row, m_rows.BlockValue(row, r.endSlider->GetValue()));
    else
        SetParam(m_start, row, m_rows.BlockValue(row, r.startSlider->GetValue()));
    OnRowChanged(row);
    m_rows.DrawZones();
    RenderPreview();
    if (!changing)
        ScheduleUpdate(SliderUpdateDelay());
}

// Typed text: the value clamped moves the slider of the side the edit
// serves; both blocks follow their sliders. Nothing is pushed until the
// edit is left.
void EffectWindow::CommitRowEdit(int row, bool end, const char* text)
{
    EffectRows::Row& r = m_rows.At(row);
    r.Binding(end).OnTextChanged(text);
    SetParam(m_start, row, m_rows.BlockValue(row, r.startSlider->GetValue()));
    SetParam(m_end, row, m_rows.BlockValue(row, r.endSlider->GetValue()));
    OnRowChanged(row);
    m_rows.DrawZones();
    RenderPreview();
}

void EffectWindow::FinishRowEdit(int row, bool end)
{
    double value = 0.0;
    if (m_rows.At(row).Binding(end).Commit(value))
        ScheduleUpdate(kUpdateLater);
}

void EffectWindow::SetRowSliders(int row)
{
    EffectRows::Row& r = m_rows.At(row);
    r.endSlider->SetValue(m_rows.SliderValueOf(row, GetParam(m_end, row)), false);
    r.startSlider->SetValue(m_rows.SliderValueOf(row, GetParam(m_start, row)), false);
}

void EffectWindow::ShowRangeValues(bool showEnd)
{
    for (int row = 0; row < m_rows.GetCount(); ++row) {
        EffectRows::Row& r = m_rows.At(row);
        Slider* slider = (showEnd ? r.endSlider : r.startSlider).Get();
        OnRowSlider(row, showEnd, slider->GetValue(), true);
    }
}

bool EffectWindow::HandleRowNotify(uint16_t code, int32_t id, uint8_t type, void* extra)
{
    if (type == kControlSlider && (code == kNotifyValueChanged || code == kNotifyValueChanging) && extra != nullptr) {
        bool end = false;
        const int row = m_rows.FindSlider(id, end);
        if (row < 0)
            return false;
        EnsureShowEnd(end);
        OnRowSlider(row, end, *static_cast<int32_t*>(extra), code == kNotifyValueChanging);
        return true;
    }
    if (type == kControlEdit && code == kNotifyTextChanged) {
        const int row = m_rows.FindEdit(id);
        if (row < 0)
            return false;
        const EffectRows::Row& r = m_rows.At(row);
        CommitRowEdit(row, EffectRows::EditSide(r, id, m_showEnd != 0), EffectRows::EditOf(r, id)->GetText().CStr());
        return true;
    }
    const int box = type == kControlCheckBox ? m_rows.FindBox(id) : -1;
    if (box < 0)
        return false;
    const bool on = m_rows.IsBoxOn(box);
    m_rows.EnableBoxRows(box, on);
    OnAutoBoxChanged(box, on);
    RenderPreview();
    m_rows.DrawZones();
    ScheduleUpdate(kUpdateLater);
    return true;
}

// Leaving an edit writes its value back clamped and pushes the change.
void EffectWindow::ClearFocusedControl(int32_t id)
{
    SkinWindow::ClearFocusedControl(id);
    if (m_created == 0)
        return;
    const int row = m_rows.FindEdit(id);
    if (row >= 0)
        FinishRowEdit(row, EffectRows::EditSide(m_rows.At(row), id, m_showEnd != 0));
}

void EffectWindow::LoadFromPiece()
{
    const int32_t anchor = m_host != nullptr ? m_host->GetAnchorPiece() : -1;
    PieceRecord* piece = m_engine->GetPiece(m_targets.ReferencePiece(*m_engine, anchor));
    if (piece == nullptr)
        return;
    CopyEffect(m_start, piece->saved);
    CopyEffect(m_end, EngineDefaults());
    for (int row = 0; row < m_rows.GetCount(); ++row)
        SetRowSliders(row);
    // The sliders may round a block value (a percent of a byte): the blocks
    // take what the sliders show.
    for (int row = 0; row < m_rows.GetCount(); ++row) {
        EffectRows::Row& r = m_rows.At(row);
        SetParam(m_start, row, m_rows.BlockValue(row, r.startSlider->GetValue()));
        SetParam(m_end, row, m_rows.BlockValue(row, r.endSlider->GetValue()));
        r.startBinding.OnSliderMoved(r.startSlider->GetValue());
        if (r.desc.endEdit != nullptr)
            r.endBinding.OnSliderMoved(r.endSlider->GetValue());
    }
    OnLoaded();
    SetAutoAdjust(false, true);
    m_rows.DrawZones();
    RenderPreview();
    ScheduleUpdate(kUpdateLater);
}
