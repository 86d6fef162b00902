#pragma once
#include <cstdint>

#include "framework/base/MemoryBuffer.h"

// The head of a decoded skin image: its rectangle in owner-window
// coordinates, right and bottom exclusive.
struct SkinImageHeader {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
};

// A skin image after decompression: left, top, right, bottom as big-endian
// u16, then `planes` planes of (right - left) x (bottom - top) bytes each
// (R, G, B, A for pictures; one plane for hit masks and drag areas).
class SkinImageBlob {
public:
    static constexpr uint32_t kHeaderSize = 8;

    // Reads the head and checks that the planes lie inside the data: false
    // for a short blob or an inverted rectangle. With `exact` the data must
    // hold nothing after the planes.
    [[nodiscard]] static bool Parse(const uint8_t* data, uint32_t size, uint32_t planes, bool exact,
                                    SkinImageHeader& header);
    // Writes a head and the planes (tests and skin builders).
    [[nodiscard]] static bool Encode(const SkinImageHeader& header, uint32_t planes, const uint8_t* planeData,
                                     MemoryBuffer& out);
};
