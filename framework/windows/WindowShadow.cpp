/*
 * Draws a blurred silhouette of a window into the alpha channel of a bitmap. Render stamps the
 * rectangles into one byte plane, blurs its rows into a second plane, then blurs that plane's
 * columns straight into the output. Both passes share the weights and sum from BuildKernel, whose
 * zero sum stops Render before it divides.
 */
#include "framework/windows/WindowShadow.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

uint32_t WindowShadow::BuildKernel(uint16_t blur, MemoryBuffer& weights)
{
    if (blur == 0)
        return 0;
    const double s = blur;
    // Blur 4 gives 2 + 13 = 15; blur 2 gives 2 + 6 = 8, raised to 9 because a centre weight needs
    // an odd length.
    int32_t length = 2 - int32_t(std::trunc(-3.3 * s));
    if (length % 2 == 0)
        ++length;
    length = std::max(length, 3);
    uint8_t* w = weights.Allocate(uint32_t(length));
    if (!w)
        return 0;
    const int32_t centre = (length - 1) / 2;
    uint32_t sum = 0;
    for (int32_t i = 0; i < length; ++i) {
        const double d = double(i - centre);
        // The blur cancels out at the centre, so the peak is 640 / sqrt(2 pi), about 255.3, for
        // every blur and is stored as 255.
        const double value = 640.0 * s * std::exp(-(d * d) / (2.0 * s * s)) / std::sqrt(2.0 * M_PI * s * s);
        w[i] = uint8_t(std::min<int64_t>(int64_t(value), 255));
        sum += w[i];
    }
    return sum;
}

bool WindowShadow::Render(const RECT* rects, uint32_t count, int32_t windowWidth, int32_t windowHeight, int32_t width,
                          int32_t height, uint8_t* bgra, int32_t stride) const
{
    MemoryBuffer kernel;
    const uint32_t sum = BuildKernel(blur, kernel);
    if (sum == 0 || width <= 0 || height <= 0 || !bgra)
        return false;
    const int32_t length = int32_t(kernel.GetSize());
    const uint8_t* weight = kernel.GetData();
    MemoryBuffer shape;
    MemoryBuffer pass;
    if (!shape.AllocateZeroed(uint32_t(width) * uint32_t(height)) ||
        !pass.AllocateZeroed(uint32_t(width) * uint32_t(height)))
        return false;
    uint8_t* grey = shape.GetData();
    uint8_t* horizontal = pass.GetData();

    // The window's shape, centred in the shadow bitmap.
    const int32_t dx = (width - windowWidth) / 2;
    const int32_t dy = (height - windowHeight) / 2;
    for (uint32_t r = 0; r < count; ++r) {
        const int32_t left = std::max<int32_t>(rects[r].left + dx, 0);
        const int32_t right = std::min<int32_t>(rects[r].right + dx, width);
        const int32_t top = std::max<int32_t>(rects[r].top + dy, 0);
        const int32_t bottom = std::min<int32_t>(rects[r].bottom + dy, height);
        // Overlapping rectangles write the same 200 again, so they do not darken the shadow.
        for (int32_t y = top; y < bottom; ++y)
            if (left < right)
                std::memset(grey + size_t(y) * width + left, 200, size_t(right - left));
    }

    const int32_t half = length / 2;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = grey + size_t(y) * width;
        for (int32_t x = 0; x < width; ++x) {
            uint32_t total = 0;
            // Weights falling outside the row are skipped, yet the division still uses the full
            // sum, so outside pixels count as empty. With length 15, x = 0 starts at weight 7,
            // which lands on row[0].
            const int32_t first = std::max(0, half - x);
            const int32_t last = std::min(length, width - x + half);
            for (int32_t i = first; i < last; ++i)
                total += uint32_t(weight[i]) * row[x - half + i];
            horizontal[size_t(y) * width + x] = uint8_t(total / sum);
        }
    }
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* out = bgra + ptrdiff_t(y) * stride;
        const int32_t first = std::max(0, half - y);
        const int32_t last = std::min(length, height - y + half);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t total = 0;
            for (int32_t i = first; i < last; ++i)
                total += uint32_t(weight[i]) * horizontal[size_t(y - half + i) * width + x];
            out[4 * x + 0] = 0;
            out[4 * x + 1] = 0;
            out[4 * x + 2] = 0;
            // A weighted mean of values up to 200 stays within 200 and fits the byte.
            out[4 * x + 3] = uint8_t(total / sum);
        }
    }
    return true;
}
