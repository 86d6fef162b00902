#pragma once
#include <cstddef>
#include <cstdint>

#include "curl-plugin/CurlParams.h"

class File;

// A settings file (.qdst): the six bytes "QXQD20" and the stored parameter
// block, 602 bytes in all.
class CurlSettingsFile {
public:
    static constexpr size_t kMagicSize = 6;
    static constexpr size_t kFileSize = kMagicSize + CurlParams::kStoredSize;

    enum class ReadResult : uint8_t {
        kOk,
        kBadFormat,  // wrong length or wrong beginning
        kReadError,  // fewer bytes than the file promised
    };

    // False when the file took fewer bytes than given.
    [[nodiscard]] static bool Write(File& file, const CurlParams& params);
    // Reads the stored block into `block`; the caller decides what to take.
    static ReadResult Read(File& file, uint8_t block[CurlParams::kStoredSize]);
    // The message the user is shown for a failed read.
    static const char* MessageFor(ReadResult result);
};
