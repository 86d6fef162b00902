/*
 * Moves 8-bit samples between plane layouts, with bulk routes for the common pairs of modes and a
 * pixel-by-pixel route through RGB for the rest. Interleaving lets a vector step take whole blocks
 * of sixteen pixels and hands the tail to a scalar loop. The only state kept here between calls is
 * the RGB to CMYK table, built on first use and only read afterwards, so workers share it without
 * a lock. Buffers belong to the caller, and their sizes are not checked.
 */
#include "tools/filterhost/PixelRows.h"

#include <algorithm>
#include <array>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "framework/imaging/Deinterleave.h"
#include "framework/imaging/ImageDocument.h"
#include "hostapi/HostTypes.h"
#include "tools/filterhost/HostColorMath.h"

namespace {

// memcpy needs each source and target apart, but one source may stand in several slots of `from`,
// as the grey to RGB case does.
void CopyPlanes(const uint8_t* const* from, uint8_t* const* to, int planes, size_t count)
{
    for (int k = 0; k < planes; ++k) {
        std::memcpy(to[k], from[k], count);
    }
}

// One pixel at a time through RGB, for the conversions no document needs fast.
void ThroughRgb(uint8_t fileMode, const uint8_t* const* from, int16_t imageMode, uint8_t* const* to, size_t count)
{
    const int planes = ColorPlaneCount(imageMode);
    for (size_t i = 0; i < count; ++i) {
        uint8_t rgb[3];
        if (fileMode == kColorModeGrey) {
            rgb[0] = rgb[1] = rgb[2] = from[0][i];
        } else if (fileMode == kColorModeCmyk) {
            const uint8_t cmyk[4] = {from[0][i], from[1][i], from[2][i], from[3][i]};
            CmykToRgb(cmyk, rgb);
        } else {
            // Every file mode other than grey and CMYK lands here, so `from` must then hold three
            // planes.
            rgb[0] = from[0][i];
            rgb[1] = from[1][i];
            rgb[2] = from[2][i];
        }
        // Room for the largest mode, CMYK; only the first `planes` entries are copied out.
        uint8_t mode[4];
        RgbToModeColor(imageMode, rgb, mode);
        for (int k = 0; k < planes; ++k) {
            to[k][i] = mode[k];
        }
    }
}

// RgbToCmyk's colour planes as a table: row `black`, column the channel.
const std::array<uint8_t, 256 * 256>& CmykScale()
{
    // A function-local static is initialised once even when several workers arrive together; the
    // others wait until the table is filled.
    static const std::array<uint8_t, 256 * 256> table = [] {
        std::array<uint8_t, 256 * 256> scale{};
        for (unsigned channel = 0; channel < 256; ++channel) {
            scale[channel] = 255;  // black 0: every channel is 0
        }
        for (unsigned black = 1; black < 256; ++black) {
            // A channel never exceeds the largest of the three, so cells past `black` stay 0 and
            // are not looked up: row 100 is filled from 0 to 100 only.
            for (unsigned channel = 0; channel <= black; ++channel) {
                uint8_t out[4];
                // Passing `black` as blue makes it the pixel's maximum, so the first output is the
                // scaled value of `channel` under that maximum.
                RgbToCmyk(uint8_t(channel), 0, uint8_t(black), out);
                scale[black * 256 + channel] = out[0];
            }
        }
        return scale;
    }();
    return table;
}

void RgbToCmykPlanes(const uint8_t* const* from, uint8_t* const* to, size_t count)
{
    const uint8_t* scale = CmykScale().data();
    for (size_t i = 0; i < count; ++i) {
        // The largest channel is both the black plane's value and the table row. For (200, 100,
        // 50) the row starts at 200 x 256 = 51200, and the colour planes come from cells 51400,
        // 51300 and 51250.
        const uint8_t black = std::max({from[0][i], from[1][i], from[2][i]});
        const uint8_t* row = scale + size_t(black) * 256;
        to[0][i] = row[from[0][i]];
        to[1][i] = row[from[1][i]];
        to[2][i] = row[from[2][i]];
        to[3][i] = black;
    }
}

// Starts at pixel `done`, so it can finish what a vector step left over; the plane count is a
// constant so that the compiler can unroll the inner loop.
template <int kPlanes>
void InterleaveFixed(const uint8_t* const* from, size_t count, uint8_t* out, size_t done = 0)
{
    for (size_t i = done; i < count; ++i) {
        for (int p = 0; p < kPlanes; ++p) {
            out[i * kPlanes + p] = from[p][i];
        }
    }
}

#ifdef __SSE2__

// Sixteen pixels a step: bytes of two planes paired, then pairs of pairs.
size_t InterleaveTwo(const uint8_t* const* from, size_t count, uint8_t* out)
{
    // Returns how many pixels were written, a multiple of 16: for a count of 37 it stops at 32.
    // The loads and stores are the unaligned kind because a run may start at any address.
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from[0] + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from[1] + i));
        // The low halves give a0 b0 to a7 b7, the high halves a8 b8 to a15 b15.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_unpacklo_epi8(a, b));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + 16), _mm_unpackhi_epi8(a, b));
    }
    return i;
}

size_t InterleaveFour(const uint8_t* const* from, size_t count, uint8_t* out)
{
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from[0] + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from[1] + i));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from[2] + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from[3] + i));
        // Byte pairs first, a0 b0 and c0 d0; unpacking those as 16-bit units then gives a0 b0 c0
        // d0. The four stores hold pixels 0-3, 4-7, 8-11 and 12-15, in that order.
        const __m128i abLow = _mm_unpacklo_epi8(a, b);
        const __m128i abHigh = _mm_unpackhi_epi8(a, b);
        const __m128i cdLow = _mm_unpacklo_epi8(c, d);
        const __m128i cdHigh = _mm_unpackhi_epi8(c, d);
        uint8_t* to = out + 4 * i;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi16(abLow, cdLow));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), _mm_unpackhi_epi16(abLow, cdLow));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 32), _mm_unpacklo_epi16(abHigh, cdHigh));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 48), _mm_unpackhi_epi16(abHigh, cdHigh));
    }
    return i;
}

#else

size_t InterleaveTwo(const uint8_t* const*, size_t, uint8_t*)
{
    // No pixels done, so the scalar loop in Interleave starts at 0 and does the whole run.
    return 0;
}

size_t InterleaveFour(const uint8_t* const*, size_t, uint8_t*)
{
    return 0;
}

#endif

}  // namespace

void PixelRows::FileToMode(uint8_t fileMode, const uint8_t* const* from, int16_t imageMode, uint8_t* const* to,
                           size_t count)
{
    if (fileMode == kColorModeRgb && imageMode == kHostModeRGB) {
        CopyPlanes(from, to, 3, count);
    } else if (fileMode == kColorModeGrey && imageMode == kHostModeGrayScale) {
        CopyPlanes(from, to, 1, count);
    } else if (fileMode == kColorModeCmyk && imageMode == kHostModeCMYK) {
        CopyPlanes(from, to, 4, count);
    } else if (fileMode == kColorModeRgb && imageMode == kHostModeCMYK) {
        RgbToCmykPlanes(from, to, count);
    } else if (fileMode == kColorModeGrey && imageMode == kHostModeRGB) {
        // The one grey plane is the source of all three copies.
        const uint8_t* const grey[3] = {from[0], from[0], from[0]};
        CopyPlanes(grey, to, 3, count);
    } else {
        // Takes every pair not matched above, so a new fast route must be tested before this
        // branch.
        ThroughRgb(fileMode, from, imageMode, to, count);
    }
}

void PixelRows::ModeToRgb(int16_t imageMode, const uint8_t* const* planes, size_t count, uint8_t* red, uint8_t* green,
                          uint8_t* blue, size_t stride)
{
    uint8_t* const outputs[3] = {red, green, blue};
    if (imageMode == kHostModeGrayScale || imageMode == kHostModeRGB) {
        for (int k = 0; k < 3; ++k) {
            // Grey reads plane 0 for all three outputs. Spread does the skipping of null outputs
            // here.
            Spread(planes[imageMode == kHostModeRGB ? k : 0], count, outputs[k], stride);
        }
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        // Stays black for a mode other than CMYK, whose planes are then not read.
        uint8_t rgb[3] = {0, 0, 0};
        if (imageMode == kHostModeCMYK) {
            const uint8_t cmyk[4] = {planes[0][i], planes[1][i], planes[2][i], planes[3][i]};
            CmykToRgb(cmyk, rgb);
        }
        for (int k = 0; k < 3; ++k) {
            if (outputs[k] != nullptr) {
                outputs[k][i * stride] = rgb[k];
            }
        }
    }
}

void PixelRows::Spread(const uint8_t* from, size_t count, uint8_t* to, size_t stride)
{
    if (to == nullptr) {
        return;
    }
    if (stride == 1) {
        if (from != nullptr) {
            std::memcpy(to, from, count);
        } else {
            std::memset(to, 255, count);
        }
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        // Bytes between the samples are left alone, so several calls can fill one interleaved
        // buffer: with stride 4, this one writes bytes 0, 4, 8 and so on.
        to[i * stride] = from != nullptr ? from[i] : 255;
    }
}

void PixelRows::Interleave(const uint8_t* const* from, int planes, size_t count, uint8_t* out)
{
    switch (planes) {
    case 1: std::memcpy(out, from[0], count); return;
    // The vector step runs first, as an argument, and its result is where the scalar loop begins:
    // of 37 pixels it does 32 and leaves 5.
    case 2: InterleaveFixed<2>(from, count, out, InterleaveTwo(from, count, out)); return;
    case 3: InterleaveFixed<3>(from, count, out); return;
    case 4: InterleaveFixed<4>(from, count, out, InterleaveFour(from, count, out)); return;
    default: break;
    }
    for (int p = 0; p < planes; ++p) {
        for (size_t i = 0; i < count; ++i) {
            out[i * size_t(planes) + size_t(p)] = from[p][i];
        }
    }
}

void PixelRows::Deinterleave(const uint8_t* in, int planes, size_t count, uint8_t* const* to)
{
    // The bulk routine is used only when each plane is wanted and there are at most four; the `::`
    // is needed because the member of the same name hides it.
    const bool every = std::all_of(to, to + planes, [](const uint8_t* plane) { return plane != nullptr; });
    if (every && planes <= 4) {
        ::Deinterleave(in, planes, to, uint32_t(count));
        return;
    }
    for (int p = 0; p < planes; ++p) {
        if (to[p] == nullptr) {
            continue;
        }
        for (size_t i = 0; i < count; ++i) {
            to[p][i] = in[i * size_t(planes) + size_t(p)];
        }
    }
}
