#include "framework/imaging/BevelShading.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "framework/base/WideVectors.h"

namespace {

// Pixels are shaded sixteen at a time, four to a vector of doubles, in
// vector arithmetic that gives every lane what the one-pixel formulas give.
constexpr int32_t kLanes = 4;
constexpr int32_t kQuads = 4;
constexpr int32_t kGroup = kLanes * kQuads;

using Doubles = double __attribute__((vector_size(8 * kLanes)));
using Longs = int64_t __attribute__((vector_size(8 * kLanes)));
using Singles = float __attribute__((vector_size(4 * kLanes)));
using Ints = int32_t __attribute__((vector_size(4 * kLanes)));
using Bytes = uint8_t __attribute__((vector_size(4 * kLanes)));

// Lane by lane: the compiler makes one widening load of it.
[[gnu::always_inline]] inline void Widen(const float* cells, Doubles& wide)
{
    wide = Doubles{double(cells[0]), double(cells[1]), double(cells[2]), double(cells[3])};
}

// Through memory: a direct conversion of the vector comes out slower.
[[gnu::always_inline]] inline void Widen(const Singles& narrow, Doubles& wide)
{
    float cells[kLanes];
    std::memcpy(cells, &narrow, sizeof cells);
    Widen(cells, wide);
}

[[gnu::always_inline]] inline void Root(const Doubles& square, Doubles& root)
{
    root = Doubles{std::sqrt(square[0]), std::sqrt(square[1]), std::sqrt(square[2]), std::sqrt(square[3])};
}

// Amounts: through single precision, truncated toward zero, held to a byte
// (NaN counts as 0).
[[gnu::always_inline]] inline void AmountsOf(const Doubles& value, Ints& amounts)
{
    const Singles single = __builtin_convertvector(value, Singles);
    const Singles held = single > 255.0f ? Singles{} + 255.0f : single;
    amounts = __builtin_convertvector(single > 0.0f ? held : Singles{}, Ints);
}

// The slopes of four pixels: pixel x stands on cells x and x + 1 of the map
// rows above it and its own.
[[gnu::always_inline]] inline void SlopesOf(double k, const float* above, const float* here, Singles& slopeX,
                                            Singles& slopeY)
{
    Doubles left;
    Doubles right;
    Doubles below;
    Widen(above, left);
    Widen(above + 1, right);
    Widen(here + 1, below);
    slopeX = __builtin_convertvector(k * (right - left), Singles);
    slopeY = __builtin_convertvector(k * (below - right), Singles);
}

// The highlight and shadow amounts of a group from its slopes. Each step is
// taken for every vector of the group before the next: the vectors' long
// chains of square root, divide and conversions then run side by side.
template <typename Terms>
[[gnu::always_inline]] inline void ShadeQuads(const Terms& t, const Singles* slopeX, const Singles* slopeY,
                                              Ints* highlight, Ints* shadow)
{
    Doubles dx[kQuads];
    Doubles dy[kQuads];
    Doubles z[kQuads];
    for (int32_t q = 0; q < kQuads; ++q) {
        Widen(slopeX[q], dx[q]);
        Widen(slopeY[q], dy[q]);
        Root(dx[q] * dx[q] + dy[q] * dy[q] + 1.0, z[q]);
    }
    for (int32_t q = 0; q < kQuads; ++q) {
        z[q] = 1.0 / z[q];
    }
    Doubles intensity[kQuads];
    for (int32_t q = 0; q < kQuads; ++q) {
        Doubles nx;
        Doubles ny;
        Widen(__builtin_convertvector(dx[q] * z[q], Singles), nx);
        Widen(__builtin_convertvector(dy[q] * z[q], Singles), ny);
        const Doubles sum = t.lightZ * z[q] + t.lightY * ny + t.lightX * nx;
        intensity[q] = 0.0 < sum ? sum : Doubles{};
    }
    for (int32_t q = 0; q < kQuads; ++q) {
        // Held to a byte: with the light straight above, rounding in the
        // normal can push the highlight past the opacity. A lit pixel has
        // no shadow: taking 255 from any opacity leaves none.
        const Longs lit = intensity[q] > t.flat;
        AmountsOf(lit ? t.highlightScale * (intensity[q] - t.flat) : Doubles{}, highlight[q]);
        Ints darker;
        AmountsOf(lit ? Doubles{} + 255.0 : intensity[q] * t.shadowScale, darker);
        const Ints dark = t.shadowOpacity - darker;
        shadow[q] = dark < 0 ? Ints{} : dark > 255 ? Ints{} + 255 : dark;
    }
}

// The low bytes of a group's amounts (each 0 to 255).
[[gnu::always_inline]] inline void StoreGroup(const Ints* amounts, uint8_t* bytes)
{
    for (int32_t q = 0; q < kQuads; q += 2) {
        const auto picked =
            __builtin_shufflevector(Bytes(amounts[q]), Bytes(amounts[q + 1]), 0, 4, 8, 12, 16, 20, 24, 28);
        static_assert(sizeof picked == 2 * kLanes);
        std::memcpy(bytes + kLanes * q, &picked, 2 * kLanes);
    }
}

// Most of a piece stands on flat ground, inside it and outside. Where both
// slopes are 0 (of either sign) the normal points straight up and the
// amounts are the flat ones exactly, so a group of such pixels takes them
// without the square root.
template <typename Terms>
[[gnu::always_inline]] inline void ShadeGroup(const Terms& t, const float* above, const float* here, uint8_t* highlight,
                                              uint8_t* shadow)
{
    Singles slopeX[kQuads];
    Singles slopeY[kQuads];
    Ints steep = {};
    for (int32_t q = 0; q < kQuads; ++q) {
        SlopesOf(t.slope, above + kLanes * q, here + kLanes * q, slopeX[q], slopeY[q]);
        steep |= (slopeX[q] != 0.0f) | (slopeY[q] != 0.0f);
    }
    const Ints level = {};
    if (std::memcmp(&steep, &level, sizeof steep) == 0) {
        std::memset(highlight, t.flatHighlight, kGroup);
        std::memset(shadow, t.flatShadow, kGroup);
        return;
    }
    Ints lit[kQuads];
    Ints dark[kQuads];
    ShadeQuads(t, slopeX, slopeY, lit, dark);
    StoreGroup(lit, highlight);
    StoreGroup(dark, shadow);
}

// A short last group is made again with pixels before it (the same pixels
// give the same amounts); a row shorter than a group is made up with flat
// ground.
template <typename Terms>
[[gnu::always_inline]] inline void ShadeBlocks(const Terms& t, const float* above, const float* here, int32_t count,
                                               uint8_t* highlight, uint8_t* shadow)
{
    if (count < kGroup) {
        float aboveCopy[kGroup + 1] = {};
        float hereCopy[kGroup + 1] = {};
        std::copy(above, above + count + 1, aboveCopy);
        std::copy(here, here + count + 1, hereCopy);
        uint8_t lit[kGroup];
        uint8_t dark[kGroup];
        ShadeGroup(t, aboveCopy, hereCopy, lit, dark);
        std::copy(lit, lit + count, highlight);
        std::copy(dark, dark + count, shadow);
        return;
    }
    for (int32_t x = 0; x < count; x += kGroup) {
        const int32_t at = std::min(x, count - kGroup);
        ShadeGroup(t, above + at, here + at, highlight + at, shadow + at);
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
    static_assert(sizeof(Bytes) == kWords);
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
    const int32_t whole = count / kBlendGroup * kBlendGroup;
    for (int32_t x = 0; x < whole; x += kBlendGroup) {
        BlendGroup(from + x, to + x, highlight + x, shadow + x, lit, dark);
    }
    // A short last group: the group that ends the row, of which only the
    // pixels past the whole groups (not yet written) are kept.
    if (whole < count) {
        const int32_t start = count - kBlendGroup;
        BlendGroup(from + start, last, highlight + start, shadow + start, lit, dark);
        std::copy(last + (whole - start), last + kBlendGroup, to + whole);
    }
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
    const Singles level[kQuads] = {};
    Ints lit[kQuads];
    Ints dark[kQuads];
    ShadeQuads(t, level, level, lit, dark);
    t.flatHighlight = uint8_t(lit[0][0]);
    t.flatShadow = uint8_t(dark[0][0]);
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
