/*
 * Each row is scanned inward from both ends, and the box grows to take in the outermost non-zero
 * bytes found.
 */
#include "framework/imaging/OpaqueBounds.h"

#include <algorithm>

bool FindOpaqueBounds(const uint8_t* plane, int32_t width, int32_t height, PixelRect& box)
{
    if (plane == nullptr || width <= 0 || height <= 0)
        return false;
    int32_t left = width;
    int32_t top = height;
    int32_t right = -1;
    int32_t bottom = -1;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = plane + uint64_t(y) * uint64_t(width);
        int32_t first = 0;
        while (first < width && row[first] == 0)
            ++first;
        if (first == width)
            continue;
        int32_t last = width - 1;
        // No bounds check is needed, as the forward scan has already found a non-zero byte where
        // this stops at the latest.
        while (row[last] == 0)
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (right < 0)
        return false;
    box = PixelRect{left, top, right + 1, bottom + 1};
    return true;
}
