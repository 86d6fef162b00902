#pragma once
#include <cstdint>

// Maps the system's virtual keys to the framework's key codes and to the
// characters under which the accelerators know them.
class KeyTranslator {
public:
    // The KeyCode of a virtual key, kKeyNone for keys that are not key events.
    static uint8_t ToKeyCode(uint32_t virtualKey);
    // What a key press offers to the accelerators (letters in upper case,
    // digits, thirteen punctuation keys); 0 for nothing.
    static uint8_t AcceleratorKey(uint32_t virtualKey);
};
