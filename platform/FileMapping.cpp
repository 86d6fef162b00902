#include "platform/win32.h"

// Placeholder mapping: paths are used as they are.
FILE* qx_fopen(const char* windowsPath, const char* mode)
{
    return std::fopen(windowsPath, mode);
}
