/*
 * Hands a path to ShellExecuteA, whose results above 32 mean success.
 */
#include "framework/base/ShellOpen.h"

#include "platform/win32.h"

bool ShellOpen(const String& path)
{
    HINSTANCE result = ShellExecuteA(nullptr, "open", path.CStr(), nullptr, nullptr, SW_SHOW);
    return reinterpret_cast<intptr_t>(result) > 32;
}
