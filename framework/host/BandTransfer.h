#pragma once
// Moves one plane at a time between the host and the plug-in's buffers, in
// bands as tall as the host's maxSpace allows for the rectangle's width,
// through advanceState. Rectangles are in the host's image coordinates,
// right and bottom exclusive; the request rectangles are left zeroed before
// and after, so that a failed transfer never leaves a pending request.
#include <cstdint>

class HostCall;

class BandTransfer {
public:
    // Plane 255 reads the host's selection mask.
    static constexpr uint8_t kMaskPlane = 255;

    explicit BandTransfer(HostCall& call) : m_call(call) {}

    [[nodiscard]] bool ReadPlane(uint8_t plane, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom,
                                 uint8_t* destination, uint32_t stride);
    [[nodiscard]] bool WritePlane(uint8_t plane, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom,
                                  const uint8_t* source, uint32_t stride);
    [[nodiscard]] bool FillPlane(uint8_t plane, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom,
                                 uint8_t value);
    // One channel of the document by its absolute index.
    [[nodiscard]] bool ReadAbsoluteChannel(uint32_t channel, uint32_t left, uint32_t top, uint32_t right,
                                           uint32_t bottom, uint8_t* destination, uint32_t stride);

private:
    enum class Kind {
        kRead,
        kReadMask,
        kReadAbsolute,
        kWrite,
        kFill
    };

    [[nodiscard]] bool Transfer(Kind kind, uint16_t plane, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom,
                                uint8_t* destination, const uint8_t* source, uint32_t stride, uint8_t value);
    [[nodiscard]] bool CopyBand(Kind kind, uint64_t firstRow, uint32_t rows, uint32_t width, uint8_t* destination,
                                const uint8_t* source, uint32_t stride, uint8_t value);

    HostCall& m_call;
};
