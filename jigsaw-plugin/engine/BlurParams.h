#pragma once
#include <cstdint>

// A piece's Gaussian blur.
struct BlurParams {
    uint8_t enabled = 0;
    uint8_t radius = 0;  // 0..100, the sigma in pixels
};
