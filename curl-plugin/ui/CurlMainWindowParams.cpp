// The main window's parameter setters and the handlers of its parameter
// controls (ParamControls): what each change stores and when it renders.
#include <cmath>

#include "curl-plugin/filter/CurlPlugin.h"
#include "curl-plugin/ui/CurlMainWindow.h"
#include "curl-plugin/ui/ParamRanges.h"
#include "framework/base/Arith.h"
#include "framework/controls/RadioButton.h"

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

// The level preview and the radius follow whether or not the window is ready.
void CurlMainWindow::SetAngle(float angle, bool interim)
{
    CurlParams& p = Params();
    p.angle = angle;
    const PixelRect& thumb = m_thumbnails.GetLayoutRect();
    DrawLevelPreview(p.angle, p.level / 100.0, thumb.Width(), thumb.Height(), true);
    // The radius in pixels is what the user chose; its percentage follows the
    // angle. The stored pixels, not the slider's nearest point, so that a
    // typed radius keeps its value.
    p.radius = static_cast<float>(RadiusToPercent(p.radiusSlider));
    RenderAfterChange(interim);
}

void CurlMainWindow::SetLevel(float level, bool interim)
{
    CurlParams& p = Params();
    p.level = level;
    const PixelRect& thumb = m_thumbnails.GetLayoutRect();
    DrawLevelPreview(p.angle, p.level / 100.0, thumb.Width(), thumb.Height(), true);
    RenderAfterChange(interim);
}

void CurlMainWindow::SetRadius(int32_t pixels, bool interim)
{
    CurlParams& p = Params();
    p.radiusSlider = pixels;
    p.radius = static_cast<float>(RadiusToPercent(pixels));
    RenderAfterChange(interim);
}

// Angle, level and radius go through their setters; the other rows are
// stored here and render by the same rule.
void CurlMainWindow::ApplyParam(const ParamControls::Change& change, bool interim)
{
    CurlParams& p = Params();
    const float value = static_cast<float>(change.value);
    switch (change.row) {
    case ParamControls::kRowAngle: SetAngle(value, interim); return;
    case ParamControls::kRowLevel: SetLevel(value, interim); return;
    case ParamControls::kRowRadius: SetRadius(TruncToInt(change.value), interim); return;
    case ParamControls::kRowFoldAngle: p.foldAngle = value; break;
    case ParamControls::kRowObliquity: p.obliquity = value; break;
    case ParamControls::kRowTorsion: p.torsion = value; break;
    case ParamControls::kRowShading: p.shading = value; break;
    case ParamControls::kRowOpacity:
        p.opacity = static_cast<uint8_t>(ParamRanges::kPercent.TruncClamp(change.value));
        RebuildContentWhenReady();
        break;
    case ParamControls::kRowCOpacity:
        p.cOpacity = static_cast<uint8_t>(ParamRanges::kPercent.TruncClamp(change.value));
        RebuildContentWhenReady();
        break;
    default: return;
    }
    RenderAfterChange(interim);
}

void CurlMainWindow::OnSliderNotify(int32_t id, int32_t value, bool interim)
{
    if (m_params.IsBackdropSlider(id))
        SetBackdropOpacity(static_cast<uint32_t>(value), interim);
    else
        ApplyParam(m_params.OnSliderMoved(id, value), interim);
}

void CurlMainWindow::OnEditNotify(int32_t id, const char* text)
{
    ApplyParam(m_params.OnTextChanged(id, text, Params().curlMode), true);
}

void CurlMainWindow::CommitEdit(int32_t id)
{
    ApplyParam(m_params.Commit(id, Params().curlMode), false);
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
    m_params.ShowMode(curl);
    if (curl)
        m_params.Show(ParamControls::kRowRadius, p.radiusSlider);
    else
        m_params.Show(ParamControls::kRowFoldAngle, p.foldAngle);
    if (m_ready != 0)
        RenderPreview(true, true);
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
    m_params.Show(ParamControls::kRowAngle, DialAngle(p.angle));
    m_params.Show(ParamControls::kRowCOpacity, p.cOpacity);
    m_params.Show(ParamControls::kRowLevel, p.level);
    m_params.Show(ParamControls::kRowShading, p.shading);
    if (p.curlMode == kCurlModeCurl) {
        m_params.Show(ParamControls::kRowRadius, p.radiusSlider);
        RadioAt(kRadioCurl)->SetCheck(1, true);
    } else {
        m_params.Show(ParamControls::kRowFoldAngle, p.foldAngle);
        RadioAt(kRadioFold)->SetCheck(1, true);
    }
    m_params.Show(ParamControls::kRowObliquity, p.obliquity);
    m_params.Show(ParamControls::kRowOpacity, p.opacity);
    m_params.Show(ParamControls::kRowTorsion, p.torsion);
    RadioAt(p.upward != 0 ? kRadioUp : kRadioDown)->SetCheck(1, true);
    m_params.ShowBackdropOpacity(m_options.backdropOpacity);
    UpdateQualityLabel();
    return true;
}
