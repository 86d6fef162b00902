/*
 * Blocks the caller in MessageBoxA until the user dismisses the box.
 */
#include "jigsaw-plugin/engine/EngineMessages.h"

#include "platform/win32.h"

void ShowMessageBox(const char* text, const char* caption)
{
    MessageBoxA(nullptr, text, caption, MB_OK);
}
