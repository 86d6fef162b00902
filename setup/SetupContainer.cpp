/*
 * Passes the result of opening on; the error box appears when a caller asks.
 */
#include "setup/SetupContainer.h"

#include "platform/win32.h"

bool SetupContainer::Open(SkinApp& app)
{
    return app.OpenSkinFromResource(true);
}

void SetupContainer::ReportCorrupt()
{
    MessageBoxA(nullptr, kCorruptText, kCorruptCaption, MB_ICONERROR);
}
