// PresetsManagerWindow: opening, the controls, the status line, keys,
// buttons and the help menu.
#include "jigsaw-plugin/ui/PresetsManagerWindow.h"

#include <algorithm>
#include <cstdio>

#include "framework/controls/ListBox.h"
#include "framework/controls/RadioButton.h"
#include "framework/controls/ScrollBar.h"
#include "framework/controls/StaticImage.h"
#include "framework/controls/StaticText.h"
#include "framework/host/HostBridge.h"
#include "framework/windows/ControlCodes.h"
#include "framework/windows/InputCodes.h"
#include "framework/windows/SkinApp.h"
#include "jigsaw-plugin/ui/ListRowLayout.h"

namespace {

constexpr uint8_t kDisabledOpacity = 78;
// Accelerator ids as they arrive in the id of a kNotifyAccelerator notification, not control ids.
constexpr uint16_t kPresetsAccelSelectAll = 2;
constexpr uint16_t kPresetsAccelInvert = 10;
// The hint of a place without a control.

}  // namespace

PresetsManagerWindow::~PresetsManagerWindow() = default;

// Reports no result: changes to the library are written by Destroy, not handed back to the owner.
void PresetsManagerWindow::Run(SkinWindow* owner, HostBridge& bridge, ShapeTarget* target)
{
    PresetsManagerWindow window;
    window.SetBridge(&bridge, target);
    (void)window.RunFromSkin(kSkinName, owner);  // the library is kept on every way out
}

// Has to run before the window does, since OnCreate refuses to open without a bridge.
void PresetsManagerWindow::SetBridge(HostBridge* bridge, ShapeTarget* target)
{
    m_bridge = bridge;
    m_target = target;
    KeepPosition(bridge, kPositionName, kOpenerName);
}

String PresetsManagerWindow::Folder() const
{
    return m_bridge != nullptr ? m_bridge->GetPluginFolder() : String("");
}

// Every way out keeps the library: the position first, then the window,
// then ckss.data from memory.
void PresetsManagerWindow::Destroy()
{
    StorePosition();
    HintedDialog::Destroy();
    // With m_libraryUnread set nothing is written, so the file in the plug-in folder stays as it
    // is and is not overwritten from memory.
    if (m_bridge != nullptr && !m_libraryUnread)
        (void)m_library.WriteFile(Folder());  // the window is gone: nobody is left to tell
}

bool PresetsManagerWindow::OnCreate(Compositor* /*compositor*/, uint16_t /*width*/, uint16_t /*height*/)
{
    // The stages build on each other: ReadRects supplies the preview box for BuildLayers, the
    // fonts are set on the controls in BuildControls, and ReloadList comes once controls and
    // layers exist. A failure before ReloadList ends the opening with false.
    if (m_bridge == nullptr || !ReadRects())
        return false;
    m_infoFont = LoadFont("Info Font");
    m_listFont = LoadFont("List Font");
    m_smallFont = LoadFont("Small 7 Normal");
    if (m_infoFont < 0 || m_listFont < 0 || m_smallFont < 0 || !BuildControls() || !BuildLayers())
        return false;
    ReloadList();
    StartStatus(m_statusText.Get());
    return true;
}

bool PresetsManagerWindow::BuildControls()
{
    // Chooses between two sets of skin names: with split arrows the NR names, otherwise the MAC
    // ones. The down and right arrows have one name for both. Without a SkinApp the split set is
    // taken.
    const bool split = SkinApp::GetGlobal() == nullptr || SkinApp::GetGlobal()->UseSplitScrollArrows();
    ControlRef<Button> vDown, vUp, hRight, hLeft;
    const ControlEntry slots[] = {
        {"PresMng_Help", kControlButton, m_help},
        {"PresMng_CloseX", kControlButton, m_close},
        {"PresMng_SaveSet", kControlButton, m_saveSet},
        {"PresMng_ReplaceSet", kControlButton, m_replaceSet},
        {"PresMng_LoadSet", kControlButton, m_loadSet},
        {"PresMng_LoadShape", kControlButton, m_loadShape},
        {"PresMng_RenShape", kControlButton, m_rename},
        {"PresMng_DelShape", kControlButton, m_delete},
        {"PresMng_Sort", kControlButton, m_sort},
        {"PresMng_ToCutter", kControlButton, m_toCutter},
        {"PresMng_Done", kControlButton, m_done},
        {"PresMng_Sico", kControlRadioButton, m_small},
        {"PresMng_Lico", kControlRadioButton, m_large},
        {"PresMng_List", kControlListBox, m_list},
        {"PresMng_ScrollV_Bottom", kControlButton, vDown},
        {split ? "PresMng_ScrollV_TopNR" : "PresMng_ScrollV_TopMAC", kControlButton, vUp},
        {split ? "PresMng_ScrollV_NR" : "PresMng_ScrollV_MAC", kControlScrollBar, m_vBar},
        {"PresMng_ScrollH_Right", kControlButton, hRight},
        {split ? "PresMng_ScrollH_LeftNR" : "PresMng_ScrollH_LeftMAC", kControlButton, hLeft},
        {split ? "PresMng_ScrollH_NR" : "PresMng_ScrollH_MAC", kControlScrollBar, m_hBar},
        {"PresMng_Status", kControlStaticText, m_statusText},
        {"PresMng_BigIcoBg", kControlStaticImage, m_bigBackground},
        {"PresMng_SmallIcoBg", kControlStaticImage, m_smallBackground},
        {"PresMng_BigIcoName1", kControlStaticText, m_bigNames[0]},
        {"PresMng_BigIcoName2", kControlStaticText, m_bigNames[1]},
    };
    if (!AddControls(slots))
        return false;
    SetRole(m_done, Role::kOk);
    SetRole(m_close, Role::kClose);
    SetRole(m_help, Role::kHelp);
    for (Button* button : {m_saveSet.Get(), m_rename.Get(), m_delete.Get(), m_toCutter.Get()})
        button->SetDisabledOpacity(kDisabledOpacity);
    // The window opens in the small view; the large view's names and background are set to opacity
    // 0 below to match.
    m_small.Get()->SetCheck(1, false);

    m_list->SetFont(GetFont(m_listFont));
    // Takes the vertical bar's id, so the controls must have been added before. The horizontal bar
    // is handled in OnControlNotify instead, where it sets m_first.
    m_list->Configure(true, true, kListItemHeight, kListTextX, kListTextY, m_vBar.Id());
    m_vBar->LinkArrowButtons(vUp.Id(), vDown.Id());
    m_hBar->LinkArrowButtons(hLeft.Id(), hRight.Id());
    m_hBar->SetWheelReversed(true);

    auto* status = m_statusText.Get();
    status->SetFont(GetFont(m_infoFont));
    status->SetText("", 3, 0, 12);
    for (uint32_t k = 0; k < kLargePage; ++k) {
        m_bigNames[k]->SetFont(GetFont(m_smallFont));
        m_bigNames[k]->SetText("", 0, 0, 10);
        m_bigNames[k]->SetTextOpacity(0);
    }
    m_bigBackground->GetSprite().SetOpacity(0);
    m_bigBackground->Redraw();
    return true;
}

bool PresetsManagerWindow::ReadRects()
{
    // A box that the skin lacks or that has no width or height fails the whole read, and with it
    // OnCreate.
    const auto read = [this](const char* name, PixelRect& box) {
        return GetSkinRect(name, box.left, box.top, box.right, box.bottom) && box.right > box.left &&
               box.bottom > box.top;
    };
    if (!read("PresMng_Preview", m_preview))
        return false;
    char name[48];
    for (uint32_t k = 0; k < kSmallPage; ++k) {
        // Skin names count from 1: k = 0 reads PresMng_SmallIco1 and PresMng_SelSmallIco1. The
        // longest name, 19 characters plus at most ten digits, fits the 48 bytes.
        std::snprintf(name, sizeof name, "PresMng_SmallIco%u", k + 1);
        if (!read(name, m_smallIco[k]))
            return false;
        std::snprintf(name, sizeof name, "PresMng_SelSmallIco%u", k + 1);
        if (!read(name, m_selSmallIco[k]))
            return false;
    }
    for (uint32_t k = 0; k < kLargePage; ++k) {
        std::snprintf(name, sizeof name, "PresMng_BigIco%u", k + 1);
        if (!read(name, m_bigIco[k]))
            return false;
        std::snprintf(name, sizeof name, "PresMng_SelBigIco%u", k + 1);
        if (!read(name, m_selBigIco[k]))
            return false;
    }
    return true;
}

bool PresetsManagerWindow::BuildLayers()
{
    const PixelRect& p = m_preview;
    // Both layers cover the same box, so a position in one is the same position in the other.
    if (!m_selectionLayer.CreateRect(p.left, p.top, p.right, p.bottom, kRgba) ||
        !m_iconLayer.CreateRect(p.left, p.top, p.right, p.bottom, kRgba))
        return false;
    m_selectionLayer.Fill(0, kAllPlanes);
    m_iconLayer.Fill(kShapeColour, kAllPlanes);
    m_selectionIndex = AddSprite(&m_selectionLayer);
    m_iconIndex = AddSprite(&m_iconLayer);
    return m_selectionIndex >= 0 && m_iconIndex >= 0;
}

// Enter sends the shape to the Cutter rather than ending the window.
bool PresetsManagerWindow::OnKeyDown(uint8_t key, uint8_t flags)
{
    // Enter is consumed even while m_toCutter is disabled, so it never reaches the base class. The
    // key checks IsEnabled itself because it does not pass through the button.
    if (key == kKeyEnter) {
        if (m_toCutter->IsEnabled())
            SendToCutter();
        return true;
    }
    if (key == kKeyDelete) {
        if (m_delete->IsEnabled())
            DeleteShapes();
        return true;
    }
    return HintedDialog::OnKeyDown(key, flags);
}

void PresetsManagerWindow::ShowError(const char* text) const
{
    // Null shows nothing, so a caller can pass on a message that may be absent. The box is owned
    // by this window, which stays blocked until it is closed.
    if (text != nullptr)
        MessageBoxA(GetHwnd(), text, PresetLibrary::kMessageCaption, MB_OK);
}

bool PresetsManagerWindow::OnControlNotify(uint16_t code, int32_t id, const char* name, uint8_t type, void* extra)
{
    // Accelerators are taken before the base class sees them, and an id other than these two is
    // consumed without effect.
    if (type == kControlNone && code == kNotifyAccelerator) {
        if (id == kPresetsAccelSelectAll)
            SelectAllShapes();
        else if (id == kPresetsAccelInvert)
            InvertSelection();
        return true;
    }
    // The base class comes before the button list; m_done, m_close and m_help have their roles
    // from BuildControls and no branch below.
    if (HintedDialog::OnControlNotify(code, id, name, type, extra))
        return true;
    if (type == kControlButton) {
        // LoadSetFile serves two buttons, with true for m_replaceSet. A button missing from this
        // chain, such as a scroll arrow, is reported as not handled.
        if (m_sort.Is(id))
            SortShapes();
        else if (m_toCutter.Is(id))
            SendToCutter();
        else if (m_rename.Is(id))
            RenameShape(-1);
        else if (m_delete.Is(id))
            DeleteShapes();
        else if (m_loadShape.Is(id))
            LoadShapeFile();
        else if (m_loadSet.Is(id))
            LoadSetFile(false);
        else if (m_replaceSet.Is(id))
            LoadSetFile(true);
        else if (m_saveSet.Is(id))
            SaveSetDialog();
        else
            return false;
        return true;
    }
    // The id is not looked at: both radio buttons lead to SwitchView, which has to find out the
    // chosen view itself.
    if (type == kControlRadioButton) {
        SwitchView();
        return true;
    }
    if (type == kControlListBox) {
        EnsureVisible();
        RefreshIcons();
        return true;
    }
    if (type == kControlScrollBar && m_hBar.Is(id) && (code == kNotifyValueChanged || code == kNotifyValueChanging)) {
        // m_first follows the bar while its value is changing as well as afterwards, and is
        // clamped before RefreshIcons runs. The vertical bar has no branch here.
        m_first = m_hBar->GetPosition();
        ClampFirst();
        RefreshIcons();
        return true;
    }
    return false;
}
