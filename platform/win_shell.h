#pragma once
// The shell: opening documents and addresses with their associated program.
#include "platform/wintypes.h"

// Nothing is started here: the request goes to the driver's journal (kind
// "ShellExecute") and the answer is what the shell would say: 42 when the
// file exists or the target is an address, 2 (file not found) otherwise.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT showCommand);

#define SE_ERR_FNF 2
