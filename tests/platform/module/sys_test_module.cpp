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
