// Everything the main window does besides moving a slider or typing a value:
// buttons, radio buttons, check boxes, menu choices and accelerators, and the
// commands behind them.
#include <cstring>
#include <initializer_list>

#include "curl-plugin/CurlPlugin.h"
#include "curl-plugin/ui/CurlMainWindow.h"
#include "curl-plugin/ui/CurlMenuCommand.h"
#include "curl-plugin/ui/LayersWindow.h"
#include "framework/base/StringArray.h"
#include "framework/controls/Button.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/Edit.h"
#include "framework/controls/RadioButton.h"
#include "framework/controls/Slider.h"
#include "framework/controls/StaticText.h"
#include "framework/host/HelpMenu.h"
#include "framework/host/PluginApp.h"
#include "framework/windows/FileDialog.h"
#include "framework/windows/SkinApp.h"

namespace {

// The accelerators of the skin, by id, and the commands they stand for.
constexpr uint16_t kAcceleratorCommands[] = {kCommandShowClipping, kCommandSaveSettings, kCommandLoadSettings,
                                             kCommandExportPsd};
constexpr int32_t kAcceleratorCount = 4;
// Where the Help button's menu drops, in window coordinates.
constexpr int32_t kHelpMenuX = 650;
constexpr int32_t kHelpMenuY = 48;

// A side's path holds 255 characters and its terminator.
constexpr size_t kMaxSidePath = PageContent::kPathSize - 1;

void AddFilter(FileDialog& dialog, const char* description, std::initializer_list<const char*> extensions,
               uint32_t fileType)
{
    StringArray list;
    for (const char* extension : extensions)
        list.Append(String(extension), 0);
    dialog.AddFilter(String(description), list, fileType);
}

}  // namespace

PageContent& CurlMainWindow::Side(bool front) const
{
    CurlParams& p = Params();
    return front ? p.frontContent : p.backContent;
}

bool CurlMainWindow::OnControlNotify(uint16_t code, int32_t id, const char* /*name*/, uint8_t type, void* extra)
{
    if (code == kNotifyAccelerator && type == kControlNone && id >= 1 && id <= kAcceleratorCount) {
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
        ButtonAt(kButtonPreview)->Enable(false);
        RenderPreview(false, true);
        break;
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
    if (slot == kRadioCurl || slot == kRadioFold) {
        ApplyCurlMode();
        return;
    }
    if (slot != kRadioUp && slot != kRadioDown)
        return;
    CurlParams& p = Params();
    if (RadioAt(kRadioDown)->GetCheck() != 0)
        p.upward = 0;
    if (RadioAt(kRadioUp)->GetCheck() != 0)
        p.upward = 1;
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
    BuildPreviewContent();
    if (m_ready != 0)
        RenderPreview(true, true);
}

bool CurlMainWindow::OnMenuCommand(uint16_t command)
{
    if (OnSideCommand(command) || OnBackdropCommand(command))
        return true;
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
    return true;
}

// The content menu's commands, for the side it was opened for.
bool CurlMainWindow::OnSideCommand(uint16_t command)
{
    const bool front = m_menus.IsContentFront();
    PageContent& side = Side(front);
    switch (command) {
    case kCommandForegroundColor: SetSideKind(front, kContentForeground); return true;
    case kCommandBackgroundColor: SetSideKind(front, kContentBackground); return true;
    case kCommandCustomColor: PickSideColor(front); return true;
    case kCommandActiveLayer: SetSideKind(front, kContentActiveLayer); return true;
    case kCommandFileTile: LoadSideImage(front, true); return true;
    case kCommandFileResize: LoadSideImage(front, false); return true;
    case kCommandFlipHorizontal: SetSideFlip(front, true, side.flipHorizontal != 0 ? 0 : 1); return true;
    case kCommandFlipVertical: SetSideFlip(front, false, side.flipVertical != 0 ? 0 : 1); return true;
    case kCommandLayerInPlace: ChooseSideLayer(front, true, true); return true;
    case kCommandLayerTile: ChooseSideLayer(front, false, true); return true;
    case kCommandLayerResize: ChooseSideLayer(front, false, false); return true;
    default: return false;
    }
}

bool CurlMainWindow::OnBackdropCommand(uint16_t command)
{
    switch (command) {
    case kCommandShowClipping:
        m_options.showClipping = m_options.showClipping != 0 ? 0 : 1;
        RecomposeBackdrop();
        return true;
    case kCommandClippingColor:
        if (m_plugin->PickColor(&m_options.clippingColor)) {
            m_backdrop.SetLastSwitch(PreviewBackdrop::kShowClipping, 0);
            m_options.showClipping = 1;
            RecomposeBackdrop();
        }
        return true;
    case kCommandActiveLayerBackdrop: ToggleActiveLayerBackdrop(); break;
    case kCommandDocumentLayerBackdrop: ToggleDocumentLayerBackdrop(); break;
    case kCommandChooseBackdropLayer: ChooseNewBackdropLayer(); break;
    case kCommandSolidBackdrop:
        m_options.UseSolidBackdrop(m_options.solidBackdrop == 0);
        RecomposeBackdrop();
        break;
    case kCommandSolidColor:
        if (m_plugin->PickColor(&m_options.solidColor)) {
            m_options.UseSolidBackdrop(true);
            m_backdrop.SetLastSwitch(PreviewBackdrop::kSolid, 0);
            RecomposeBackdrop();
        }
        break;
    case kCommandRealTimePreview: m_options.autoPreview = m_options.autoPreview != 0 ? 0 : 1; return true;
    default: return false;
    }
    UpdateBackdropOpacityControl();
    return true;
}

void CurlMainWindow::RecomposeBackdrop()
{
    ComposeBackdrop(true);
}

void CurlMainWindow::UpdateBackdropOpacityControl()
{
    m_params.EnableBackdropOpacity(m_options.HasLayerBackdrop());
}

void CurlMainWindow::ToggleActiveLayerBackdrop()
{
    if (m_options.activeLayerBackdrop != 0) {
        m_options.UseActiveLayerBackdrop(false);
        RecomposeBackdrop();
        return;
    }
    if (!BuildLayerBackdrop())
        return;
    m_options.UseActiveLayerBackdrop(true);
    RecomposeBackdrop();
}

void CurlMainWindow::ToggleDocumentLayerBackdrop()
{
    if (m_options.documentLayerBackdrop != 0) {
        m_options.UseDocumentLayerBackdrop(false);
        RecomposeBackdrop();
        return;
    }
    if (!ChooseBackdropLayer(false))
        return;
    m_options.UseDocumentLayerBackdrop(true);
    RecomposeBackdrop();
}

void CurlMainWindow::ChooseNewBackdropLayer()
{
    if (!ChooseBackdropLayer(true))
        return;
    m_backdrop.SetLastSwitch(PreviewBackdrop::kDocumentLayer, 0);
    m_options.UseDocumentLayerBackdrop(true);
    RecomposeBackdrop();
}

void CurlMainWindow::RebuildAndRender()
{
    BuildPreviewContent();
    if (m_ready != 0)
        RenderPreview(true, true);
}

void CurlMainWindow::SetSideKind(bool front, uint8_t kind)
{
    Side(front).kind = kind;
    RebuildAndRender();
}

void CurlMainWindow::PickSideColor(bool front)
{
    PageContent& side = Side(front);
    if (m_plugin->PickCustomColor(&side.color))
        side.kind = kContentCustomColor;
    RebuildAndRender();
}

void CurlMainWindow::ToggleBothFlips(bool horizontal)
{
    for (bool front : {true, false}) {
        const PageContent& side = Side(front);
        const uint8_t current = horizontal ? side.flipHorizontal : side.flipVertical;
        SetSideFlip(front, horizontal, current != 0 ? 0 : 1);
    }
}

void CurlMainWindow::SetQuality(uint8_t quality)
{
    Params().quality = quality;
    UpdateQualityLabel();
}

void CurlMainWindow::SetSideFlip(bool front, bool horizontal, uint8_t value)
{
    PageContent& side = Side(front);
    (horizontal ? side.flipHorizontal : side.flipVertical) = value;
    RebuildAndRender();
}

void CurlMainWindow::SwapSides()
{
    CurlParams& p = Params();
    const PageContent front = p.frontContent;
    p.frontContent = p.backContent;
    p.backContent = front;
    m_page.SwapContent();
    RebuildAndRender();
}

// The destination takes the source's record and its loaded content: the side
// image would be derived anew from the content, so the content is what moves.
void CurlMainWindow::CopySide(bool frontToBack)
{
    CurlParams& p = Params();
    if (frontToBack)
        p.backContent = p.frontContent;
    else
        p.frontContent = p.backContent;
    m_page.CopyContent(frontToBack);
    RebuildAndRender();
}

void CurlMainWindow::RefreshAfterNewParams()
{
    m_ready = 0;
    RefreshControls();
    m_ready = 1;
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

void CurlMainWindow::LoadSideImage(bool front, bool tile)
{
    FileDialog dialog;
    AddFilter(dialog, "All supported formats (.psd, .png, .jpg)", {"psd", "png", "jpg", "jpeg"}, 0);
    AddFilter(dialog, "Adobe Photoshop Document (.psd)", {"psd"}, 0x50534420);  // 'PSD '
    AddFilter(dialog, "Portable Network Graphics (.png)", {"png"}, 0x504E4766);  // 'PNGf'
    AddFilter(dialog, "Joint Photographic Experts Group (.jpg, .jpeg)", {"jpg", "jpeg"}, 0x4A504547);  // 'JPEG'
    dialog.SetInitialDirectory(String("-"));
    dialog.SetTitle(String("Load Image File..."));
    if (dialog.RunOpen(this)) {
        const String& path = dialog.GetResultPath();
        // A cut path would name another file; it is refused instead.
        if (path.GetLength() > kMaxSidePath) {
            SkinApp::ShowError("The file's path is too long (more than 255 characters)...", this);
        } else {
            PageContent& side = Side(front);
            std::memset(side.path, 0, sizeof side.path);
            std::memcpy(side.path, path.CStr(), path.GetLength());
            side.kind = tile ? kContentFileTile : kContentFileResize;
            if (!LoadFileContent(front, tile, false))
                side.kind = kContentBackground;
        }
    }
    RebuildAndRender();
}

void CurlMainWindow::ChooseSideLayer(bool front, bool place, bool tile)
{
    int32_t key = 0;
    if (RunLayersWindow(key)) {
        PageContent& side = Side(front);
        if (LoadLayerContent(front, place, tile, key)) {
            side.layerKey = key;
            side.kind = place ? kContentLayerInPlace : (tile ? kContentLayerTile : kContentLayerResize);
        } else {
            side.kind = kContentBackground;
        }
    }
    RebuildAndRender();
}

bool CurlMainWindow::RunLayersWindow(int32_t& key)
{
    return LayersWindow::Choose(*m_plugin, this, key);
}

bool CurlMainWindow::ChooseBackdropLayer(bool force)
{
    if (m_layers.HasDocumentLayer() && !force)
        return true;
    int32_t key = 0;
    return RunLayersWindow(key) && m_layers.ReadDocumentLayer(*m_plugin, key, m_page);
}

void CurlMainWindow::ShowContentMenu(bool front)
{
    m_menus.ShowContent(front, Side(front), Info().documentLayers != 0);
}

void CurlMainWindow::ShowPreviewMenu(int32_t x, int32_t y)
{
    m_menus.ShowPreview(x, y, m_options, Info().documentLayers != 0);
}

bool CurlMainWindow::OnContextMenu(int16_t x, int16_t y, uint8_t /*flags*/)
{
    if (!m_previewArea.rect.Contains(x, y))
        return false;
    ShowPreviewMenu(x, y);
    return true;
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
