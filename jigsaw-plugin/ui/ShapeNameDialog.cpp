/*
 * Runs a modal dialog for one name: Run hands over the name and opener, OnCreate fills the edit
 * field, and OnOk stores the text and ends with 1, the result Run takes as accepted.
 */
#include "jigsaw-plugin/ui/ShapeNameDialog.h"

#include "framework/controls/Button.h"
#include "framework/controls/Edit.h"
#include "framework/windows/ControlCodes.h"

bool ShapeNameDialog::Run(SkinWindow* owner, HostBridge& bridge, const char* opener, String& name)
{
    ShapeNameDialog dialog;
    // Has to precede RunFromSkin, as OnCreate copies m_name into the field.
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
    ControlRef<Button> close;
    ControlRef<Button> cancel;
    ControlRef<Button> ok;
    const ControlEntry slots[] = {
        {"ShapeName_CloseX", kControlButton, close},
        {"ShapeName_Cancel", kControlButton, cancel},
        {"ShapeName_Ok", kControlButton, ok},
        {"ShapeName_Name", kControlEdit, m_edit},
    };
    if (!AddControls(slots))
        return false;
    // The roles can only be set now: AddControls is what binds the references in the slots.
    SetRole(ok, Role::kOk);
    SetRole(cancel, Role::kCancel);
    SetRole(close, Role::kClose);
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
    // Taken while the edit field still exists, because Run reads m_name after the dialog has
    // ended.
    m_name = m_edit->GetText();
    StorePosition();
    EndModal(1);
}
