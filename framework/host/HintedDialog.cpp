/*
 * Runs a modal dialog whose buttons are known by role, not by fixed ids. A derived dialog calls
 * KeepPosition before RunFromSkin, then SetRole and StartStatus while it is being created. Clicks
 * and keys end the modal loop through OnOk and OnCancel, and hovering and timer ticks drive the
 * hint line. Nothing here calls StorePosition: that is up to the derived dialog, while its window
 * still exists.
 */
#include "framework/host/HintedDialog.h"

#include "framework/controls/Button.h"
#include "framework/host/HelpMenu.h"
#include "framework/host/HostBridge.h"
#include "framework/windows/ControlCodes.h"
#include "framework/windows/InputCodes.h"

namespace {

// The dialogs ask their hints with no mode.
constexpr uint8_t kNoMode = 0;

}  // namespace

void HintedDialog::Destroy()
{
    // The timer goes first, while the window it belongs to still exists.
    m_status.Stop(*this);
    SkinWindow::Destroy();
}

void HintedDialog::KeepPosition(HostBridge* bridge, const char* positionName, const char* openerName)
{
    m_bridge = bridge;
    m_positionName = String(positionName != nullptr ? positionName : "");
    m_openerName = String(openerName != nullptr ? openerName : "");
}

int32_t HintedDialog::RunFromSkin(const char* skinName, SkinWindow* owner)
{
    // Without a bridge both stay unset, which centres the dialog.
    int32_t x = kUnsetCoord;
    int32_t y = kUnsetCoord;
    if (m_bridge != nullptr)
        m_bridge->ReadWindowPos(m_positionName, m_openerName, x, y);
    if (!CreateFromSkin(skinName, x, y, owner))
        return kNotBuilt;
    ComposeRect();
    return RunModal();
}

void HintedDialog::StorePosition()
{
    RECT rect{};
    if (m_bridge != nullptr && GetHwnd() != nullptr && GetScreenRect(rect))
        m_bridge->WriteWindowPos(m_positionName, m_openerName, rect.left, rect.top);
}

void HintedDialog::SetRole(const ControlRef<Button>& button, Role role)
{
    m_roles[size_t(role)] = button.Id();
    // Help has to report the press itself, not the finished click, for its menu to drop at once.
    if (role == Role::kHelp && button)
        button->SetNotifyOnPress(true);
}

void HintedDialog::StartStatus(StaticText* text)
{
    m_status.Attach(text);
    m_status.Start(*this);
    // Asks for the hint of an empty pointer, so the line need not wait for the first mouse move.
    OnHoverControl(-1);
}

bool HintedDialog::OnTimer(uint16_t id)
{
    return m_status.OnTimer(id);
}

bool HintedDialog::OnHoverControl(int32_t id)
{
    m_status.ShowControlHint(id >= 0 ? GetControl(id) : nullptr, kNoMode);
    return true;
}

bool HintedDialog::OnKeyDown(uint8_t key, uint8_t /*flags*/)
{
    if (key == kKeyEnter) {
        OnOk();
        return true;
    }
    if (key == kKeyEscape) {
        OnCancel();
        return true;
    }
    return false;
}

bool HintedDialog::OnControlNotify(uint16_t code, int32_t id, const char* /*name*/, uint8_t type, void* extra)
{
    if (type == kControlMenu && code == kNotifyMenuCommand && extra != nullptr) {
        (void)HelpMenu::Handle(*this, *static_cast<const uint16_t*>(extra));  // a dialog has no other menu
        return true;
    }
    // Roles not given hold -1, so a negative id would match the first of them and could end the
    // dialog.
    if (type != kControlButton || id < 0)
        return false;
    if (id == RoleId(Role::kOk))
        OnOk();
    else if (id == RoleId(Role::kCancel) || id == RoleId(Role::kClose))
        OnCancel();
    else if (id == RoleId(Role::kHelp))
        HelpMenu::ShowBelow(*this, id);
    else
        return false;
    return true;
}
