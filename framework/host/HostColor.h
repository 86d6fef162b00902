#pragma once
#include <cstdint>

// A colour in every form the plug-ins need, completed through the host's
// colour services: grey, RGB and CMYK, one byte each.
struct HostColor {
    uint8_t grey = 0;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t cyan = 0;
    uint8_t magenta = 0;
    uint8_t yellow = 0;
    uint8_t black = 0;
};
static_assert(sizeof(HostColor) == 8);
