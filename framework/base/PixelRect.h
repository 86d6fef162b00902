#pragma once
#include <cstdint>

// A coordinate that was not given. A rectangle unset in all four stands for
// the whole (image, surface, window); a position unset in both is centred.
constexpr int32_t kUnsetCoord = -32000;

// A rectangle of pixels: left and top inside, right and bottom outside.
struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    static constexpr PixelRect Unset() { return {kUnsetCoord, kUnsetCoord, kUnsetCoord, kUnsetCoord}; }

    bool IsUnset() const
    {
        return left == kUnsetCoord && top == kUnsetCoord && right == kUnsetCoord && bottom == kUnsetCoord;
    }
    bool IsEmpty() const { return left >= right || top >= bottom; }
    bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
};
