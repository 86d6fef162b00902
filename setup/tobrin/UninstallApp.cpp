/*
 * Opens the skin container before anything else, since the window is built from a skin, then
 * creates, composes and shows the window and enters the message loop.
 */
#include "setup/tobrin/UninstallApp.h"

#include "framework/controls/StandardControls.h"
#include "framework/windows/ControlCodes.h"
#include "setup/SetupContainer.h"

UninstallApp::UninstallApp()
{
    RegisterStandardControls();
}

UninstallApp::~UninstallApp() = default;

int UninstallApp::Run()
{
    if (!SetupContainer::Open(*this)) {
        SetupContainer::ReportCorrupt();
        return -1;
    }
    return RunWindow();
}

int UninstallApp::RunWindow()
{
    SetMainWindow(&m_window);
    SetShadowSwitch(true);
    if (!m_window.CreateFromSkin(UninstallWindow::kSkinName, kUnsetCoord, kUnsetCoord, nullptr)) {
        // Leaves the application without a pointer to a window that was never created.
        SetMainWindow(nullptr);
        return -1;
    }
    m_window.ComposeRect();
    m_window.Show();
    return SkinApp::Run();
}
