#pragma once
#include <cstdint>

// A piece's brightness and contrast.
struct BrightnessContrastParams {
    uint8_t enabled = 0;
    int8_t brightness = 0;  // -100..100
    int8_t contrast = 0;  // -100..100
};
