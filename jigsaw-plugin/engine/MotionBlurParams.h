#pragma once
#include <cstdint>

// A piece's motion blur.
struct MotionBlurParams {
    uint8_t enabled = 0;
    int8_t angle = 45;  // -90..90 degrees
    uint8_t radius = 0;  // 0..100, the blur length
};
