// A module loaded by the platform tests as a host loads a plug-in: hidden
// visibility, its own resources, a few exports.
#include "platform/win32.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

int HiddenHelper()
{
    return 7;
}

EXPORT int SysTestModuleValue()
{
    return 40 + HiddenHelper() - 5;
}

// Finds a resource through the handle the host gave the module, as a
// plug-in does with the instance its DllMain received.
EXPORT DWORD SysTestResourceSize(HMODULE self, const char* name, const char* type)
{
    HRSRC found = FindResourceA(self, name, type);
    return found ? SizeofResource(self, found) : 0;
}

constexpr UINT kAskModule = WM_USER + 7;

EXPORT LRESULT SysTestWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kAskModule)
        return SysTestModuleValue();
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Opens a window of the module's own class, owned by `owner`, as a plug-in
// opens its windows over its host's: the class is registered with the
// module's instance, and a class that exists already is taken as it is.
EXPORT HWND SysTestOpenWindow(HMODULE self, HWND owner)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &SysTestWindowProc;
    windowClass.hInstance = self;
    windowClass.lpszClassName = "SysTestModuleWindow";
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, "SysTestModuleWindow", "module window", WS_POPUP | WS_VISIBLE, 10, 10, 50, 40, owner,
                           nullptr, self, nullptr);
}
