/*
 * Gives the selector handlers their default behaviour and ties the skin application to the
 * plug-in's module, folder and owner window. SetCallRecords has to run before a call's handler,
 * which works on the records it stores.
 */
#include "framework/host/HostBridge.h"

#include "framework/windows/SkinApp.h"

HostBridge::HostBridge() = default;

HostBridge::~HostBridge() = default;

void HostBridge::OnAbout() {}

void HostBridge::OnParameters()
{
    // OnFinish clears this again, so a later run that skips this selector starts with it off.
    m_showDialog = 1;
}

void HostBridge::OnPrepare() {}

void HostBridge::OnStart() {}

void HostBridge::OnContinue()
{
    // Empty rectangles tell the host that no further pass is wanted.
    ClearRequestRects();
}

void HostBridge::OnFinish()
{
    ClearRequestRects();
    m_showDialog = 0;
}

void HostBridge::SetCallRecords(int16_t selector, void* record, intptr_t* data, int16_t* result)
{
    m_call.Set(selector, record, data, result);
}

bool HostBridge::OpenAppSkin(SkinApp& app, const char* name)
{
    app.SetInstance(m_moduleInstance);
    if (name == nullptr)
        return app.OpenSkinFromResource(false);
    return app.OpenSkinFromFile(m_files.PathOf(name), false);
}

void HostBridge::DetectShadowSwitch(SkinApp& app)
{
    app.SetShadowSwitch(m_files.CanRead(kShadowSwitchFile));
}

int HostBridge::RunAppModal(SkinApp& app)
{
    return app.RunOverOwner(m_moduleInstance, GetOwnerWindow());
}
