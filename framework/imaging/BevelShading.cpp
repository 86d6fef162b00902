#include "framework/imaging/BevelShading.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "framework/base/WideVectors.h"

namespace {

// An amount: through single precision, truncated toward zero, held to a
// byte (NaN counts as 0).
inline int32_t AmountOf(float value)
{
    return int32_t(value > 0.0f ? std::min(value, 255.0f) : 0.0f);
}

// The amounts of pixels from their slopes (built into the baseline and the
// wide-vector loops alike).
template <typename Terms>
[[gnu::always_inline]] inline void ShadeSlopes(const Terms& t, const float* __restrict slopeX,
                                               const float* __restrict slopeY, int32_t count,
                                               uint8_t* __restrict highlight, uint8_t* __restrict shadow)
{
    const double lx = t.lightX;
    const double ly = t.lightY;
    const double lz = t.lightZ;
    const double flat = t.flat;
    const double highlightScale = t.highlightScale;
    const double shadowScale = t.shadowScale;
    const int32_t shadowOpacity = t.shadowOpacity;
    for (int32_t x = 0; x < count; ++x) {
        const float dx = slopeX[x];
        const float dy = slopeY[x];
        const double z = 1.0 / std::sqrt(double(dx) * dx + double(dy) * dy + 1.0);
        const auto nx = float(dx * z);
        const auto ny = float(dy * z);
        const double intensity = std::max(0.0, lz * z + ly * ny + lx * nx);
        // Held to a byte: with the light straight above, rounding in the
        // normal can push the highlight past the opacity.
        const bool lit = intensity > flat;
        const int32_t lighter = AmountOf(float(highlightScale * (intensity - flat)));
        const int32_t darker = std::clamp(shadowOpacity - AmountOf(float(intensity * shadowScale)), 0, 255);
        highlight[x] = uint8_t(lit ? lighter : 0);
        shadow[x] = uint8_t(lit ? 0 : darker);
    }
}

// Most of a piece stands on flat ground, inside it and outside. Where both
// slopes are 0 (of either sign) the normal points straight up and the
// amounts are the flat ones exactly, so a block of such pixels takes them
// without the square root. The others are shaded in blocks of a fixed count
// that the compiler turns wholly into vector arithmetic (a short last block
// made up with flat ground).
constexpr int32_t kStretch = 256;
constexpr int32_t kBlock = 32;

using Floats = float __attribute__((vector_size(32)));
using Differ = int32_t __attribute__((vector_size(32)));

// Whether both slopes are 0 over a block.
[[gnu::always_inline]] inline bool Level(const float* slopeX, const float* slopeY)
{
    const Floats zero = {};
    Differ differ = {};
    for (int32_t i = 0; i < kBlock; i += int32_t(sizeof(Floats) / sizeof(float))) {
        Floats x;
        Floats y;
        std::memcpy(&x, slopeX + i, sizeof x);
        std::memcpy(&y, slopeY + i, sizeof y);
        differ |= (x != zero) | (y != zero);
    }
    const Differ none = {};
    return std::memcmp(&differ, &none, sizeof differ) == 0;
}

template <typename Terms>
[[gnu::always_inline]] inline void ShadeBlocks(const Terms& t, const float* __restrict above,
                                               const float* __restrict here, int32_t count,
                                               uint8_t* __restrict highlight, uint8_t* __restrict shadow)
{
    const double k = t.slope;
    for (int32_t x0 = 0; x0 < count; x0 += kStretch) {
        const int32_t n = std::min(kStretch, count - x0);
        const float* a = above + x0;
        const float* h = here + x0;
        float slopeX[kStretch + kBlock];
        float slopeY[kStretch + kBlock];
        for (int32_t i = 0; i < n; ++i) {
            slopeX[i] = float(k * (double(a[i + 1]) - a[i]));
            slopeY[i] = float(k * (double(h[i + 1]) - a[i + 1]));
        }
        std::fill(slopeX + n, slopeX + n + kBlock, 0.0f);
        std::fill(slopeY + n, slopeY + n + kBlock, 0.0f);
        for (int32_t j = 0; j < n; j += kBlock) {
            const int32_t m = std::min(kBlock, n - j);
            uint8_t* lit = highlight + x0 + j;
            uint8_t* dark = shadow + x0 + j;
            if (Level(slopeX + j, slopeY + j)) {
                std::fill(lit, lit + m, t.flatHighlight);
                std::fill(dark, dark + m, t.flatShadow);
            } else if (m == kBlock) {
                ShadeSlopes(t, slopeX + j, slopeY + j, kBlock, lit, dark);
            } else {
                uint8_t litCopy[kBlock];
                uint8_t darkCopy[kBlock];
                ShadeSlopes(t, slopeX + j, slopeY + j, kBlock, litCopy, darkCopy);
                std::copy(litCopy, litCopy + m, lit);
                std::copy(darkCopy, darkCopy + m, dark);
            }
        }
    }
}

template <typename Terms>
QX_WIDE_VECTORS void ShadeBlocksWide(const Terms& t, const float* above, const float* here, int32_t count,
                                     uint8_t* highlight, uint8_t* shadow)
{
    ShadeBlocks(t, above, here, count, highlight, shadow);
}

template <typename Terms>
void ShadeBlocksBase(const Terms& t, const float* above, const float* here, int32_t count, uint8_t* highlight,
                     uint8_t* shadow)
{
    ShadeBlocks(t, above, here, count, highlight, shadow);
}

// Pixels blend sixteen at a time in 16-bit lanes. Of amount x (colour -
// pixel) only bits 8 to 15 reach the byte that is kept, and they are the
// same in 16-bit arithmetic.
constexpr int32_t kBlendGroup = 32;
constexpr int32_t kWords = 16;

using Words = int16_t __attribute__((vector_size(2 * kWords)));
using UnsignedWords = uint16_t __attribute__((vector_size(2 * kWords)));
using Bytes = uint8_t __attribute__((vector_size(kWords)));

template <size_t... i>
[[gnu::always_inline]] inline void WidenLanes(const uint8_t* bytes, Words& words, std::index_sequence<i...>)
{
    // Lane by lane: the compiler makes one widening load of it.
    words = Words{int16_t(bytes[i])...};
}

[[gnu::always_inline]] inline void Widen(const uint8_t* bytes, Words& words)
{
    WidenLanes(bytes, words, std::make_index_sequence<kWords>());
}

[[gnu::always_inline]] inline void BlendWords(const uint8_t* __restrict from, uint8_t* __restrict to,
                                              const uint8_t* __restrict highlight, const uint8_t* __restrict shadow,
                                              const Words& lit, const Words& dark)
{
    Words v;
    Words lighter;
    Words darker;
    Widen(from, v);
    Widen(highlight, lighter);
    Widen(shadow, darker);
    const Words lead = lighter - darker;
    const Words up = lead > 0;
    const Words colour = (up & lit) | (~up & dark);
    const Words amount = lead < 0 ? -lead : lead;
    // Equal amounts move nothing: 0 x anything.
    const UnsignedWords product = UnsignedWords(amount) * UnsignedWords(colour - v);
    const Words moved = v + (Words(product) >> 8);
    const Bytes out = __builtin_convertvector(moved & 0xff, Bytes);
    std::memcpy(to, &out, sizeof out);
}

[[gnu::always_inline]] inline void BlendGroup(const uint8_t* __restrict from, uint8_t* __restrict to,
                                              const uint8_t* __restrict highlight, const uint8_t* __restrict shadow,
                                              const Words& lit, const Words& dark)
{
    for (int32_t x = 0; x < kBlendGroup; x += kWords) {
        BlendWords(from + x, to + x, highlight + x, shadow + x, lit, dark);
    }
}

// `from` may be `to`: every pixel is read before it is written.
[[gnu::always_inline]] inline void BlendPixels(const uint8_t* from, uint8_t* to, const uint8_t* highlight,
                                               const uint8_t* shadow, int32_t count, int32_t litColour,
                                               int32_t darkColour)
{
    const Words lit = Words{} + int16_t(litColour);
    const Words dark = Words{} + int16_t(darkColour);
    uint8_t last[kBlendGroup];
    if (count < kBlendGroup) {
        uint8_t fromCopy[kBlendGroup] = {};
        uint8_t litCopy[kBlendGroup] = {};
        uint8_t darkCopy[kBlendGroup] = {};
        std::copy(from, from + count, fromCopy);
        std::copy(highlight, highlight + count, litCopy);
        std::copy(shadow, shadow + count, darkCopy);
        BlendGroup(fromCopy, last, litCopy, darkCopy, lit, dark);
        std::copy(last, last + count, to);
        return;
    }
    // A short last group is made from the group that ends the row, before
    // the groups ahead of it are written.
    const int32_t whole = count / kBlendGroup * kBlendGroup;
    const int32_t start = count - kBlendGroup;
    if (whole < count) {
        BlendGroup(from + start, last, highlight + start, shadow + start, lit, dark);
    }
    for (int32_t x = 0; x < whole; x += kBlendGroup) {
        BlendGroup(from + x, to + x, highlight + x, shadow + x, lit, dark);
    }
    std::copy(last + (whole - start), last + kBlendGroup, to + whole);
}

QX_WIDE_VECTORS void BlendPixelsWide(const uint8_t* from, uint8_t* to, const uint8_t* highlight, const uint8_t* shadow,
                                     int32_t count, int32_t lit, int32_t dark)
{
    BlendPixels(from, to, highlight, shadow, count, lit, dark);
}

void BlendPixelsBase(const uint8_t* from, uint8_t* to, const uint8_t* highlight, const uint8_t* shadow, int32_t count,
                     int32_t lit, int32_t dark)
{
    BlendPixels(from, to, highlight, shadow, count, lit, dark);
}

}  // namespace

BevelShading::Terms BevelShading::TermsFor(uint16_t depth, const float light[3], uint8_t highlightOpacity,
                                           uint8_t shadowOpacity)
{
    Terms t;
    t.slope = depth * 0.01;
    t.lightX = light[0];
    t.lightY = light[1];
    t.lightZ = light[2];
    t.flat = std::max(double(light[2]), 1e-6);
    t.highlightScale = highlightOpacity / (1.0 - t.flat);
    t.shadowScale = shadowOpacity / t.flat;
    t.shadowOpacity = shadowOpacity;
    const float level = 0.0f;
    ShadeSlopes(t, &level, &level, 1, &t.flatHighlight, &t.flatShadow);
    return t;
}

BevelShading::BevelShading(uint16_t depth, const float light[3], uint8_t highlightOpacity, uint8_t shadowOpacity)
    : m_terms(TermsFor(depth, light, highlightOpacity, shadowOpacity))
{}

void BevelShading::ShadeRow(const float* above, const float* here, int32_t count, uint8_t* highlight,
                            uint8_t* shadow) const
{
    if (WideVectors::Usable()) {
        ShadeBlocksWide(m_terms, above, here, count, highlight, shadow);
    } else {
        ShadeBlocksBase(m_terms, above, here, count, highlight, shadow);
    }
}

void BevelShading::BlendRow(const uint8_t* from, uint8_t* to, const uint8_t* highlight, const uint8_t* shadow,
                            int32_t count, uint8_t highlightColour, uint8_t shadowColour)
{
    if (WideVectors::Usable()) {
        BlendPixelsWide(from, to, highlight, shadow, count, highlightColour, shadowColour);
    } else {
        BlendPixelsBase(from, to, highlight, shadow, count, highlightColour, shadowColour);
    }
}
