#include "framework/imaging/ImageResampler.h"

bool ImageResampler::ColorOverlay(const uint8_t* colour, uint8_t opacity)
{
    if (!CheckEffectSides()) {
        return false;
    }
    const int colours = ColourPlanes();
    if (!colour && colours > 0) {
        SetError(kErrorBadArgument);
        return false;
    }
    // The weights sum to 255 and the shift divides by 256: opacity 0 still
    // takes one off every value above 0, as pieces have always shown it.
    for (int p = 0; p < colours; ++p) {
        uint8_t table[256];
        for (int32_t s = 0; s < 256; ++s) {
            table[s] = opacity == 255 ? colour[p] : uint8_t(((255 - opacity) * s + colour[p] * opacity) >> 8);
        }
        MapPlane(p, table);
    }
    if (colours < m_source.count) {
        CopyPlane(colours);
    }
    return true;
}
