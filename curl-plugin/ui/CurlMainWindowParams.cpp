// The main window's parameter controls: each parameter shown as a slider and
// an edit box kept in step with each other and with the parameter block.
#include <cmath>

#include "curl-plugin/CurlPlugin.h"
#include "curl-plugin/ui/CurlMainWindow.h"
#include "curl-plugin/ui/ParamRanges.h"
#include "curl-plugin/ui/ParamValueText.h"
#include "framework/controls/Edit.h"
#include "framework/controls/Slider.h"

namespace {

using Text = ParamValueText;
using namespace ParamRanges;

// Slider values of the half-step parameters (Level, Torsion) are twice the value.
int32_t HalfStepSliderValue(double value)
{
    return static_cast<int32_t>(2.0 * value);
}

} // namespace

void CurlMainWindow::WriteEditInt(EditSlot slot, int32_t value, bool notify)
{
    char text[Text::kTextSize];
    Text::FormatInt(value, text);
    if (Edit* edit = EditAt(slot))
        edit->SetText(text, notify);
}

void CurlMainWindow::WriteEditOneDecimal(EditSlot slot, double value, bool notify)
{
    char text[Text::kTextSize];
    Text::FormatOneDecimal(value, text);
    if (Edit* edit = EditAt(slot))
        edit->SetText(text, notify);
}

String CurlMainWindow::EditText(EditSlot slot) const
{
    const Edit* edit = EditAt(slot);
    return edit != nullptr ? edit->GetText() : String();
}

void CurlMainWindow::SetSliderValue(SliderSlot slot, int32_t value)
{
    if (Slider* slider = SliderAt(slot))
        slider->SetValue(value, false);
}

// A slider renders when the thumb was let go, or on every move with the
// real-time preview on; typing renders only with the real-time preview on;
// a committed value always renders.
void CurlMainWindow::RenderAfterSlider(bool interim)
{
    if (m_ready != 0 && (m_autoPreview != 0 || !interim))
        RenderPreview(true, true);
}

void CurlMainWindow::RenderAfterTyping()
{
    if (m_ready != 0 && m_autoPreview != 0)
        RenderPreview(true, true);
}

void CurlMainWindow::RenderAfterCommit()
{
    if (m_ready != 0)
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

void CurlMainWindow::SetAngle(float angle, bool interim)
{
    CurlParams& p = Params();
    p.angle = angle;
    const PreviewThumbnails::Rect& thumb = m_thumbnails.GetRect();
    DrawLevelPreview(p.angle, p.level / 100.0, thumb.Width(), thumb.Height(), true);
    // The radius in pixels is what the user chose; its percentage follows the
    // angle. The stored pixels, not the slider's nearest point, so that a
    // typed radius keeps its value.
    p.radius = static_cast<float>(RadiusToPercent(p.radiusSlider));
    RenderAfterSlider(interim);
}

void CurlMainWindow::SetLevel(float level, bool interim)
{
    CurlParams& p = Params();
    p.level = level;
    const PreviewThumbnails::Rect& thumb = m_thumbnails.GetRect();
    DrawLevelPreview(p.angle, p.level / 100.0, thumb.Width(), thumb.Height(), true);
    RenderAfterSlider(interim);
}

void CurlMainWindow::SetRadius(int32_t pixels, bool interim)
{
    StoreRadius(pixels);
    RenderAfterSlider(interim);
}

void CurlMainWindow::SetBackdropOpacity(uint32_t value, bool /*interim*/)
{
    m_backdropOpacity = static_cast<uint8_t>(value < 100 ? value : 100);
    m_backdrop.SetLastSwitch(PreviewBackdrop::kActiveLayer, m_activeLayerBackdrop != 0 ? 0 : 1);
    m_backdrop.SetLastSwitch(PreviewBackdrop::kDocumentLayer, m_documentLayerBackdrop != 0 ? 0 : 1);
    ComposeBackdrop(true);
}

// Angle.

void CurlMainWindow::OnAngleSlider(int32_t value, bool interim)
{
    WriteEditInt(kEditAngle, value, false);
    SetAngle(static_cast<float>(value), interim);
}

void CurlMainWindow::OnAngleEditChanged(const char* text)
{
    const int32_t value = Text::ClampInt(Text::ParseInt(text), 0, kAngleMax);
    SetSliderValue(kSliderAngle, value);
    SetAngle(static_cast<float>(value), true);
}

void CurlMainWindow::CommitAngleEdit()
{
    const int32_t value = Text::ClampInt(Text::ParseInt(EditText(kEditAngle).CStr()), 0, kAngleMax);
    WriteEditInt(kEditAngle, value, true);
    SetAngle(static_cast<float>(value), false);
}

// Level.

void CurlMainWindow::OnLevelSlider(int32_t value, bool interim)
{
    const double level = value * 0.5;
    WriteEditOneDecimal(kEditLevel, level, false);
    SetLevel(static_cast<float>(level), interim);
}

void CurlMainWindow::OnLevelEditChanged(const char* text)
{
    const double level = Text::ClampFloat(Text::ParseFloat(text), 0, kPercentMax);
    SetSliderValue(kSliderLevel, HalfStepSliderValue(level));
    SetLevel(static_cast<float>(level), true);
}

void CurlMainWindow::CommitLevelEdit()
{
    const double level = Text::ClampFloat(Text::ParseFloat(EditText(kEditLevel).CStr()), 0, kPercentMax);
    WriteEditOneDecimal(kEditLevel, level, true);
    // What the box now shows, one decimal.
    SetLevel(static_cast<float>(Text::ParseFloat(EditText(kEditLevel).CStr())), false);
}

// Radius in curl mode, fold angle in fold mode: one edit box for both.

void CurlMainWindow::OnRadiusSlider(int32_t value, bool interim)
{
    WriteEditInt(kEditRadAngle, value, false);
    SetRadius(value, interim);
}

void CurlMainWindow::OnFoldAngleSlider(int32_t value, bool interim)
{
    WriteEditInt(kEditRadAngle, value, false);
    Params().foldAngle = static_cast<float>(value);
    RenderAfterSlider(interim);
}

void CurlMainWindow::OnRadAngleEditChanged(const char* text)
{
    CurlParams& p = Params();
    if (p.curlMode == kCurlModeCurl) {
        const int32_t pixels = Text::ClampInt(Text::ParseInt(text), kRadiusMin, kRadiusMax);
        SetSliderValue(kSliderRadius, pixels);
        StoreRadius(pixels);
    } else {
        const int32_t degrees = Text::ClampInt(Text::ParseInt(text), 0, kFoldAngleMax);
        SetSliderValue(kSliderFoldAngle, degrees);
        p.foldAngle = static_cast<float>(degrees);
    }
    RenderAfterTyping();
}

void CurlMainWindow::CommitRadAngleEdit()
{
    CurlParams& p = Params();
    const int32_t typed = Text::ParseInt(EditText(kEditRadAngle).CStr());
    if (p.curlMode == kCurlModeCurl) {
        const int32_t pixels = Text::ClampInt(typed, kRadiusMin, kRadiusMax);
        WriteEditInt(kEditRadAngle, pixels, true);
        StoreRadius(pixels);
    } else {
        const int32_t degrees = Text::ClampInt(typed, 0, kFoldAngleMax);
        WriteEditInt(kEditRadAngle, degrees, true);
        p.foldAngle = static_cast<float>(degrees);
    }
    RenderAfterCommit();
}

// Obliquity: the slider runs 0..200 for -100..100.

void CurlMainWindow::OnObliquitySlider(int32_t value, bool interim)
{
    WriteEditInt(kEditObliquity, value - 100, false);
    Params().obliquity = static_cast<float>(value - 100);
    RenderAfterSlider(interim);
}

void CurlMainWindow::OnObliquityEditChanged(const char* text)
{
    const int32_t value = Text::ClampInt(Text::ParseInt(text), kObliquityMin, kObliquityMax);
    SetSliderValue(kSliderObliquity, value + 100);
    Params().obliquity = static_cast<float>(value);
    RenderAfterTyping();
}

void CurlMainWindow::CommitObliquityEdit()
{
    const int32_t value =
        Text::ClampInt(Text::ParseInt(EditText(kEditObliquity).CStr()), kObliquityMin, kObliquityMax);
    WriteEditInt(kEditObliquity, value, true);
    Params().obliquity = static_cast<float>(value);
    RenderAfterCommit();
}

// Torsion: half steps like Level.

void CurlMainWindow::OnTorsionSlider(int32_t value, bool interim)
{
    const double torsion = value * 0.5;
    WriteEditOneDecimal(kEditTorsion, torsion, false);
    Params().torsion = static_cast<float>(torsion);
    RenderAfterSlider(interim);
}

void CurlMainWindow::OnTorsionEditChanged(const char* text)
{
    const double torsion = Text::ClampFloat(Text::ParseFloat(text), 0, kPercentMax);
    SetSliderValue(kSliderTorsion, HalfStepSliderValue(torsion));
    Params().torsion = static_cast<float>(torsion);
    RenderAfterTyping();
}

void CurlMainWindow::CommitTorsionEdit()
{
    const double torsion = Text::ClampFloat(Text::ParseFloat(EditText(kEditTorsion).CStr()), 0, kPercentMax);
    WriteEditOneDecimal(kEditTorsion, torsion, true);
    Params().torsion = static_cast<float>(Text::ParseFloat(EditText(kEditTorsion).CStr()));
    RenderAfterCommit();
}

// Shading.

void CurlMainWindow::OnShadingSlider(int32_t value, bool interim)
{
    WriteEditInt(kEditShading, value, false);
    Params().shading = static_cast<float>(value);
    RenderAfterSlider(interim);
}

void CurlMainWindow::OnShadingEditChanged(const char* text)
{
    const int32_t value = Text::ClampInt(Text::ParseInt(text), 0, kPercentMax);
    SetSliderValue(kSliderShading, value);
    Params().shading = static_cast<float>(value);
    RenderAfterTyping();
}

void CurlMainWindow::CommitShadingEdit()
{
    const int32_t value = Text::ClampInt(Text::ParseInt(EditText(kEditShading).CStr()), 0, kPercentMax);
    WriteEditInt(kEditShading, value, true);
    Params().shading = static_cast<float>(value);
    RenderAfterCommit();
}

// Opacity of the sheet and of the paper: both change the side images.

void CurlMainWindow::OnOpacitySlider(int32_t value, bool interim)
{
    WriteEditInt(kEditOpacity, value, false);
    Params().opacity = static_cast<uint8_t>(Text::ClampInt(value, 0, kPercentMax));
    RebuildContentWhenReady();
    RenderAfterSlider(interim);
}

void CurlMainWindow::OnOpacityEditChanged(const char* text)
{
    const int32_t value = Text::ClampInt(Text::ParseInt(text), 0, kPercentMax);
    SetSliderValue(kSliderOpacity, value);
    Params().opacity = static_cast<uint8_t>(value);
    RebuildContentWhenReady();
    RenderAfterTyping();
}

void CurlMainWindow::CommitOpacityEdit()
{
    const int32_t value = Text::ClampInt(Text::ParseInt(EditText(kEditOpacity).CStr()), 0, kPercentMax);
    WriteEditInt(kEditOpacity, value, true);
    Params().opacity = static_cast<uint8_t>(value);
    RebuildContentWhenReady();
    RenderAfterCommit();
}

void CurlMainWindow::OnCOpacitySlider(int32_t value, bool interim)
{
    WriteEditInt(kEditCOpacity, value, false);
    Params().cOpacity = static_cast<uint8_t>(Text::ClampInt(value, 0, kPercentMax));
    RebuildContentWhenReady();
    RenderAfterSlider(interim);
}

void CurlMainWindow::OnCOpacityEditChanged(const char* text)
{
    const int32_t value = Text::ClampInt(Text::ParseInt(text), 0, kPercentMax);
    SetSliderValue(kSliderCOpacity, value);
    Params().cOpacity = static_cast<uint8_t>(value);
    RebuildContentWhenReady();
    RenderAfterTyping();
}

void CurlMainWindow::CommitCOpacityEdit()
{
    const int32_t value = Text::ClampInt(Text::ParseInt(EditText(kEditCOpacity).CStr()), 0, kPercentMax);
    WriteEditInt(kEditCOpacity, value, true);
    Params().cOpacity = static_cast<uint8_t>(value);
    RebuildContentWhenReady();
    RenderAfterCommit();
}

// Dispatch from the notifications.

bool CurlMainWindow::OnSliderNotify(int32_t id, int32_t value, bool interim)
{
    switch (FindSlot(m_sliderIds, kSliderCount, id)) {
    case kSliderAngle: OnAngleSlider(value, interim); break;
    case kSliderLevel: OnLevelSlider(value, interim); break;
    case kSliderFoldAngle: OnFoldAngleSlider(value, interim); break;
    case kSliderRadius: OnRadiusSlider(value, interim); break;
    case kSliderObliquity: OnObliquitySlider(value, interim); break;
    case kSliderTorsion: OnTorsionSlider(value, interim); break;
    case kSliderShading: OnShadingSlider(value, interim); break;
    case kSliderOpacity: OnOpacitySlider(value, interim); break;
    case kSliderCOpacity: OnCOpacitySlider(value, interim); break;
    case kSliderBDOpacity: SetBackdropOpacity(static_cast<uint32_t>(value), interim); break;
    default: break;
    }
    return true;
}

bool CurlMainWindow::OnEditNotify(int32_t id, const char* text)
{
    switch (FindSlot(m_editIds, kEditCount, id)) {
    case kEditOpacity: OnOpacityEditChanged(text); break;
    case kEditCOpacity: OnCOpacityEditChanged(text); break;
    case kEditShading: OnShadingEditChanged(text); break;
    case kEditTorsion: OnTorsionEditChanged(text); break;
    case kEditObliquity: OnObliquityEditChanged(text); break;
    case kEditRadAngle: OnRadAngleEditChanged(text); break;
    case kEditLevel: OnLevelEditChanged(text); break;
    case kEditAngle: OnAngleEditChanged(text); break;
    default: break;
    }
    return true;
}

void CurlMainWindow::CommitEdit(int32_t id)
{
    switch (FindSlot(m_editIds, kEditCount, id)) {
    case kEditOpacity: CommitOpacityEdit(); break;
    case kEditCOpacity: CommitCOpacityEdit(); break;
    case kEditShading: CommitShadingEdit(); break;
    case kEditTorsion: CommitTorsionEdit(); break;
    case kEditObliquity: CommitObliquityEdit(); break;
    case kEditRadAngle: CommitRadAngleEdit(); break;
    case kEditLevel: CommitLevelEdit(); break;
    case kEditAngle: CommitAngleEdit(); break;
    default: break;
    }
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
    const int32_t value = curl ? Text::ClampInt(p.radiusSlider, kRadiusMin, kRadiusMax)
                               : Text::TruncClamp(p.foldAngle, 0, kFoldAngleMax);
    WriteEditInt(kEditRadAngle, value, true);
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
    SetControlHidden(curl, m_sliderIds[kSliderFoldAngle]);
    SetControlHidden(!curl, m_sliderIds[kSliderRadius]);
    SetControlHidden(!curl, m_sliderIds[kSliderTorsion]);
    SetControlHidden(!curl, m_sliderIds[kSliderObliquity]);
}

bool CurlMainWindow::RefreshControls()
{
    const CurlParams& p = Params();
    WriteEditInt(kEditAngle, Text::TruncClamp(p.angle, 0, kAngleMax), true);
    WriteEditInt(kEditCOpacity, p.cOpacity, true);
    WriteEditOneDecimal(kEditLevel, Text::ClampFloat(p.level, 0, kPercentMax), true);
    WriteEditInt(kEditShading, Text::TruncClamp(p.shading, 0, kPercentMax), true);
    if (p.curlMode == kCurlModeCurl) {
        WriteEditInt(kEditRadAngle, p.radiusSlider, true);
        RadioAt(kRadioCurl)->SetCheck(1, true);
    } else {
        WriteEditInt(kEditRadAngle, Text::TruncClamp(p.foldAngle, 0, kFoldAngleMax), true);
        RadioAt(kRadioFold)->SetCheck(1, true);
    }
    WriteEditInt(kEditObliquity, Text::TruncClamp(p.obliquity, kObliquityMin, kObliquityMax), true);
    WriteEditInt(kEditOpacity, p.opacity, true);
    WriteEditOneDecimal(kEditTorsion, Text::ClampFloat(p.torsion, 0, kPercentMax), true);
    RadioAt(p.upward != 0 ? kRadioUp : kRadioDown)->SetCheck(1, true);
    SliderAt(kSliderBDOpacity)->SetValue(m_backdropOpacity, false);
    UpdateQualityLabel();
    return true;
}
