#pragma once
// The host application's main window on the stand-in's desktop: the owner
// that plug-ins run their windows over (the platform data's window).
#include "platform/win32.h"

class HostWindow {
public:
    HostWindow() = default;
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // A visible top-level window over the work area; null when it cannot be made.
    HWND Create(const char* title);
    HWND Handle() const { return m_window; }

private:
    HWND m_window = nullptr;
};
