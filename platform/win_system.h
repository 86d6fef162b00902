#pragma once
// Files, paths, modules and module resources, time, processes, registry, shell.
#include <cstdio>

#include "platform/wintypes.h"

// Opens a file by its Windows path (drive letters mapped to folders, names
// matched case-insensitively) with a stdio mode string. The framework's File
// goes through it.
FILE* qx_fopen(const char* windowsPath, const char* mode);
