#pragma once
#include <cstdint>

// How an opacity byte (0..255) shows as a percent in the plug-in's fields,
// and back: q = byte x 1000 / 255 tenths show as q / 10, plus 1 when
// q mod 10 > 5; a percent stands for percent x 255 / 100.
class OpacityPercent {
public:
    static int32_t FromByte(int32_t value)
    {
        const int32_t tenths = value * 1000 / 255;
        return tenths / 10 + (tenths % 10 > 5 ? 1 : 0);
    }
    static int32_t ToByte(int32_t percent) { return percent * 255 / 100; }
};
