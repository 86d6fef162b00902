#pragma once
#include <cstdint>
#include <vector>

class ThreadPool;

// The anti-aliased knife pixels (values 1 to 254 of a byte knife mask) that
// no area will share become the knife's alone (255), so that the knife piece
// covers them whole. An area (0) shares a partial pixel that it reaches by a
// path of rising values between 8-neighbours. That set does not depend on
// the order it is found in: each band of rows spreads the reach within
// itself on the pool, then the calling thread carries it across the bands'
// borders, so every worker count settles the same pixels.
class KnifeEdgeSettler {
public:
    // `reached` is a scratch map of the mask's size, zero at every partial
    // pixel; it is left so. False when memory runs out (the mask may then be
    // settled in part).
    [[nodiscard]] static bool Settle(ThreadPool& pool, uint8_t* mask, uint8_t* reached, int32_t width, int32_t height);

private:
    // Sixteen pixels of a row are tested at once: most are 0 or 255.
    static constexpr int32_t kWord = 16;
    typedef uint8_t Word __attribute__((vector_size(kWord)));

    static bool Partial(uint8_t value) { return value != 0 && value != 255; }
    static bool AnyPartial(const uint8_t* pixels);
    static uint32_t Place(int32_t x, int32_t y) { return uint32_t(y) << 16 | uint32_t(x); }
    static bool TouchesArea(const uint8_t* mask, int32_t width, int32_t height, int32_t x, int32_t y);
    // Reaches from the pixels on the stack to their neighbours of higher
    // partial values in rows [top, bottom), until the stack is empty.
    static bool Spread(std::vector<uint32_t>& stack, const uint8_t* mask, uint8_t* reached, int32_t width, int32_t top,
                       int32_t bottom);
};
