/*
 * Lays the source image over the destination pixel by pixel, using the source alpha as the mixing
 * weight, and then updates the destination alpha. Opacity weakens the alpha that is stored, not
 * the mixing of the colours.
 */
#include "framework/base/Arith.h"
#include "framework/imaging/ImageResampler.h"

namespace {

// 255 - (255 - w)(255 - q) / 256: the alpha of two layers over each other.
int32_t Screen(int32_t w, int32_t q)
{
    // Two alphas of 128 give 255 - (16129 >> 8) = 192. Because of the division by 256, a zero w
    // does not return q exactly (q = 100 gives 101), so the callers treat w = 0 separately.
    return 255 - (((255 - w) * (255 - q)) >> 8);
}

}  // namespace

bool ImageResampler::CompositeWithOpacity(uint8_t opacity, bool accumulate)
{
    if (!CheckEffectSides()) {
        return false;
    }
    if (!m_source.alpha || !m_destination.alpha || m_source.count == 0) {
        SetError(kErrorBadArgument);
        return false;
    }
    const int colours = ColourPlanes();
    const uint8_t* pieceAlpha = m_source.planes[colours];
    uint8_t* outAlpha = m_destination.planes[colours];
    for (int32_t y = 0; y < m_source.height; ++y) {
        const int64_t from = int64_t(y) * m_source.stride;
        const int64_t to = int64_t(y) * m_destination.stride;
        for (int32_t x = 0; x < m_source.width; ++x) {
            const int32_t q = pieceAlpha[from + x];
            if (q == 0) {
                continue;
            }
            const int32_t w = outAlpha[to + x];
            for (int p = 0; p < colours; ++p) {
                const int32_t piece = m_source.planes[p][from + x];
                uint8_t& out = m_destination.planes[p][to + x];
                // An empty destination pixel has no colour worth mixing and takes the piece as it
                // is. Otherwise q = 128 moves 100 halfway towards 200, to 150.
                out = uint8_t(w == 0 ? piece : out + ShiftRightArith((piece - out) * q, 8));
            }
            int32_t alpha;
            if (opacity < 255) {
                const int32_t weakened = (q * opacity) >> 8;
                alpha = w == 0 ? weakened : Screen(w, weakened);
            } else if (accumulate) {
                alpha = w == 0 ? q : Screen(w, q);
            } else {
                alpha = w == 0 ? q : 255;
            }
            outAlpha[to + x] = uint8_t(alpha);
        }
    }
    return true;
}
