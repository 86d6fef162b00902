#pragma once
#include <cstdint>

#include "framework/base/File.h"
#include "framework/base/MemoryBuffer.h"

// A jigsaw document (.vxdc, Mac type 'QXdc'): the six bytes "QXVX20" and one
// layout blob.
class DocumentFile {
public:
    static constexpr const char* kMagic = "QXVX20";
    static constexpr uint32_t kMagicSize = 6;
    static constexpr int32_t kMinimumSize = 10;
    static constexpr const char* kExtension = "vxdc";
    static constexpr const char* kFilterName = "Tarnell Varnix Document (.vxdc)";
    static constexpr const char* kMacType = "QXdc";
    static constexpr const char* kDefaultName = "Untitled.vxdc";

    enum class ReadResult {
        kOk,
        kUnknownFormat,
        kReadError,
        kNoMemory
    };

    // Writes the magic and the blob; false when either write falls short.
    [[nodiscard]] static bool Write(File& file, const uint8_t* blob, uint32_t length);
    // Reads the blob that follows the magic into the buffer (left as it was
    // unless the whole blob arrived).
    static ReadResult Read(File& file, MemoryBuffer& blob);
    // The message the user sees for a failed read, or null.
    static const char* MessageFor(ReadResult result);
    static constexpr const char* kWriteFailedText = "Cannot write file...";
};
