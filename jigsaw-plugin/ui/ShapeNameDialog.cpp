#include "jigsaw-plugin/ui/ShapeNameDialog.h"

#include "framework/controls/Edit.h"
#include "framework/host/HostBridge.h"
#include "framework/windows/ControlCodes.h"
#include "framework/windows/InputCodes.h"

bool ShapeNameDialog::Run(SkinWindow* owner, HostBridge& bridge, const char* opener, String& name)
{
    ShapeNameDialog dialog;
    dialog.SetName(name);
    dialog.SetOpener(&bridge, opener);
    int32_t x = kUnsetCoord;
    int32_t y = kUnsetCoord;
    bridge.ReadWindowPos(String(kPositionName), String(opener), x, y);
    if (!dialog.CreateFromSkin(kSkinName, x, y, owner))
        return false;
    dialog.ComposeRect();
    if (dialog.RunModal() != 1)
        return false;
    name.Assign(dialog.GetNameText());
    return true;
}

void ShapeNameDialog::SetOpener(HostBridge* bridge, const char* opener)
{
    m_bridge = bridge;
    m_opener = String(opener != nullptr ? opener : "");
}

bool ShapeNameDialog::OnCreate(Compositor* /*compositor*/, uint16_t /*width*/, uint16_t /*height*/)
{
    m_listFont = LoadFont("List Font");
    if (m_listFont < 0)
        return false;
    m_closeId = AddControl("ShapeName_CloseX", kControlButton);
    m_cancelId = AddControl("ShapeName_Cancel", kControlButton);
    m_okId = AddControl("ShapeName_Ok", kControlButton);
    m_nameId = AddControl("ShapeName_Name", kControlEdit);
    if (m_closeId < 0 || m_cancelId < 0 || m_okId < 0 || m_nameId < 0)
        return false;
    m_edit = static_cast<Edit*>(GetControl(m_nameId));
    m_edit->SetFont(GetFont(m_listFont));
    m_edit->SetInputMode(false, false, false, false, 0);
    const uint32_t* c = kEditColors;
    m_edit->SetColors(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9]);
    m_edit->SetText(m_name.CStr(), false);
    m_edit->SetFocus(true);
    return true;
}

void ShapeNameDialog::Accept()
{
    m_name = m_edit->GetText();
    RECT rect{};
    if (m_bridge != nullptr && GetScreenRect(rect))
        m_bridge->WriteWindowPos(String(kPositionName), m_opener, rect.left, rect.top);
    EndModal(1);
}

bool ShapeNameDialog::OnKeyDown(uint8_t key, uint8_t /*flags*/)
{
    if (key == kKeyEnter) {
        Accept();
        return true;
    }
    if (key == kKeyEscape) {
        EndModal(0);
        return true;
    }
    return false;
}

bool ShapeNameDialog::OnControlNotify(uint16_t /*code*/, int32_t id, const char* /*name*/, uint8_t type,
                                      void* /*extra*/)
{
    if (type != kControlButton)
        return false;
    if (id == m_cancelId || id == m_closeId) {
        EndModal(0);
        return true;
    }
    if (id == m_okId) {
        Accept();
        return true;
    }
    return false;
}
