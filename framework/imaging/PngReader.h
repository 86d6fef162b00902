#pragma once
#include <cstdint>

#include "framework/imaging/ImageReader.h"

// The I/O record libpng reads one block through.
struct PngMemoryReader {
    const uint8_t* data;
    uint32_t size;
    uint32_t position;
};

// PNG files of every colour type, bit depth and interlace, decoded to 8-bit
// planes: RGB or grey, always with an alpha plane (255 where the file has none).
class PngReader : public ImageReader {
public:
    PngReader() = default;
    ~PngReader() override = default;

    [[nodiscard]] bool ReadHeader(const uint8_t* data, uint32_t size) override;
    [[nodiscard]] bool Decode(const uint8_t* data, uint32_t size) override;

private:
    struct Session;
    enum class Step {
        kDone,
        kFailed,
        kCancelled
    };

    static bool HasSignature(const uint8_t* data, uint32_t size);
    [[nodiscard]] bool TakeHeader(const Session& session);
    [[nodiscard]] bool AllocatePlanes();
    // One decoded row, interleaved, into the planes.
    void SplitRow(const Session& session, const uint8_t* row, size_t y);
    // Splits the stored rows (none when they went straight to the planes) with progress 90 to 99.
    [[nodiscard]] bool SplitRows(const Session& session, const uint8_t* store);

    // The libpng calls run in these frames, which hold nothing with a destructor,
    // so that the library's error jump skips no C++ clean-up.
    [[nodiscard]] static bool ReadInfoProtected(Session* session, bool transform);
    Step ReadRowsProtected(Session* session, uint8_t** rows);
    [[nodiscard]] static bool ReadEndProtected(Session* session);
};
