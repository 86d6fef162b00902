// The main window's notifications and the commands they lead to: buttons,
// radio buttons, check boxes, menu choices and accelerators; the sides' and
// the backdrop's commands have files of their own.
#include "curl-plugin/filter/CurlPlugin.h"
#include "curl-plugin/ui/CurlMainWindow.h"
#include "curl-plugin/ui/CurlMenuCommand.h"
#include "framework/controls/Button.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/Edit.h"
#include "framework/controls/RadioButton.h"
#include "framework/controls/Slider.h"
#include "framework/controls/StaticText.h"
#include "framework/host/HelpMenu.h"
#include "framework/host/PluginApp.h"

namespace {

// The accelerators of the skin, by id, and the commands they stand for.
constexpr uint16_t kAcceleratorCommands[] = {kCommandShowClipping, kCommandSaveSettings, kCommandLoadSettings,
                                             kCommandExportPsd};
// Must equal the length of kAcceleratorCommands: an id up to this count is used as index id - 1.
constexpr int32_t kAcceleratorCount = 4;
// Where the Help button's menu drops, in window coordinates.
constexpr int32_t kHelpMenuX = 650;
constexpr int32_t kHelpMenuY = 48;

}  // namespace

// What extra points to depends on type and code: a uint16_t command for a menu choice, an int32_t
// for a slider, a String for changed text. Every path returns true, also for an id that no handler
// knows.
bool CurlMainWindow::OnControlNotify(uint16_t code, int32_t id, const char* /*name*/, uint8_t type, void* extra)
{
    if (code == kNotifyAccelerator && type == kControlNone && id >= 1 && id <= kAcceleratorCount) {
        // Ids start at 1, so id 2 gives entry 1, kCommandSaveSettings. The command is then sent
        // through the menu path, and the local stays alive until that nested call returns.
        uint16_t command = kAcceleratorCommands[id - 1];
        return OnControlNotify(kNotifyMenuCommand, 0, "", kControlMenu, &command);
    }
    switch (type) {
    case kControlMenu:
        if (code == kNotifyMenuCommand)
            OnMenuCommand(extra != nullptr ? *static_cast<const uint16_t*>(extra) : 0);
        return true;
    case kControlButton: OnButton(id); return true;
    case kControlSlider:
        if (code == kNotifyValueChanged || code == kNotifyValueChanging) {
            ControlRef<Slider> slider;
            slider.Bind(GetControl(id));
            // The value sent along comes first; without one the slider itself is asked, and 0
            // stands in if the id is not a slider.
            const int32_t value =
                extra != nullptr ? *static_cast<const int32_t*>(extra) : (slider ? slider->GetValue() : 0);
            OnSliderNotify(id, value, code == kNotifyValueChanging);
        }
        return true;
    case kControlRadioButton: OnRadio(id); return true;
    case kControlCheckBox: OnCheck(id); return true;
    case kControlEdit: {
        ControlRef<Edit> edit;
        edit.Bind(GetControl(id));
        // Only kNotifyTextChanged carries a String in extra. For other codes extra must not be
        // read as one, so the text comes from the edit box.
        const String text = extra != nullptr && code == kNotifyTextChanged ? *static_cast<const String*>(extra)
                            : edit                                         ? edit->GetText()
                                                                           : String();
        OnEditNotify(id, text.CStr());
        return true;
    }
    default: return true;
    }
}

bool CurlMainWindow::OnButton(int32_t id)
{
    switch (FindControlRef(m_buttons, id)) {
    case kButtonCancel:
    case kButtonCloseX: Close(false); break;
    case kButtonApply: Close(true); break;
    case kButtonHelp: HelpMenu::Show(*this, kHelpMenuX, kHelpMenuY); break;
    case kButtonDefineFS: ShowContentMenu(true); break;
    case kButtonDefineBS: ShowContentMenu(false); break;
    case kButtonSwap: SwapSides(); break;
    case kButtonDefaults: ResetToDefaults(); break;
    case kButtonReset: ResetToLastUsed(); break;
    case kButtonPreview:
        // Disabled before the slow, non-quick render starts. A render that is not dropped sets the
        // button's state again at its end, according to whether the high-quality picture is shown.
        ButtonAt(kButtonPreview)->Enable(false);
        RenderPreview(false, true);
        break;
    // Passed for both coordinates in place of a mouse position, so the menu opens at the button; a
    // right click passes real coordinates.
    case kButtonOptions: ShowPreviewMenu(CurlMenus::kAtOptionsButton, CurlMenus::kAtOptionsButton); break;
    case kButtonMnQuality: m_menus.ShowQuality(Params().quality); break;
    case kButtonMnMain: m_menus.ShowMain(Params().quality); break;
    case kButtonMnAdjust: m_menus.ShowAdjust(Params()); break;
    case kButtonExport: ExportPsd(); break;
    default: return false;
    }
    return true;
}

void CurlMainWindow::OnRadio(int32_t id)
{
    const int slot = FindControlRef(m_radios, id);
    // ApplyCurlMode reads the mode buttons, swaps the controls and renders by itself, so nothing
    // below may run for them.
    if (slot == kRadioCurl || slot == kRadioFold) {
        ApplyCurlMode();
        return;
    }
    if (slot != kRadioUp && slot != kRadioDown)
        return;
    CurlParams& p = Params();
    // The direction comes from the buttons' checks, not from which one notified. If neither is
    // checked the stored value stays.
    if (RadioAt(kRadioDown)->GetCheck() != 0)
        p.upward = 0;
    if (RadioAt(kRadioUp)->GetCheck() != 0)
        p.upward = 1;
    // m_ready is 0 while RefreshControls sets the controls. Their notifications then store values
    // without rendering, and RefreshAfterNewParams renders once at the end.
    if (m_ready != 0)
        RenderPreview(true, true);
}

void CurlMainWindow::OnCheck(int32_t id)
{
    const int slot = FindControlRef(m_checks, id);
    if (slot < 0)
        return;
    const uint8_t value = m_checks[slot]->GetCheck() != 0 ? 1 : 0;
    CurlParams& p = Params();
    switch (slot) {
    case kCheckFlipHF: p.frontContent.flipHorizontal = value; break;
    case kCheckFlipVF: p.frontContent.flipVertical = value; break;
    case kCheckFlipHB: p.backContent.flipHorizontal = value; break;
    case kCheckFlipVB: p.backContent.flipVertical = value; break;
    default: break;
    }
    // Flips are part of the side images, so these are rebuilt before the render; rendering alone
    // would show the old orientation.
    BuildPreviewContent();
    if (m_ready != 0)
        RenderPreview(true, true);
}

void CurlMainWindow::OnMenuCommand(uint16_t command)
{
    // The side commands are tried first, then the backdrop's; the first to return true ends the
    // search.
    if (OnSideCommand(command) || OnBackdropCommand(command))
        return;
    switch (command) {
    case kCommandAbout: ShowAbout(); break;
    case kCommandHelp: ShowHelpFile(); break;
    case kCommandQualityDraft: SetQuality(kQualityDraft); break;
    case kCommandQualityLow: SetQuality(kQualityLow); break;
    case kCommandQualityNormal: SetQuality(kQualityNormal); break;
    case kCommandQualityHigh: SetQuality(kQualityHigh); break;
    case kCommandQualityAuto: SetQuality(kQualityAuto); break;
    case kCommandSaveSettings: SaveSettings(); break;
    case kCommandLoadSettings: LoadSettings(); break;
    case kCommandExportPsd: ExportPsd(); break;
    case kCommandResetLastUsed: ResetToLastUsed(); break;
    case kCommandResetDefaults: ResetToDefaults(); break;
    case kCommandCancel: Close(false); break;
    case kCommandApply: Close(true); break;
    // Mode and direction choices check the radio button with notification on, so OnRadio stores
    // the parameter and renders just as for a click. Setting the parameter here as well would do
    // the work twice.
    case kCommandCurlMode: RadioAt(kRadioCurl)->SetCheck(1, true); break;
    case kCommandFoldMode: RadioAt(kRadioFold)->SetCheck(1, true); break;
    case kCommandUpward: RadioAt(kRadioUp)->SetCheck(1, true); break;
    case kCommandDownward: RadioAt(kRadioDown)->SetCheck(1, true); break;
    case kCommandSwapSides: SwapSides(); break;
    case kCommandCopyFrontToBack: CopySide(true); break;
    case kCommandCopyBackToFront: CopySide(false); break;
    case kCommandFlipBothHorizontal: ToggleBothFlips(true); break;
    case kCommandFlipBothVertical: ToggleBothFlips(false); break;
    default: break;
    }
}

// Stores the quality and updates the label but starts no render; the new value counts from the
// next one.
void CurlMainWindow::SetQuality(uint8_t quality)
{
    Params().quality = quality;
    UpdateQualityLabel();
}

void CurlMainWindow::RefreshAfterNewParams()
{
    // Checking buttons and filling boxes sends notifications. With m_ready at 0 they do not each
    // rebuild the content and render from half-refreshed parameters.
    m_ready = 0;
    RefreshControls();
    m_ready = 1;
    // BuildSides loads files and layers only for sides marked as changed. Without this, new
    // parameters naming another file would still show the content loaded before.
    m_page.SetAllChanged();
    BuildPreviewContent();
    RenderPreview(true, true);
}

void CurlMainWindow::ResetToDefaults()
{
    m_plugin->SetDefaultParams();
    RefreshAfterNewParams();
}

void CurlMainWindow::ResetToLastUsed()
{
    m_plugin->LoadLastUsedParams();
    RefreshAfterNewParams();
}

void CurlMainWindow::UpdateQualityLabel()
{
    const char* text = nullptr;
    switch (Params().quality) {
    case kQualityAuto: text = "AUTO"; break;
    case kQualityLow: text = "LOW"; break;
    case kQualityNormal: text = "NORMAL"; break;
    case kQualityHigh: text = "HIGH"; break;
    // Any other stored value renders with factor 1.
    default: text = "DRAFT"; break;
    }
    if (text != nullptr && m_quality)
        m_quality->UpdateText(text);
    ControlRect rect;
    if (m_quality)
        m_quality->GetRect(rect);
    Repaint(rect);
}

void CurlMainWindow::ShowHelpFile()
{
    (void)PluginApp::ShowGlobalHelp();  // it tells the user itself when there is no help
}
