#include "jigsaw-plugin/ui/ShapeNameDialog.h"

#include "framework/controls/Edit.h"
#include "framework/windows/ControlCodes.h"

bool ShapeNameDialog::Run(SkinWindow* owner, HostBridge& bridge, const char* opener, String& name)
{
    ShapeNameDialog dialog;
    dialog.SetName(name);
    dialog.SetOpener(&bridge, opener);
    if (dialog.RunFromSkin(kSkinName, owner) != 1)
        return false;
    name.Assign(dialog.GetNameText());
    return true;
}

bool ShapeNameDialog::OnCreate(Compositor* /*compositor*/, uint16_t /*width*/, uint16_t /*height*/)
{
    m_listFont = LoadFont("List Font");
    if (m_listFont < 0)
        return false;
    int32_t closeId = -1;
    int32_t cancelId = -1;
    int32_t okId = -1;
    int32_t nameId = -1;
    const ControlEntry slots[] = {
        {"ShapeName_CloseX", kControlButton, &closeId},
        {"ShapeName_Cancel", kControlButton, &cancelId},
        {"ShapeName_Ok", kControlButton, &okId},
        {"ShapeName_Name", kControlEdit, &nameId},
    };
    if (!AddControls(slots))
        return false;
    SetRole(okId, Role::kOk);
    SetRole(cancelId, Role::kCancel);
    SetRole(closeId, Role::kClose);
    m_edit = static_cast<Edit*>(GetControl(nameId));
    m_edit->SetFont(GetFont(m_listFont));
    m_edit->SetInputMode(false, false, false, false, 0);
    const uint32_t* c = kEditColors;
    m_edit->SetColors(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9]);
    m_edit->SetText(m_name.CStr(), false);
    m_edit->SetFocus(true);
    return true;
}

void ShapeNameDialog::OnOk()
{
    m_name = m_edit->GetText();
    StorePosition();
    EndModal(1);
}
