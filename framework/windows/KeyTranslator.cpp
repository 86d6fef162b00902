/*
 * Two separate mappings of a Windows virtual key: ToKeyCode for key events and AcceleratorKey for
 * accelerator lookup. Both return 0 for a key they don't know.
 */
#include "framework/windows/KeyTranslator.h"

#include "framework/windows/InputCodes.h"
#include "platform/win32.h"

uint8_t KeyTranslator::ToKeyCode(uint32_t virtualKey)
{
    // VK_F1 to VK_F12 are 112 to 123, so adding 108 gives 220 to 231, in line with kKeyF1 and
    // kKeyF12.
    if (virtualKey >= VK_F1 && virtualKey <= VK_F12)
        return uint8_t(virtualKey + 108);
    switch (virtualKey) {
    case VK_UP: return kKeyUp;
    case VK_DOWN: return kKeyDown;
    case VK_LEFT: return kKeyLeft;
    case VK_RIGHT: return kKeyRight;
    case VK_BACK: return kKeyBackspace;
    case VK_RETURN: return kKeyEnter;
    case VK_ESCAPE: return kKeyEscape;
    case VK_DELETE: return kKeyDelete;
    case VK_END: return kKeyEnd;
    case VK_HOME: return kKeyHome;
    case VK_TAB: return kKeyTab;
    case VK_PRIOR: return kKeyPageUp;
    case VK_NEXT: return kKeyPageDown;
    case VK_INSERT: return kKeyInsert;
    default: return kKeyNone;
    }
}

uint8_t KeyTranslator::AcceleratorKey(uint32_t virtualKey)
{
    // The virtual keys of letters and digits equal their ASCII codes, with letters in upper case,
    // so they pass unchanged.
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        return uint8_t(virtualKey);
    switch (virtualKey) {
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '_';  // the pad's minus is told apart from the main one
    // The characters are those of the US layout without Shift; modifiers are not looked at here.
    case VK_OEM_1: return ';';
    case VK_OEM_PLUS: return '=';
    case VK_OEM_COMMA: return ',';
    case VK_OEM_MINUS: return '-';
    case VK_OEM_PERIOD: return '.';
    case VK_OEM_2: return '/';
    case VK_OEM_3: return '`';
    case VK_OEM_4: return '[';
    case VK_OEM_5: return '\\';
    case VK_OEM_6: return ']';
    case VK_OEM_7: return '\'';
    default: return 0;
    }
}
