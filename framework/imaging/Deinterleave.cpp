/*
 * Splits interleaved pixels into one byte plane per channel. Deinterleave copies a single channel
 * straight through; for two to four channels on x86 it gives SplitShuffled the blocks of sixteen
 * pixels if the processor has SSSE3. SplitShuffled returns how many pixels it did, and SplitScalar
 * carries on from that index.
 */
#include "framework/imaging/Deinterleave.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QX_HAVE_SHUFFLE 1
#endif

namespace {

void SplitScalar(const uint8_t* from, int channels, uint8_t* const* to, uint32_t first, uint32_t count)
{
    for (uint32_t i = first; i < count; ++i) {
        for (int c = 0; c < channels; ++c) {
            to[c][i] = from[size_t(i) * channels + c];
        }
    }
}

#ifdef QX_HAVE_SHUFFLE

// Shuffle control picking channel c of 16 pixels out of 16-byte input block k (0x80 clears a byte).
constexpr std::array<uint8_t, 16> ShuffleMask(int channels, int c, int k)
{
    std::array<uint8_t, 16> mask{};
    for (int j = 0; j < 16; ++j) {
        // With three channels, c = 1 and k = 1, pixel 5 gives 5 x 3 + 1 - 16 = 0, so entry 5 takes
        // byte 0 of the second block; entries 5 to 10 take bytes 0, 3, 6, 9, 12 and 15, and the
        // rest are cleared.
        const int at = j * channels + c - 16 * k;
        mask[size_t(j)] = at >= 0 && at < 16 ? uint8_t(at) : uint8_t(0x80);
    }
    return mask;
}

template <int kChannels>
struct Masks {
    std::array<std::array<std::array<uint8_t, 16>, kChannels>, kChannels> value{};
    constexpr Masks()
    {
        for (int c = 0; c < kChannels; ++c) {
            for (int k = 0; k < kChannels; ++k) {
                value[size_t(c)][size_t(k)] = ShuffleMask(kChannels, c, k);
            }
        }
    }
};

// Sixteen pixels per step: each plane is the union of one shuffle of every input block.
template <int kChannels>
__attribute__((target("ssse3"))) uint32_t SplitShuffled(const uint8_t* from, uint8_t* const* to, uint32_t count)
{
    static constexpr Masks<kChannels> kMasks;
    __m128i masks[kChannels][kChannels];
    for (int c = 0; c < kChannels; ++c) {
        for (int k = 0; k < kChannels; ++k) {
            masks[c][k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kMasks.value[size_t(c)][size_t(k)].data()));
        }
    }
    uint32_t i = 0;
    // Whole groups of sixteen only, so loads and stores stay within count pixels: 40 pixels give
    // 32 here and leave 8 for the scalar loop.
    for (; i + 16 <= count; i += 16) {
        __m128i in[kChannels];
        for (int k = 0; k < kChannels; ++k) {
            in[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + size_t(i) * kChannels + 16 * k));
        }
        for (int c = 0; c < kChannels; ++c) {
            __m128i plane = _mm_shuffle_epi8(in[0], masks[c][0]);
            for (int k = 1; k < kChannels; ++k) {
                // Each output byte comes from exactly one block and is zero in the other shuffles,
                // so OR merges them without mixing.
                plane = _mm_or_si128(plane, _mm_shuffle_epi8(in[k], masks[c][k]));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to[c] + i), plane);
        }
    }
    return i;
}

bool HasShuffle()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

#endif

}  // namespace

void Deinterleave(const uint8_t* from, int channels, uint8_t* const* to, uint32_t count)
{
    if (count == 0) {
        return;
    }
    if (channels == 1) {
        std::memcpy(to[0], from, count);
        return;
    }
    uint32_t done = 0;
#ifdef QX_HAVE_SHUFFLE
    if (HasShuffle()) {
        switch (channels) {
        case 2: done = SplitShuffled<2>(from, to, count); break;
        case 3: done = SplitShuffled<3>(from, to, count); break;
        case 4: done = SplitShuffled<4>(from, to, count); break;
        default: break;
        }
    }
#endif
    // Without SSSE3 done is still 0, and the scalar loop splits the whole run.
    SplitScalar(from, channels, to, done, count);
}
