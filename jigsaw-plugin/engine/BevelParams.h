#pragma once
#include <cstdint>

#include "framework/host/HostColor.h"

// A piece's bevel: a light direction (a unit vector), a highlight and a
// shadow colour with their opacities, and the bevel's size, depth and
// softening. The initial values are the ones a new piece gets: the only
// effect that is on by default.
struct BevelParams {
    uint8_t enabled = 1;
    // (-0.5, 0.8, 0.5) normalised.
    float lightX = -0.468292892f;
    float lightY = 0.749268651f;
    float lightZ = 0.468292892f;
    uint8_t highlightOpacity = 191;
    HostColor highlight{255, 255, 255, 255, 255, 255, 255, 255};
    uint8_t shadowOpacity = 191;
    HostColor shadow{0, 0, 0, 0, 0, 0, 0, 255};
    uint8_t size = 2;  // 0..200
    uint16_t depth = 3;  // 0..999
    uint8_t soften = 0;  // 0..20
};
