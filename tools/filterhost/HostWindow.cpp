/*
 * Makes a visible window to act as the host's main window and destroys it with the object.
 */
#include "tools/filterhost/HostWindow.h"

namespace {

const char* const kClassName = "QxFilterHost";

}  // namespace

HostWindow::~HostWindow()
{
    if (m_window != nullptr && IsWindow(m_window)) {
        DestroyWindow(m_window);
    }
}

HWND HostWindow::Create(const char* title)
{
    WNDCLASSA windowClass = {};
    // The class outlives a window, so a later one finds it here; registering the same name twice
    // would fail.
    if (!GetClassInfoA(nullptr, kClassName, &windowClass)) {
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = kClassName;
        if (RegisterClassA(&windowClass) == 0) {
            return nullptr;
        }
    }
    m_window =
        CreateWindowExA(0, kClassName, title, WS_OVERLAPPEDWINDOW, 0, 0, 1024, 738, nullptr, nullptr, nullptr, nullptr);
    if (m_window != nullptr) {
        ShowWindow(m_window, SW_SHOW);
    }
    return m_window;
}
