#pragma once
#include <cstdint>

#include "framework/base/MemoryBuffer.h"
#include "framework/base/PixelRect.h"

// A skin image after decompression: its rectangle in owner-window
// coordinates (left, top, right, bottom as big-endian u16, right and bottom
// exclusive), then `planes` planes of (right - left) x (bottom - top) bytes each
// (R, G, B, A for pictures; one plane for hit masks and drag areas).
class SkinImageBlob {
public:
    static constexpr uint32_t kHeaderSize = 8;

    // Reads the head and checks that the planes lie inside the data: false
    // for a short blob or an inverted rectangle. With `exact` the data must
    // hold nothing after the planes.
    [[nodiscard]] static bool Parse(const uint8_t* data, uint32_t size, uint32_t planes, bool exact, PixelRect& header);
    // Writes a head and the planes (tests and skin builders).
    [[nodiscard]] static bool Encode(const PixelRect& header, uint32_t planes, const uint8_t* planeData,
                                     MemoryBuffer& out);
};
