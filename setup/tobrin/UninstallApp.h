#pragma once
// Tobrin's application object: it opens the skin container carried in the
// program's own resources and runs the window "Info", which asks whether
// to uninstall and does it.
#include "framework/windows/SkinApp.h"
#include "setup/tobrin/UninstallWindow.h"

class UninstallApp : public SkinApp {
public:
    UninstallApp();
    ~UninstallApp() override;

    // 0 when the window ran, -1 (after "Corrupt Setup File!") when the
    // container is missing or damaged.
    int Run() override;
    // Shows the window centred and runs the message loop (Run's last step).
    int RunWindow();

    UninstallWindow& GetWindow() { return m_window; }

private:
    UninstallWindow m_window;
};
