#pragma once
#include <cstdint>

#include "framework/base/String.h"
#include "framework/host/HintStatusLine.h"
#include "framework/windows/SkinWindow.h"

class Button;
class HostBridge;
class StaticText;

// A plug-in's modal dialog built from the skin. Its buttons take roles: OK
// ends the dialog with 1, Cancel and the close box with 0, Help drops the
// help menu below itself as soon as it is pressed (the menu's commands are
// answered here); Enter acts as OK and Escape as Cancel. A status line, when
// the dialog attaches one, shows the hint for what the pointer is over. The
// dialog may keep its place through the host bridge.
class HintedDialog : public SkinWindow {
public:
    static constexpr uint16_t kStatusTimer = 1;
    // RunFromSkin's answer when the window cannot be made.
    static constexpr int32_t kNotBuilt = -1;

    enum class Role : uint8_t {
        kOk,
        kCancel,
        kClose,
        kHelp,
        kCount
    };

    // The hints are asked under the hint key; null: the dialog shows none.
    explicit HintedDialog(const char* hintKey) : m_status(hintKey, kStatusTimer) {}

    void Destroy() override;
    bool OnTimer(uint16_t id) override;
    bool OnHoverControl(int32_t id) override;
    bool OnKeyDown(uint8_t key, uint8_t flags) override;
    // The role buttons and the help menu; false for what the derived dialog
    // handles itself.
    bool OnControlNotify(uint16_t code, int32_t id, const char* name, uint8_t type, void* extra) override;

    // What OK and Cancel do: end the modal loop with 1 and 0.
    virtual void OnOk() { EndModal(1); }
    virtual void OnCancel() { EndModal(0); }

    const StatusFade& GetStatus() const { return m_status.Fade(); }

protected:
    // The place the dialog keeps, by its position name and its opener's.
    void KeepPosition(HostBridge* bridge, const char* positionName, const char* openerName);
    // Builds the dialog over the owner at its kept place (centred without
    // one) and runs it: the code it ended with, or kNotBuilt.
    int32_t RunFromSkin(const char* skinName, SkinWindow* owner);
    void StorePosition();
    // Gives a button of the dialog its role.
    void SetRole(const ControlRef<Button>& button, Role role);
    int32_t RoleId(Role role) const { return m_roles[size_t(role)]; }
    // Shows the status line in the text control and starts its fade; the
    // end of OnCreate.
    void StartStatus(StaticText* text);
    HostBridge* Bridge() const { return m_bridge; }

    HintStatusLine m_status;

private:
    int32_t m_roles[size_t(Role::kCount)] = {-1, -1, -1, -1};
    HostBridge* m_bridge = nullptr;
    String m_positionName;
    String m_openerName;
};
