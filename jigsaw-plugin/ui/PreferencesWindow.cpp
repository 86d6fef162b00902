/*
 * Edits a private copy of the preferences, m_values, and hands it back to the caller if the window
 * ends with 1. OnCreate reads the boxes from the skin, then builds controls and sprites from that
 * copy, so SetValues has to come before the window runs. Afterwards edits go into m_values first:
 * radio, check box and field notifications arrive in OnControlNotify, swatch clicks in PickSwatch.
 * DrawPreviews and DrawSwatches repaint from m_values, so the picture follows the values and not
 * the controls.
 */
#include "jigsaw-plugin/ui/PreferencesWindow.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "framework/controls/Button.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/Edit.h"
#include "framework/controls/RadioButton.h"
#include "framework/controls/StaticText.h"
#include "framework/host/HostBridge.h"
#include "framework/windows/ControlCodes.h"
#include "jigsaw-plugin/engine/OpacityPercent.h"
#include "jigsaw-plugin/ui/ShapeNameDialog.h"

namespace {

// ClearFocusedControl clamps the field to this range when it is left; kMaxPercent is also what
// LeadingValue returns for an overlong number.
constexpr int32_t kMinPercent = 10;
constexpr int32_t kMaxPercent = 50;
// Decimal digits of a percent that the field can hold before the value is
// taken as "50 or more" anyway.
constexpr int kMaxDigits = 6;

// kPreferencesZoneNone matches the initial m_zone and is never computed for a point, so the first
// move off the controls counts as a change and shows a hint.
enum PreferencesZone : uint8_t {
    kPreferencesZoneNone = 0,
    kPreferencesZonePreview = 1,
    kPreferencesZoneSwatch = 2,
    kPreferencesZoneElsewhere = 3
};

// Indexed by Swatch, so the names have to stay in the order of that enum.
const char* const kSwatchRects[PreferencesWindow::kSwatchCount] = {"Pref_TCB1", "Pref_TCB2", "Pref_TSolid",
                                                                   "Pref_FCB1", "Pref_FCB2", "Pref_FSolid"};
// The compositor takes the swatches frame first.
const uint8_t kSwatchOrder[PreferencesWindow::kSwatchCount] = {PreferencesWindow::kFCB1,   PreferencesWindow::kFCB2,
                                                               PreferencesWindow::kFSolid, PreferencesWindow::kTCB1,
                                                               PreferencesWindow::kTCB2,   PreferencesWindow::kTSolid};

// The leading decimal value of a text; none counts as 0, and a run of
// digits too long to matter counts as the largest percent.
int32_t LeadingValue(const char* text)
{
    // Reads "25%" as 25, "abc" and null as 0, and "1234567" as 50, since its seventh digit passes
    // kMaxDigits. Six digits give at most 999999, which an int32_t holds.
    int32_t value = 0;
    int digits = 0;
    for (const char* p = text; p != nullptr && std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        if (++digits > kMaxDigits)
            return kMaxPercent;
        value = value * 10 + (*p - '0');
    }
    return value;
}

}  // namespace

bool PreferencesWindow::Run(SkinWindow* owner, HostBridge& bridge, JigsawPreferences& values)
{
    PreferencesWindow window;
    window.SetValues(&bridge, values);
    if (window.RunFromSkin(kSkinName, owner) != 1)
        return false;
    values = window.GetValues();
    return true;
}

bool PreferencesWindow::OnCreate(Compositor* /*compositor*/, uint16_t /*width*/, uint16_t /*height*/)
{
    PixelRect& p = m_previewBox;
    if (!GetSkinRect("Pref_Preview", p.left, p.top, p.right, p.bottom) || p.right <= p.left || p.bottom <= p.top)
        return false;
    for (uint8_t k = 0; k < kSwatchCount; ++k) {
        PixelRect& s = m_swatchBoxes[k];
        if (!GetSkinRect(kSwatchRects[k], s.left, s.top, s.right, s.bottom) || s.right <= s.left || s.bottom <= s.top)
            return false;
    }
    m_editFont = LoadFont("Edit Font");
    m_infoFont = LoadFont("Info Font");
    // The fonts come first because BuildControls sets them, and both builders must succeed before
    // DrawPreviews and StartStatus use the sprite and the status text.
    if (m_editFont < 0 || m_infoFont < 0 || !BuildControls() || !BuildSprites())
        return false;
    DrawPreviews();
    StartStatus(m_statusText.Get());
    return true;
}

bool PreferencesWindow::BuildControls()
{
    if (!AddControl("Pref_DisOpacity", kControlEdit, m_opacity))
        return false;
    m_opacity->SetFont(GetFont(m_editFont));
    m_opacity->SetInputMode(true, false, false, false, 0);
    const uint32_t* c = ShapeNameDialog::kEditColors;
    m_opacity->SetColors(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9]);
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(OpacityPercent::FromByte(m_values.delKnifeOpacity)));
    // Filled without a notification, so the stored opacity byte is not replaced by one converted
    // back from the whole percent shown here.
    m_opacity->SetText(text, false);

    const ControlEntry slots[] = {
        {"Pref_CloseX", kControlButton, m_close},
        {"Pref_Cancel", kControlButton, m_cancel},
        {"Pref_Ok", kControlButton, m_ok},
        {"Pref_Help", kControlButton, m_help},
        {"Pref_FCB", kControlRadioButton, m_fcb},
        {"Pref_FSolid", kControlRadioButton, m_fSolid},
        {"Pref_TCB", kControlRadioButton, m_tcb},
        {"Pref_TSolid", kControlRadioButton, m_tSolid},
        {"Pref_Status", kControlStaticText, m_statusText},
        {"Pref_FitOnLoad", kControlCheckBox, m_fit},
    };
    if (!AddControls(slots))
        return false;
    SetRole(m_ok, Role::kOk);
    SetRole(m_cancel, Role::kCancel);
    SetRole(m_close, Role::kClose);
    SetRole(m_help, Role::kHelp);
    (m_values.extAlphaSolid ? m_fSolid : m_fcb)->SetCheck(1, false);
    (m_values.alphaSolid ? m_tSolid : m_tcb)->SetCheck(1, false);
    m_fit->SetCheck(m_values.fitOnLoad ? 1 : 0, false);
    auto* status = m_statusText.Get();
    status->SetFont(GetFont(m_infoFont));
    status->SetText("", 2, -1, 11);
    return true;
}

bool PreferencesWindow::BuildSprites()
{
    const PixelRect& p = m_previewBox;
    if (!m_preview.CreateRect(p.left, p.top, p.right, p.bottom, kRgba))
        return false;
    m_preview.Fill(0, kAllPlanes);
    if (AddSprite(&m_preview) < 0)
        return false;
    for (uint8_t k : kSwatchOrder) {
        const PixelRect& s = m_swatchBoxes[k];
        if (!m_swatches[k].CreateRect(s.left, s.top, s.right, s.bottom, kRgba))
            return false;
        m_swatches[k].Fill(SwatchValue(k), kAllPlanes);
        if (AddSprite(&m_swatches[k]) < 0)
            return false;
    }
    return true;
}

// Gives a reference into m_values, so PickSwatch stores a new colour through the same mapping that
// the drawing reads. kFSolid falls under default.
uint32_t& PreferencesWindow::SwatchValue(uint8_t swatch)
{
    switch (swatch) {
    case kTCB1: return m_values.alphaColor1;
    case kTCB2: return m_values.alphaColor2;
    case kTSolid: return m_values.alphaColorSolid;
    case kFCB1: return m_values.extAlphaColor1;
    case kFCB2: return m_values.extAlphaColor2;
    default: return m_values.extAlphaColorSolid;
    }
}

void PreferencesWindow::DrawPreviews()
{
    const JigsawPreferences& v = m_values;
    // A solid style puts the same colour in both kinds of cell, so one FillChecker call serves the
    // solid and the checkered look.
    const uint32_t outer1 = v.extAlphaSolid ? v.extAlphaColorSolid : v.extAlphaColor1;
    const uint32_t outer2 = v.extAlphaSolid ? v.extAlphaColorSolid : v.extAlphaColor2;
    const uint32_t inner1 = v.alphaSolid ? v.alphaColorSolid : v.alphaColor1;
    const uint32_t inner2 = v.alphaSolid ? v.alphaColorSolid : v.alphaColor2;
    const int32_t width = m_preview.GetWidth();
    const int32_t height = m_preview.GetHeight();
    m_preview.FillChecker(kCheckerCell, kCheckerCell, outer1, outer2);
    // Drawn second, over the middle of the outer pattern, which stays visible as a frame of 22
    // pixels: in a 120 by 100 preview this runs from 22 to 98 across and 22 to 78 down.
    m_preview.FillChecker(kCheckerCell, kCheckerCell, inner1, inner2, kPreviewInset, kPreviewInset,
                          width - kPreviewInset, height - kPreviewInset);
    const PixelRect& p = m_previewBox;
    ComposeRect(p.left, p.top, p.right, p.bottom);
    PaintRect(p.left, p.top, p.right, p.bottom);
}

void PreferencesWindow::DrawSwatches()
{
    for (uint8_t k = 0; k < kSwatchCount; ++k)
        m_swatches[k].Fill(SwatchValue(k), kAllPlanes);
    const PixelRect& p = m_previewBox;
    ComposeRect(p.left, p.top, p.right, p.bottom);
    PaintRect(p.left, p.top, p.right, p.bottom);
    for (const PixelRect& s : m_swatchBoxes) {
        ComposeRect(s.left, s.top, s.right, s.bottom);
        PaintRect(s.left, s.top, s.right, s.bottom);
    }
}

void PreferencesWindow::PickSwatch(uint8_t swatch)
{
    uint32_t colour = SwatchValue(swatch);
    // Without a bridge, or when PickColor returns false, the values and radio buttons stay as they
    // are; the picker works on a local copy until then.
    if (m_bridge == nullptr || !m_bridge->PickColor(&colour))
        return;
    SwatchValue(swatch) = colour | 0xFF000000u;
    DrawSwatches();
    // Picking a colour also selects the style that uses it: kTSolid checks m_tSolid, kFCB2 checks
    // m_fcb, and kTCB1 or kTCB2 keep the initial m_tcb.
    RadioButton* radio = m_tcb.Get();
    if (swatch == kFCB1 || swatch == kFCB2)
        radio = m_fcb.Get();
    else if (swatch == kFSolid)
        radio = m_fSolid.Get();
    else if (swatch == kTSolid)
        radio = m_tSolid.Get();
    radio->SetCheck(1, true);
    DrawPreviews();
}

bool PreferencesWindow::OnLButtonDown(int16_t x, int16_t y, uint8_t /*flags*/)
{
    for (uint8_t k = 0; k < kSwatchCount; ++k)
        if (m_swatchBoxes[k].Contains(x, y)) {
            PickSwatch(k);
            return true;
        }
    return false;
}

void PreferencesWindow::ShowZoneHint(uint8_t zone)
{
    const char* name = zone == kPreferencesZonePreview  ? "Zone_Preview"
                       : zone == kPreferencesZoneSwatch ? "Zone_Swatch"
                                                        : "";
    m_status.ShowHint(name, 0, HintStatusLine::kZoneType);
}

bool PreferencesWindow::OnMouseMove(int16_t x, int16_t y, uint8_t /*flags*/)
{
    if (GetHoveredControl() >= 0) {
        // Over a control the zone is forgotten, so leaving the control for the same place counts
        // as a new zone and shows its hint again.
        m_zone = kPreferencesZoneNone;
        return false;
    }
    uint8_t zone = kPreferencesZoneElsewhere;
    if (m_previewBox.Contains(x, y))
        zone = kPreferencesZonePreview;
    // Tested after the preview, so a swatch wins where the boxes overlap.
    for (const PixelRect& s : m_swatchBoxes)
        if (s.Contains(x, y))
            zone = kPreferencesZoneSwatch;
    if (zone != m_zone) {
        m_zone = zone;
        ShowZoneHint(zone);
    }
    return false;
}

void PreferencesWindow::ReadOpacityField()
{
    // Runs on the field's notifications and leaves its text alone, so a "2" on the way to "25" is
    // not turned into 10 while typing.
    m_values.delKnifeOpacity = JigsawPreferences::PercentToOpacity(LeadingValue(m_opacity->GetText().CStr()));
}

// Leaving the field writes back the percent it stands for, which notifies
// and so takes the value the text now shows.
void PreferencesWindow::ClearFocusedControl(int32_t id)
{
    SkinWindow::ClearFocusedControl(id);
    if (!m_opacity.Is(id))
        return;
    // "3" becomes 10, "75" becomes 50 and an empty field 10.
    const int32_t percent = std::clamp(LeadingValue(m_opacity->GetText().CStr()), kMinPercent, kMaxPercent);
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(percent));
    m_opacity->SetText(text, true);
}

bool PreferencesWindow::OnControlNotify(uint16_t code, int32_t id, const char* name, uint8_t type, void* extra)
{
    if (HintedDialog::OnControlNotify(code, id, name, type, extra))
        return true;
    // Either pair may have changed, so both flags are read again; a solid button that is not
    // checked means the checkerboard.
    if (type == kControlRadioButton) {
        m_values.extAlphaSolid = m_fSolid->GetCheck() ? 1 : 0;
        m_values.alphaSolid = m_tSolid->GetCheck() ? 1 : 0;
        DrawPreviews();
        return true;
    }
    // Fitting has no part in the preview, so nothing is redrawn.
    if (type == kControlCheckBox && m_fit.Is(id)) {
        m_values.fitOnLoad = m_fit->GetCheck() ? 1 : 0;
        return true;
    }
    if (type == kControlEdit && m_opacity.Is(id)) {
        ReadOpacityField();
        return true;
    }
    return false;
}
