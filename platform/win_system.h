#pragma once
// Files, paths, modules and module resources, time, processes, registry, shell.
#include "platform/wintypes.h"
