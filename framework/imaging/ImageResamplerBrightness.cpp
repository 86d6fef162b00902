/*
 * Adjusts brightness and contrast by computing the result for the 256 possible bytes once and
 * mapping the colour planes through that table. The plane after the colours, if there is one, is
 * copied unchanged.
 */
#include <algorithm>

#include "framework/base/Arith.h"
#include "framework/imaging/ImageResampler.h"

namespace {

// The result for one source byte: brightness first, then contrast about mid.
uint8_t BrightnessContrastOf(int32_t source, int32_t brightness, int32_t contrast, int32_t mid, int32_t stretch)
{
    // Clamping before the contrast step means that values pushed past black or white by brightness
    // cannot be told apart afterwards.
    const int32_t v = std::clamp(source + brightness, 0, 255);
    int32_t r = v;
    if (contrast >= 100) {
        return v >= mid ? 255 : 0;
    }
    if (contrast < 0) {
        // Moves v towards mid: with mid 128 and contrast -50, 200 becomes 200 - 36 = 164.
        r = v + MulDiv(mid - v, -contrast, 100);
    } else if (contrast > 0) {
        r = v + MulDiv(v - mid, stretch, 10000);
    }
    return uint8_t(std::clamp(r, 0, 255));
}

}  // namespace

bool ImageResampler::BrightnessContrast(int8_t brightness, int8_t contrast, uint8_t mid)
{
    if (!CheckEffectSides()) {
        return false;
    }
    // x / (1 - x) in ten-thousandths: the stretch above the mid value.
    int32_t stretch = 0;
    // The upper bound keeps 1 - x above zero. Contrast 50 gives 10000, doubling the distance from
    // mid.
    if (contrast > 0 && contrast < 100) {
        const double x = contrast * 0.01;
        stretch = FloatToInt(float((x / (1.0 - x)) * 10000.0));
    }
    uint8_t table[256];
    for (int32_t s = 0; s < 256; ++s) {
        table[s] = BrightnessContrastOf(s, brightness, contrast, mid, stretch);
    }
    const int colours = ColourPlanes();
    for (int p = 0; p < colours; ++p) {
        MapPlane(p, table);
    }
    if (colours < m_source.count) {
        CopyPlane(colours);
    }
    return true;
}
