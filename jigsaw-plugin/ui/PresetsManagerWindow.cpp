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

namespace {

constexpr uint8_t kDisabledOpacity = 78;
constexpr uint16_t kItemHeight = 16;
constexpr int16_t kTextX = 6;
constexpr int16_t kTextY = 2;
constexpr uint16_t kAccelSelectAll = 2;
constexpr uint16_t kAccelInvert = 10;
// The hint of a place without a control.

}  // namespace

PresetsManagerWindow::~PresetsManagerWindow() = default;

void PresetsManagerWindow::Run(SkinWindow* owner, HostBridge& bridge, ShapeTarget* target)
{
    PresetsManagerWindow window;
    window.SetBridge(&bridge, target);
    (void)window.RunFromSkin(kSkinName, owner);  // the library is kept on every way out
}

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
    if (m_bridge != nullptr && !m_libraryUnread)
        (void)m_library.WriteFile(Folder());  // the window is gone: nobody is left to tell
}

bool PresetsManagerWindow::OnCreate(Compositor* /*compositor*/, uint16_t /*width*/, uint16_t /*height*/)
{
    if (m_bridge == nullptr || !ReadRects())
        return false;
    m_infoFont = LoadFont("Info Font");
    m_listFont = LoadFont("List Font");
    m_smallFont = LoadFont("Small 7 Normal");
    if (m_infoFont < 0 || m_listFont < 0 || m_smallFont < 0 || !BuildControls() || !BuildLayers())
        return false;
    ReloadList();
    StartStatus(static_cast<StaticText*>(GetControl(m_statusId)));
    return true;
}

bool PresetsManagerWindow::BuildControls()
{
    const bool split = SkinApp::GetGlobal() == nullptr || SkinApp::GetGlobal()->UseSplitScrollArrows();
    int32_t vDown = -1, vUp = -1, hRight = -1, hLeft = -1, smallBg = -1, bigBg = -1, name1 = -1, name2 = -1;
    const ControlEntry slots[] = {
        {"PresMng_Help", kControlButton, &m_helpId},
        {"PresMng_CloseX", kControlButton, &m_closeId},
        {"PresMng_SaveSet", kControlButton, &m_saveSetId},
        {"PresMng_ReplaceSet", kControlButton, &m_replaceSetId},
        {"PresMng_LoadSet", kControlButton, &m_loadSetId},
        {"PresMng_LoadShape", kControlButton, &m_loadShapeId},
        {"PresMng_RenShape", kControlButton, &m_renameId},
        {"PresMng_DelShape", kControlButton, &m_deleteId},
        {"PresMng_Sort", kControlButton, &m_sortId},
        {"PresMng_ToCutter", kControlButton, &m_toCutterId},
        {"PresMng_Done", kControlButton, &m_doneId},
        {"PresMng_Sico", kControlRadioButton, &m_smallId},
        {"PresMng_Lico", kControlRadioButton, &m_largeId},
        {"PresMng_List", kControlListBox, &m_listId},
        {"PresMng_ScrollV_Bottom", kControlButton, &vDown},
        {split ? "PresMng_ScrollV_TopNR" : "PresMng_ScrollV_TopMAC", kControlButton, &vUp},
        {split ? "PresMng_ScrollV_NR" : "PresMng_ScrollV_MAC", kControlScrollBar, &m_vBarId},
        {"PresMng_ScrollH_Right", kControlButton, &hRight},
        {split ? "PresMng_ScrollH_LeftNR" : "PresMng_ScrollH_LeftMAC", kControlButton, &hLeft},
        {split ? "PresMng_ScrollH_NR" : "PresMng_ScrollH_MAC", kControlScrollBar, &m_hBarId},
        {"PresMng_Status", kControlStaticText, &m_statusId},
        {"PresMng_BigIcoBg", kControlStaticImage, &bigBg},
        {"PresMng_SmallIcoBg", kControlStaticImage, &smallBg},
        {"PresMng_BigIcoName1", kControlStaticText, &name1},
        {"PresMng_BigIcoName2", kControlStaticText, &name2},
    };
    if (!AddControls(slots))
        return false;
    SetRole(m_doneId, Role::kOk);
    SetRole(m_closeId, Role::kClose);
    SetRole(m_helpId, Role::kHelp);
    for (int32_t id : {m_saveSetId, m_renameId, m_deleteId, m_toCutterId})
        GetControl(id)->SetDisabledOpacity(kDisabledOpacity);
    static_cast<RadioButton*>(GetControl(m_smallId))->SetCheck(1, false);

    m_list = static_cast<ListBox*>(GetControl(m_listId));
    m_list->SetFont(GetFont(m_listFont));
    m_list->Configure(true, true, kItemHeight, kTextX, kTextY, m_vBarId);
    static_cast<ScrollBar*>(GetControl(m_vBarId))->LinkArrowButtons(vUp, vDown);
    m_hBar = static_cast<ScrollBar*>(GetControl(m_hBarId));
    m_hBar->LinkArrowButtons(hLeft, hRight);
    m_hBar->SetWheelReversed(true);

    auto* status = static_cast<StaticText*>(GetControl(m_statusId));
    status->SetFont(GetFont(m_infoFont));
    status->SetText("", 3, 0, 12);
    const int32_t names[kLargePage] = {name1, name2};
    for (uint32_t k = 0; k < kLargePage; ++k) {
        m_bigNames[k] = static_cast<StaticText*>(GetControl(names[k]));
        m_bigNames[k]->SetFont(GetFont(m_smallFont));
        m_bigNames[k]->SetText("", 0, 0, 10);
        m_bigNames[k]->SetTextOpacity(0);
    }
    m_bigBackground = static_cast<StaticImage*>(GetControl(bigBg));
    m_smallBackground = static_cast<StaticImage*>(GetControl(smallBg));
    m_bigBackground->GetSprite().SetOpacity(0);
    m_bigBackground->Redraw();
    return true;
}

bool PresetsManagerWindow::ReadRects()
{
    const auto read = [this](const char* name, PixelRect& box) {
        return GetSkinRect(name, box.left, box.top, box.right, box.bottom) && box.right > box.left &&
               box.bottom > box.top;
    };
    if (!read("PresMng_Preview", m_preview))
        return false;
    char name[48];
    for (uint32_t k = 0; k < kSmallPage; ++k) {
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
    if (!m_selectionLayer.CreateRect(p.left, p.top, p.right, p.bottom, kRgba) ||
        !m_iconLayer.CreateRect(p.left, p.top, p.right, p.bottom, kRgba))
        return false;
    m_selectionLayer.Fill(0, 0x0F);
    m_iconLayer.Fill(kShapeColour, 0x0F);
    m_selectionIndex = AddSprite(&m_selectionLayer);
    m_iconIndex = AddSprite(&m_iconLayer);
    return m_selectionIndex >= 0 && m_iconIndex >= 0;
}

// Enter sends the shape to the Cutter rather than ending the window.
bool PresetsManagerWindow::OnKeyDown(uint8_t key, uint8_t flags)
{
    if (key == kKeyEnter) {
        if (GetControl(m_toCutterId)->IsEnabled())
            SendToCutter();
        return true;
    }
    if (key == kKeyDelete) {
        if (GetControl(m_deleteId)->IsEnabled())
            DeleteShapes();
        return true;
    }
    return HintedDialog::OnKeyDown(key, flags);
}

void PresetsManagerWindow::ShowError(const char* text) const
{
    if (text != nullptr)
        MessageBoxA(GetHwnd(), text, PresetLibrary::kMessageCaption, MB_OK);
}

bool PresetsManagerWindow::OnControlNotify(uint16_t code, int32_t id, const char* name, uint8_t type, void* extra)
{
    if (type == kControlNone && code == kNotifyAccelerator) {
        if (id == kAccelSelectAll)
            SelectAllShapes();
        else if (id == kAccelInvert)
            InvertSelection();
        return true;
    }
    if (HintedDialog::OnControlNotify(code, id, name, type, extra))
        return true;
    if (type == kControlButton) {
        if (id == m_sortId)
            SortShapes();
        else if (id == m_toCutterId)
            SendToCutter();
        else if (id == m_renameId)
            RenameShape(-1);
        else if (id == m_deleteId)
            DeleteShapes();
        else if (id == m_loadShapeId)
            LoadShapeFile();
        else if (id == m_loadSetId)
            LoadSetFile(false);
        else if (id == m_replaceSetId)
            LoadSetFile(true);
        else if (id == m_saveSetId)
            SaveSetDialog();
        else
            return false;
        return true;
    }
    if (type == kControlRadioButton) {
        SwitchView();
        return true;
    }
    if (type == kControlListBox) {
        EnsureVisible();
        RefreshIcons();
        return true;
    }
    if (type == kControlScrollBar && id == m_hBarId && (code == kNotifyValueChanged || code == kNotifyValueChanging)) {
        m_first = m_hBar->GetPosition();
        ClampFirst();
        RefreshIcons();
        return true;
    }
    return false;
}
