#pragma once
#include <cstdint>

// A piece's opacity, applied when the pieces are composed.
struct OpacityParams {
    uint8_t enabled = 0;
    uint8_t opacity = 255;
};
