#pragma once
#include <cstdint>

#include "framework/base/DataTransform.h"

enum BlobCodecMode : uint8_t {
    kBlobDecompress = 0,
    kBlobCompressBest = 1,  // zlib level 9, the default
    kBlobCompressNormal = 2,  // level 6
    kBlobCompressFast = 3,  // level 1
};

// Packs and unpacks the compressed blob: the tag "QXCV2-01", the raw size and
// the compressed size (both big-endian u32), then a zlib stream. Bytes after
// the stream are ignored.
class BlobCodec : public DataTransform {
public:
    static constexpr uint32_t kHeaderSize = 16;
    static constexpr uint32_t kDefaultRawSizeLimit = 1u << 30;

    BlobCodec() = default;
    ~BlobCodec() override = default;

    void SetMode(uint8_t mode) { m_mode = mode; }
    uint8_t GetMode() const { return m_mode; }
    // Blobs claiming more raw bytes than this are refused (kErrorOutOfMemory)
    // before anything is allocated.
    void SetRawSizeLimit(uint32_t limit) { m_rawSizeLimit = limit; }

    [[nodiscard]] bool Process() override;

    // The room compression needs for n input bytes.
    static uint64_t CompressedRoom(uint32_t inputLength);

private:
    [[nodiscard]] bool Decompress();
    [[nodiscard]] bool Compress(int level);

    uint8_t m_mode = kBlobCompressBest;
    uint32_t m_rawSizeLimit = kDefaultRawSizeLimit;
};
