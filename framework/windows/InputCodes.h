#pragma once
#include <cstdint>

// The keys that reach controls and windows as key events; characters come
// through OnChar.
enum KeyCode : uint8_t {
    kKeyNone = 0,
    kKeyUp = 1,
    kKeyDown = 2,
    kKeyLeft = 3,
    kKeyRight = 4,
    kKeyBackspace = 5,
    kKeyEnter = 6,
    kKeyEscape = 7,
    kKeyDelete = 8,
    kKeyEnd = 9,
    kKeyHome = 10,
    kKeyTab = 11,
    kKeyPageUp = 12,
    kKeyPageDown = 13,
    kKeyInsert = 14,
    kKeyF1 = 220,
    kKeyF10 = 229,
    kKeyF12 = 231,
};

enum ModifierFlag : uint8_t {
    kModAlt = 1,
    kModShift = 2,
    kModCtrl = 4,
    kModSpace = 16,
};
