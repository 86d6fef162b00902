/*
 * Converts between the byte form of a skin image and its rectangle and planes, with Parse checking
 * sizes before anyone reads pixels and Encode refusing whatever the 16-bit head cannot hold.
 */
#include "framework/windows/SkinImageBlob.h"

#include <cstring>

namespace {

int32_t ReadU16BE(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) << 8 | p[1]);
}

void WriteU16BE(uint8_t* p, int32_t value)
{
    p[0] = uint8_t((uint32_t(value) >> 8) & 0xFF);
    p[1] = uint8_t(uint32_t(value) & 0xFF);
}

}  // namespace

bool SkinImageBlob::Parse(const uint8_t* data, uint32_t size, uint32_t planes, bool exact, PixelRect& header)
{
    if (!data || size < kHeaderSize)
        return false;
    PixelRect h;
    h.left = ReadU16BE(data);
    h.top = ReadU16BE(data + 2);
    h.right = ReadU16BE(data + 4);
    h.bottom = ReadU16BE(data + 6);
    if (h.right < h.left || h.bottom < h.top)
        return false;
    // Computed in 64 bits, since 4 planes of 65535 x 65535 bytes are about 17 billion and would
    // wrap in 32.
    const uint64_t needed = kHeaderSize + uint64_t(planes) * uint64_t(h.Width()) * uint64_t(h.Height());
    if (exact ? needed != size : needed > size)
        return false;
    // Written on success alone, so a failed call leaves the caller's rectangle as it was.
    header = h;
    return true;
}

bool SkinImageBlob::Encode(const PixelRect& header, uint32_t planes, const uint8_t* planeData, MemoryBuffer& out)
{
    if (header.left < 0 || header.top < 0 || header.right > 0xFFFF || header.bottom > 0xFFFF ||
        header.right < header.left || header.bottom < header.top)
        return false;
    const uint64_t bytes = uint64_t(planes) * uint64_t(header.Width()) * uint64_t(header.Height());
    // The buffer's size is a 32-bit number, head included. An empty rectangle may come without
    // plane data.
    if (kHeaderSize + bytes > 0xFFFFFFFFull || (bytes && !planeData))
        return false;
    uint8_t* p = out.Allocate(uint32_t(kHeaderSize + bytes));
    if (!p)
        return false;
    WriteU16BE(p, header.left);
    WriteU16BE(p + 2, header.top);
    WriteU16BE(p + 4, header.right);
    WriteU16BE(p + 6, header.bottom);
    if (bytes)
        std::memcpy(p + kHeaderSize, planeData, size_t(bytes));
    return true;
}
