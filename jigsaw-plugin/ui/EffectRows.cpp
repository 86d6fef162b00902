/*
 * Holds the rows and A boxes as two lists and answers a window's questions about them: which row
 * or box a control id belongs to, what block value a slider position means, and what is enabled.
 * Describe comes first and empties both lists; the window then fills in the controls. A row refers
 * to its box by index, so the boxes must be added in the order the descriptions count them.
 */
#include "jigsaw-plugin/ui/EffectRows.h"

#include <algorithm>

#include "framework/controls/CheckBox.h"
#include "framework/controls/Edit.h"
#include "framework/controls/Slider.h"
#include "jigsaw-plugin/engine/OpacityPercent.h"

void EffectRows::Describe(const Desc* rows, int count)
{
    m_rows.clear();
    m_boxes.clear();
    // After the clear, every row is built afresh, so no control or zone of an earlier description
    // is carried over.
    m_rows.resize(size_t(count));
    for (int r = 0; r < count; ++r)
        m_rows[size_t(r)].desc = rows[r];
}

const RangeZone* EffectRows::GetZone(int row) const
{
    return row >= 0 && row < GetCount() ? m_rows[size_t(row)].zone.get() : nullptr;
}

int EffectRows::FindSlider(int32_t id, bool& end) const
{
    for (size_t r = 0; r < m_rows.size(); ++r) {
        if (m_rows[r].startSlider.Is(id) || m_rows[r].endSlider.Is(id)) {
            end = m_rows[r].endSlider.Is(id);
            return int(r);
        }
    }
    return -1;
}

int EffectRows::FindEdit(int32_t id) const
{
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].edit.Is(id) || m_rows[r].endEdit.Is(id))
            return int(r);
    return -1;
}

bool EffectRows::EditSide(const Row& row, int32_t editId, bool showingEnd)
{
    // With one shared edit the id says nothing about the side, so the caller's showingEnd decides.
    if (row.endEdit)
        return row.endEdit.Is(editId);
    return showingEnd;
}

Edit* EffectRows::EditOf(const Row& row, int32_t editId)
{
    return row.endEdit.Is(editId) ? row.endEdit.Get() : row.edit.Get();
}

int EffectRows::FindBox(int32_t id) const
{
    for (size_t b = 0; b < m_boxes.size(); ++b)
        if (m_boxes[b].Is(id))
            return int(b);
    return -1;
}

bool EffectRows::IsBoxOn(int box) const
{
    return box >= 0 && size_t(box) < m_boxes.size() && m_boxes[size_t(box)]->GetCheck() != 0;
}

bool EffectRows::IsVaried(int row) const
{
    const int8_t box = m_rows[size_t(row)].desc.autoBox;
    return box == kNoAutoBox || IsBoxOn(box);
}

int32_t EffectRows::BlockValue(int row, int32_t sliderValue) const
{
    const Row& r = m_rows[size_t(row)];
    // The binding works in shown values, so it is undone first, then a percent becomes a byte, and
    // the clamp comes last because low and high are block values.
    const int32_t shown = int32_t(r.startBinding.FromSlider(sliderValue));
    const int32_t value = r.desc.percent ? OpacityPercent::ToByte(shown) : shown;
    return std::clamp(value, r.desc.low, r.desc.high);
}

int32_t EffectRows::SliderValueOf(int row, int32_t blockValue) const
{
    const Row& r = m_rows[size_t(row)];
    const int32_t shown = r.desc.percent ? OpacityPercent::FromByte(blockValue) : blockValue;
    // The clamp here is to the edit's range, in shown units, and must precede the binding's
    // conversion to a slider position.
    return r.startBinding.ToSlider(r.desc.options.range.Clamp(shown));
}

void EffectRows::DrawZones()
{
    for (Row& row : m_rows) {
        if (!row.zone)
            continue;
        // A row with a zone must have both sliders, since neither is tested here.
        const int32_t a = row.startSlider->GetValue();
        const int32_t b = row.endSlider->GetValue();
        if (row.desc.zoneRange > 0)
            row.zone->Draw(a, b, row.desc.zoneRange);
        else
            row.zone->DrawSplit(a, b);
    }
}

void EffectRows::EnableAutoControls(bool on)
{
    for (ControlRef<CheckBox>& box : m_boxes) {
        box->Enable(on);
        // Switching on notifies, so each box's handler sets up its own rows. Switching off is
        // silent, and the loop below then handles every row itself.
        box->SetCheck(on ? 1 : 0, on);
    }
    for (Row& row : m_rows) {
        if (on && row.desc.autoBox != kNoAutoBox)
            continue;  // the box's handler did it
        // The start slider stays usable in both modes; switching off also frees one that an
        // unchecked A box had disabled.
        if (row.startSlider)
            row.startSlider->Enable(true);
        if (row.endSlider)
            row.endSlider->Enable(on);
        if (row.zone)
            row.zone->SetVisible(on);
    }
}

void EffectRows::EnableBoxRows(int box, bool on)
{
    for (Row& row : m_rows) {
        // Rows without a box hold -1 and match no real box index.
        if (row.desc.autoBox != int8_t(box))
            continue;
        row.startSlider->Enable(on);
        row.endSlider->Enable(on);
        if (row.zone)
            row.zone->SetVisible(on);
    }
}
