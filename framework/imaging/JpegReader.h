#pragma once
#include <cstdint>

#include "framework/imaging/ImageReader.h"

// JPEG files decoded by the library at its default settings: greyscale, RGB
// (YCbCr files too) or CMYK planes as the library delivers them; no alpha.
class JpegReader : public ImageReader {
public:
    JpegReader() = default;
    ~JpegReader() override = default;

    [[nodiscard]] bool ReadHeader(const uint8_t* data, uint32_t size) override;
    [[nodiscard]] bool Decode(const uint8_t* data, uint32_t size) override;

private:
    struct Session;
    enum class Step {
        kDone,
        kFailed,
        kLibraryFailed,  // the library raised an error: its message says which
        kUnsupported,
        kNoMemory,
        kCancelled
    };

    [[nodiscard]] bool TakeHeader(const Session& session);
    [[nodiscard]] bool AllocatePlanes(int planes);
    // One decoded line, interleaved as the library delivers it, into the planes.
    void SplitLine(const uint8_t* from, uint32_t row, uint32_t width, int planes);

    // The library runs in these frames, which hold nothing with a destructor,
    // so that its error jump skips no C++ clean-up.
    [[nodiscard]] static bool ReadHeaderProtected(Session* session, const uint8_t* data, uint32_t size);
    Step DecodeProtected(Session* session, const uint8_t* data, uint32_t size);
};
