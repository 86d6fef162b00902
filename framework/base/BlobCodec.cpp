/*
 * Packs bytes into a tagged, sized zlib blob and unpacks them again. Process refuses to run while
 * busy, makes sure there is an output buffer, then dispatches on the mode. Both directions work
 * from the whole input into the output buffer, and the outcome is reported by the return value and
 * the error code.
 */
#include "framework/base/BlobCodec.h"

#include <cstring>

#include <zlib.h>

#include "framework/base/ByteOrder.h"

namespace {
const char kTag[8] = {'Q', 'X', 'C', 'V', '2', '-', '0', '1'};

// Deflate cannot expand data by more than about 1032:1; a raw size beyond
// that for the stream at hand is a damaged header, not a reason to allocate.
constexpr uint64_t kMaxInflateRatio = 1032;
// Keeps the bound from being tight for tiny streams: 10 compressed bytes may claim up to 10 * 1032
// + 1024 = 11344 raw ones.
constexpr uint64_t kInflateSlack = 1024;
}  // namespace

uint64_t BlobCodec::CompressedRoom(uint32_t inputLength)
{
    // A fifth more than the input plus 30, header included: 100 bytes get 150. The 64-bit result
    // lets the caller detect sizes beyond 32 bits.
    return static_cast<uint64_t>(inputLength) * 12 / 10 + 30;
}

bool BlobCodec::Process()
{
    if (IsBusy()) {
        SetError(kErrorCodecBusy);
        return false;
    }
    if (!EnsureOutput()) {
        return false;
    }
    ClearError();
    SetBusy(true);
    bool ok = false;
    switch (m_mode) {
    case kBlobDecompress: ok = Decompress(); break;
    case kBlobCompressBest: ok = Compress(9); break;
    case kBlobCompressNormal: ok = Compress(6); break;
    case kBlobCompressFast: ok = Compress(1); break;
    default: SetError(kErrorNothingToCompress); break;
    }
    // Every case falls through to here; an early return above would leave the codec busy for good.
    SetBusy(false);
    return ok;
}

bool BlobCodec::Decompress()
{
    const uint8_t* input = GetInput();
    const uint32_t length = GetInputLength();
    // The length is tested before the tag is compared, which also keeps the subtraction below from
    // wrapping.
    if (input == nullptr || length < kHeaderSize || std::memcmp(input, kTag, sizeof kTag) != 0) {
        SetError(kErrorCorruptBlob);
        return false;
    }
    const uint32_t rawSize = LoadBigEndian32(input + 8);
    const uint32_t compressedSize = LoadBigEndian32(input + 12);
    if (compressedSize > length - kHeaderSize ||
        rawSize > static_cast<uint64_t>(compressedSize) * kMaxInflateRatio + kInflateSlack) {
        SetError(kErrorCorruptBlob);
        return false;
    }
    // Checked before Resize, so a plausible but huge claim costs no memory.
    if (rawSize > m_rawSizeLimit) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    MemoryBuffer* output = GetOutput();
    if (!output->Resize(rawSize)) {
        return FailFromOutput();
    }
    // zlib wants a valid pointer even for no room.
    Bytef empty = 0;
    Bytef* room = rawSize != 0 ? output->GetData() : &empty;
    uLongf inflated = rawSize;
    // inflated goes in as the room available and comes back as the bytes written.
    const int result = uncompress(room, &inflated, input + kHeaderSize, compressedSize);
    if (result == Z_MEM_ERROR) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    // A stream that ends short of the claimed size is refused too. The output keeps its new size
    // then, so only the return value tells whether its content counts.
    if (result != Z_OK || inflated != rawSize) {
        SetError(kErrorCorruptBlob);
        return false;
    }
    ClearError();
    return true;
}

bool BlobCodec::Compress(int level)
{
    const uint8_t* input = GetInput();
    const uint32_t length = GetInputLength();
    if (input == nullptr || length == 0) {
        SetError(kErrorNothingToCompress);
        return false;
    }
    const uint64_t room = CompressedRoom(length);
    MemoryBuffer* output = GetOutput();
    // Resize takes 32 bits; inputs above roughly 3.58 billion bytes end here.
    if (room > UINT32_MAX) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    if (!output->Resize(static_cast<uint32_t>(room))) {
        return FailFromOutput();
    }
    uint8_t* data = output->GetData();
    std::memcpy(data, kTag, sizeof kTag);
    StoreBigEndian32(data + 8, length);
    uLongf packed = static_cast<uLongf>(room - kHeaderSize);
    const int result = compress2(data + kHeaderSize, &packed, input, length, level);
    if (result == Z_STREAM_ERROR) {
        SetError(kErrorNothingToCompress);
        return false;
    }
    if (result != Z_OK) {
        SetError(kErrorCompressFailed);
        return false;
    }
    ClearError();
    // The packed size is known only now. It is written before the buffer is cut to length, since
    // data may not survive a Resize.
    StoreBigEndian32(data + 12, static_cast<uint32_t>(packed));
    if (!output->Resize(static_cast<uint32_t>(kHeaderSize + packed))) {
        return FailFromOutput();
    }
    return true;
}
