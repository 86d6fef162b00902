#pragma once
#include <cstdint>

// A piece's hue/saturation/lightness shift; applied to RGB documents only.
struct HslParams {
    uint8_t enabled = 0;
    uint8_t reserved = 0;
    int16_t hue = 0;  // -180..180 degrees
    int8_t saturation = 0;  // -100..100
    int8_t lightness = 0;  // -100..100
};
