#pragma once
#include <cstdint>

// The last clicked knife, where range selections start: its index among
// the vertical or the horizontal knives; -1 for none.
struct KnifeAnchor {
    int32_t index = -1;
    uint8_t vertical = 1;
};
