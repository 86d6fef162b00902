// The main window's parameter controls: each parameter shown as a slider and
// an edit box kept in step with each other and with the parameter block. A
// table of rows says how each pair maps; one binding per row does the rest.
#include <cmath>

#include "curl-plugin/CurlPlugin.h"
#include "curl-plugin/ui/CurlMainWindow.h"
#include "curl-plugin/ui/ParamRanges.h"
#include "framework/base/Arith.h"
#include "framework/controls/Edit.h"
#include "framework/controls/RadioButton.h"
#include "framework/controls/Slider.h"

namespace {

using namespace ParamRanges;
using Binding = SliderEditBinding;

// The mode a row's box serves when two rows share it.
constexpr int8_t kAnyMode = -1;

struct RowDesc {
    CurlMainWindow::SliderSlot slider;
    CurlMainWindow::EditSlot edit;
    int8_t mode;
    Binding::Options options;
};

// Level and Torsion move in half steps on sliders of twice the value;
// Obliquity's slider runs 0..200 for -100..100; the angle dial wraps.
constexpr RowDesc kRows[CurlMainWindow::kRowCount] = {
    {CurlMainWindow::kSliderAngle, CurlMainWindow::kEditAngle, kAnyMode, {.range = kAngle, .closed = true}},
    {CurlMainWindow::kSliderLevel,
     CurlMainWindow::kEditLevel,
     kAnyMode,
     {.range = kPercent, .scale = 0.5, .decimals = 1}},
    {CurlMainWindow::kSliderRadius, CurlMainWindow::kEditRadAngle, kCurlModeCurl, {.range = kRadius}},
    {CurlMainWindow::kSliderFoldAngle, CurlMainWindow::kEditRadAngle, kCurlModeFold, {.range = kFoldAngle}},
    {CurlMainWindow::kSliderObliquity,
     CurlMainWindow::kEditObliquity,
     kAnyMode,
     {.range = kObliquity, .offset = -100, .negatives = true}},
    {CurlMainWindow::kSliderTorsion,
     CurlMainWindow::kEditTorsion,
     kAnyMode,
     {.range = kPercent, .scale = 0.5, .decimals = 1}},
    {CurlMainWindow::kSliderShading, CurlMainWindow::kEditShading, kAnyMode, {.range = kPercent}},
    {CurlMainWindow::kSliderOpacity, CurlMainWindow::kEditOpacity, kAnyMode, {.range = kPercent}},
    {CurlMainWindow::kSliderCOpacity, CurlMainWindow::kEditCOpacity, kAnyMode, {.range = kPercent}},
};

}  // namespace

void CurlMainWindow::BindParamRows()
{
    for (int row = 0; row < kRowCount; ++row)
        m_rows[row].Attach(EditAt(kRows[row].edit), SliderAt(kRows[row].slider), kRows[row].options);
}

int CurlMainWindow::RowOfSlider(int slot) const
{
    for (int row = 0; row < kRowCount; ++row)
        if (kRows[row].slider == slot)
            return row;
    return -1;
}

// The row whose box this is; a shared box belongs to the row of the mode.
int CurlMainWindow::RowOfEdit(int slot) const
{
    for (int row = 0; row < kRowCount; ++row)
        if (kRows[row].edit == slot && (kRows[row].mode == kAnyMode || kRows[row].mode == Params().curlMode))
            return row;
    return -1;
}

// A slider renders when the thumb was let go, or on every move with the
// real-time preview on; typing (interim) renders only with the real-time
// preview on; a committed value always renders.
void CurlMainWindow::RenderAfterChange(bool interim)
{
    if (m_ready != 0 && (m_options.autoPreview != 0 || !interim))
        RenderPreview(true, true);
}

// The opacities change the side images; while the controls are being
// refreshed the content is rebuilt once the refresh is over.
void CurlMainWindow::RebuildContentWhenReady()
{
    if (m_ready != 0)
        BuildPreviewContent();
}

double CurlMainWindow::RadiusToPercent(double pixels) const
{
    if (m_plugin == nullptr)
        return 50.0;
    const CurlParams& p = Params();
    return CurlParams::RadiusToPercent(static_cast<int32_t>(pixels), p.angle, m_plugin->GetPageWidth(),
                                       m_plugin->GetPageHeight());
}

void CurlMainWindow::StoreRadius(int32_t pixels)
{
    CurlParams& p = Params();
    p.radiusSlider = pixels;
    p.radius = static_cast<float>(RadiusToPercent(pixels));
}

void CurlMainWindow::StoreAngle(float angle)
{
    CurlParams& p = Params();
    p.angle = angle;
    const PreviewThumbnails::Rect& thumb = m_thumbnails.GetRect();
    DrawLevelPreview(p.angle, p.level / 100.0, thumb.Width(), thumb.Height(), true);
    // The radius in pixels is what the user chose; its percentage follows the
    // angle. The stored pixels, not the slider's nearest point, so that a
    // typed radius keeps its value.
    p.radius = static_cast<float>(RadiusToPercent(p.radiusSlider));
}

void CurlMainWindow::StoreLevel(float level)
{
    CurlParams& p = Params();
    p.level = level;
    const PreviewThumbnails::Rect& thumb = m_thumbnails.GetRect();
    DrawLevelPreview(p.angle, p.level / 100.0, thumb.Width(), thumb.Height(), true);
}

void CurlMainWindow::SetAngle(float angle, bool interim)
{
    StoreAngle(angle);
    RenderAfterChange(interim);
}

void CurlMainWindow::SetLevel(float level, bool interim)
{
    StoreLevel(level);
    RenderAfterChange(interim);
}

void CurlMainWindow::SetRadius(int32_t pixels, bool interim)
{
    StoreRadius(pixels);
    RenderAfterChange(interim);
}

void CurlMainWindow::SetBackdropOpacity(uint32_t value, bool /*interim*/)
{
    m_options.SetBackdropOpacity(value);
    m_backdrop.SetLastSwitch(PreviewBackdrop::kActiveLayer, m_options.activeLayerBackdrop != 0 ? 0 : 1);
    m_backdrop.SetLastSwitch(PreviewBackdrop::kDocumentLayer, m_options.documentLayerBackdrop != 0 ? 0 : 1);
    ComposeBackdrop(true);
}

void CurlMainWindow::StoreParam(int row, double value)
{
    CurlParams& p = Params();
    switch (row) {
    case kRowAngle: StoreAngle(static_cast<float>(value)); break;
    case kRowLevel: StoreLevel(static_cast<float>(value)); break;
    case kRowRadius: StoreRadius(TruncToInt(value)); break;
    case kRowFoldAngle: p.foldAngle = static_cast<float>(value); break;
    case kRowObliquity: p.obliquity = static_cast<float>(value); break;
    case kRowTorsion: p.torsion = static_cast<float>(value); break;
    case kRowShading: p.shading = static_cast<float>(value); break;
    case kRowOpacity:
        p.opacity = static_cast<uint8_t>(kPercent.TruncClamp(value));
        RebuildContentWhenReady();
        break;
    case kRowCOpacity:
        p.cOpacity = static_cast<uint8_t>(kPercent.TruncClamp(value));
        RebuildContentWhenReady();
        break;
    default: break;
    }
}

void CurlMainWindow::ShowParam(ParamRow row, double value)
{
    m_rows[row].ShowValue(value, true);
}

// Dispatch from the notifications. Notifications sent while the controls are
// being created find no row yet.

bool CurlMainWindow::OnSliderNotify(int32_t id, int32_t value, bool interim)
{
    const int slot = FindControlRef(m_sliders, id);
    if (slot == kSliderBDOpacity) {
        SetBackdropOpacity(static_cast<uint32_t>(value), interim);
        return true;
    }
    const int row = RowOfSlider(slot);
    if (row < 0 || m_rows[row].GetEdit() == nullptr)
        return true;
    StoreParam(row, m_rows[row].OnSliderMoved(value));
    RenderAfterChange(interim);
    return true;
}

bool CurlMainWindow::OnEditNotify(int32_t id, const char* text)
{
    const int row = RowOfEdit(FindControlRef(m_edits, id));
    if (row < 0 || m_rows[row].GetEdit() == nullptr)
        return true;
    StoreParam(row, m_rows[row].OnTextChanged(text));
    RenderAfterChange(true);
    return true;
}

void CurlMainWindow::CommitEdit(int32_t id)
{
    const int row = RowOfEdit(FindControlRef(m_edits, id));
    double value = 0.0;
    if (row < 0 || !m_rows[row].Commit(value))
        return;
    StoreParam(row, value);
    RenderAfterChange(false);
}

// The mode's radio buttons: the radius controls in curl mode, the fold angle
// in fold mode, and torsion and obliquity only where they apply.
void CurlMainWindow::ApplyCurlMode()
{
    CurlParams& p = Params();
    if (RadioAt(kRadioCurl)->GetCheck() != 0)
        p.curlMode = kCurlModeCurl;
    if (RadioAt(kRadioFold)->GetCheck() != 0)
        p.curlMode = kCurlModeFold;
    const bool curl = p.curlMode == kCurlModeCurl;
    ShowModeControls(curl);
    if (curl)
        ShowParam(kRowRadius, p.radiusSlider);
    else
        ShowParam(kRowFoldAngle, p.foldAngle);
    if (m_ready != 0)
        RenderPreview(true, true);
}

void CurlMainWindow::ShowModeControls(bool curl)
{
    SliderAt(kSliderFoldAngle)->Enable(!curl);
    SliderAt(kSliderRadius)->Enable(curl);
    SliderAt(kSliderTorsion)->Enable(curl);
    SliderAt(kSliderObliquity)->Enable(curl);
    EditAt(kEditTorsion)->Enable(curl);
    EditAt(kEditObliquity)->Enable(curl);
    // A disabled slider of these four is not drawn; it must not take the
    // pointer either, above all the radius lying over the fold angle.
    SetControlHidden(curl, m_sliders[kSliderFoldAngle].Id());
    SetControlHidden(!curl, m_sliders[kSliderRadius].Id());
    SetControlHidden(!curl, m_sliders[kSliderTorsion].Id());
    SetControlHidden(!curl, m_sliders[kSliderObliquity].Id());
}

namespace {

// The dial shows a direction; the geometry wraps any angle the same way.
double DialAngle(float angle)
{
    const double turned = std::fmod(static_cast<double>(angle), 360.0);
    return turned < 0.0 ? turned + 360.0 : turned;
}

}  // namespace

// The edit-changed handlers store what they read back, so a refresh brings
// every parameter to its box's precision and range; the angle is first
// wrapped as the geometry wraps it, so that 400 shows and stays as 40.
bool CurlMainWindow::RefreshControls()
{
    const CurlParams& p = Params();
    ShowParam(kRowAngle, DialAngle(p.angle));
    ShowParam(kRowCOpacity, p.cOpacity);
    ShowParam(kRowLevel, p.level);
    ShowParam(kRowShading, p.shading);
    if (p.curlMode == kCurlModeCurl) {
        ShowParam(kRowRadius, p.radiusSlider);
        RadioAt(kRadioCurl)->SetCheck(1, true);
    } else {
        ShowParam(kRowFoldAngle, p.foldAngle);
        RadioAt(kRadioFold)->SetCheck(1, true);
    }
    ShowParam(kRowObliquity, p.obliquity);
    ShowParam(kRowOpacity, p.opacity);
    ShowParam(kRowTorsion, p.torsion);
    RadioAt(p.upward != 0 ? kRadioUp : kRadioDown)->SetCheck(1, true);
    SliderAt(kSliderBDOpacity)->SetValue(m_options.backdropOpacity, false);
    UpdateQualityLabel();
    return true;
}
