#include "curl-plugin/ui/ParamControls.h"

#include "curl-plugin/CurlParams.h"
#include "curl-plugin/ui/ParamRanges.h"
#include "framework/controls/Edit.h"
#include "framework/controls/Slider.h"
#include "framework/windows/SkinWindow.h"

namespace {

using namespace ParamRanges;
using Binding = SliderEditBinding;
using PC = ParamControls;

const char* const kEditNames[PC::kEditCount] = {
    "Main_Opacity",   "Main_COpacity", "Main_Shading", "Main_Torsion",
    "Main_Obliquity", "Main_RadAngle", "Main_Level",   "Main_Angle",
};
const char* const kSliderNames[PC::kSliderCount] = {
    "Main_Angle",   "Main_Level",   "Main_FoldAngle", "Main_Radius",   "Main_Obliquity",
    "Main_Torsion", "Main_Shading", "Main_Opacity",   "Main_COpacity", "Main_BDOpacity",
};

// The edit boxes' colours: backgrounds normal, highlighted, focused, selection
// and disabled, then texts normal, highlighted, focused, selected and disabled.
constexpr uint32_t kEditColors[10] = {0xFFCBE3E1, 0xFFC1F7FA, 0xFFE4F7F5, 0xFF0A6CBA, 0xFFCBE3E1,
                                      0xFF0303B1, 0xFF0303B1, 0xFF000000, 0xFFFFFFFF, 0xFFAAC1BF};

// The mode a row's box serves when two rows share it.
constexpr int8_t kAnyMode = -1;

struct RowDesc {
    PC::SliderSlot slider;
    PC::EditSlot edit;
    int8_t mode;
    Binding::Options options;
};

// Level and Torsion move in half steps on sliders of twice the value;
// Obliquity's slider runs 0..200 for -100..100; the angle dial wraps.
constexpr RowDesc kRows[PC::kRowCount] = {
    {PC::kSliderAngle, PC::kEditAngle, kAnyMode, {.range = kAngle, .closed = true}},
    {PC::kSliderLevel, PC::kEditLevel, kAnyMode, {.range = kPercent, .scale = 0.5, .decimals = 1}},
    {PC::kSliderRadius, PC::kEditRadAngle, kCurlModeCurl, {.range = kRadius}},
    {PC::kSliderFoldAngle, PC::kEditRadAngle, kCurlModeFold, {.range = kFoldAngle}},
    {PC::kSliderObliquity, PC::kEditObliquity, kAnyMode, {.range = kObliquity, .offset = -100, .negatives = true}},
    {PC::kSliderTorsion, PC::kEditTorsion, kAnyMode, {.range = kPercent, .scale = 0.5, .decimals = 1}},
    {PC::kSliderShading, PC::kEditShading, kAnyMode, {.range = kPercent}},
    {PC::kSliderOpacity, PC::kEditOpacity, kAnyMode, {.range = kPercent}},
    {PC::kSliderCOpacity, PC::kEditCOpacity, kAnyMode, {.range = kPercent}},
};

}  // namespace

bool ParamControls::CreateEdits(BitmapFont* font)
{
    for (int i = 0; i < kEditCount; ++i) {
        if (!m_window.AddControl(kEditNames[i], kControlEdit, m_edits[i]))
            return false;
        m_edits[i]->SetFont(font);
        m_edits[i]->SetColors(kEditColors[0], kEditColors[1], kEditColors[2], kEditColors[3], kEditColors[4],
                              kEditColors[5], kEditColors[6], kEditColors[7], kEditColors[8], kEditColors[9]);
    }
    return true;
}

bool ParamControls::CreateSliders(uint8_t backdropOpacity)
{
    for (int i = 0; i < kSliderCount; ++i)
        if (!m_window.AddControl(kSliderNames[i], kControlSlider, m_sliders[i]))
            return false;
    // Radius and fold angle share one place: a disabled one is not drawn.
    for (SliderSlot slot : {kSliderRadius, kSliderFoldAngle, kSliderTorsion, kSliderObliquity})
        m_sliders[slot]->SetDisabledOpacity(0);
    m_sliders[kSliderFoldAngle]->Enable(false);
    Slider* backdrop = m_sliders[kSliderBDOpacity].Get();
    backdrop->SetDisabledOpacity(0);
    backdrop->Enable(false);
    backdrop->SetValue(backdropOpacity, false);
    // The numeric input modes of the boxes and the dial's wrap come with the rows.
    for (int row = 0; row < kRowCount; ++row)
        m_rows[row].Attach(m_edits[kRows[row].edit].Get(), m_sliders[kRows[row].slider].Get(), kRows[row].options);
    return true;
}

int ParamControls::RowOfSlider(int32_t id) const
{
    const int slot = FindControlRef(m_sliders, id);
    for (int row = 0; row < kRowCount; ++row)
        if (kRows[row].slider == slot)
            return row;
    return -1;
}

// The row whose box this is; a shared box belongs to the row of the mode.
int ParamControls::RowOfEdit(int32_t id, uint8_t curlMode) const
{
    const int slot = FindControlRef(m_edits, id);
    for (int row = 0; row < kRowCount; ++row)
        if (kRows[row].edit == slot && (kRows[row].mode == kAnyMode || kRows[row].mode == curlMode))
            return row;
    return -1;
}

ParamControls::Change ParamControls::OnSliderMoved(int32_t id, int32_t value)
{
    const int row = RowOfSlider(id);
    if (row < 0 || m_rows[row].GetEdit() == nullptr)
        return {};
    return {row, m_rows[row].OnSliderMoved(value)};
}

ParamControls::Change ParamControls::OnTextChanged(int32_t id, const char* text, uint8_t curlMode)
{
    const int row = RowOfEdit(id, curlMode);
    if (row < 0 || m_rows[row].GetEdit() == nullptr)
        return {};
    return {row, m_rows[row].OnTextChanged(text)};
}

ParamControls::Change ParamControls::Commit(int32_t id, uint8_t curlMode)
{
    const int row = RowOfEdit(id, curlMode);
    double value = 0.0;
    if (row < 0 || !m_rows[row].Commit(value))
        return {};
    return {row, value};
}

void ParamControls::Show(Row row, double value)
{
    m_rows[row].ShowValue(value, true);
}

void ParamControls::ShowMode(bool curl)
{
    m_sliders[kSliderFoldAngle]->Enable(!curl);
    m_sliders[kSliderRadius]->Enable(curl);
    m_sliders[kSliderTorsion]->Enable(curl);
    m_sliders[kSliderObliquity]->Enable(curl);
    m_edits[kEditTorsion]->Enable(curl);
    m_edits[kEditObliquity]->Enable(curl);
    // A disabled slider of these four is not drawn; it must not take the
    // pointer either, above all the radius lying over the fold angle.
    m_window.SetControlHidden(curl, m_sliders[kSliderFoldAngle].Id());
    m_window.SetControlHidden(!curl, m_sliders[kSliderRadius].Id());
    m_window.SetControlHidden(!curl, m_sliders[kSliderTorsion].Id());
    m_window.SetControlHidden(!curl, m_sliders[kSliderObliquity].Id());
}

void ParamControls::ShowBackdropOpacity(uint8_t value)
{
    m_sliders[kSliderBDOpacity]->SetValue(value, false);
}

void ParamControls::EnableBackdropOpacity(bool enable)
{
    m_sliders[kSliderBDOpacity]->Enable(enable);
}
