/*
 * Writes one side of the sheet to a fixed 272-byte record and reads it back, byte by byte at set
 * offsets, so the layout in memory does not matter. Values pass through unchecked, apart from the
 * path's forced ending.
 */
#include "curl-plugin/PageContent.h"

#include <cstring>

#include "curl-plugin/StoredBytes.h"

namespace {

constexpr size_t kKindOffset = 0;
constexpr size_t kFlipHOffset = 1;
constexpr size_t kFlipVOffset = 2;
constexpr size_t kColorOffset = 3;
constexpr size_t kPathOffset = 11;
constexpr size_t kLayerKeyOffset = 268;

// The extra 1 is the padding byte at 267, between the path (11 to 266) and the layer key.
static_assert(kPathOffset + PageContent::kPathSize + 1 == kLayerKeyOffset);
static_assert(kLayerKeyOffset + 4 == PageContent::kStoredSize);

void PutColor(uint8_t* p, const HostColor& c)
{
    // This channel order is the stored order; GetColor must mirror it.
    const uint8_t bytes[8] = {c.grey, c.red, c.green, c.blue, c.cyan, c.magenta, c.yellow, c.black};
    std::memcpy(p, bytes, 8);
}

HostColor GetColor(const uint8_t* p)
{
    HostColor c;
    c.grey = p[0];
    c.red = p[1];
    c.green = p[2];
    c.blue = p[3];
    c.cyan = p[4];
    c.magenta = p[5];
    c.yellow = p[6];
    c.black = p[7];
    return c;
}

}  // namespace

void PageContent::Store(uint8_t* out) const
{
    std::memset(out, 0, kStoredSize);
    out[kKindOffset] = kind;
    out[kFlipHOffset] = flipHorizontal;
    out[kFlipVOffset] = flipVertical;
    PutColor(out + kColorOffset, color);
    std::memcpy(out + kPathOffset, path, kPathSize);
    // The last byte is given up to the terminator, so at most 255 characters of a path survive.
    out[kPathOffset + kPathSize - 1] = 0;
    StoredBytes::PutInt32(out + kLayerKeyOffset, layerKey);
}

void PageContent::Load(const uint8_t* in)
{
    kind = in[kKindOffset];
    flipHorizontal = in[kFlipHOffset];
    flipVertical = in[kFlipVOffset];
    color = GetColor(in + kColorOffset);
    std::memcpy(path, in + kPathOffset, kPathSize);
    path[kPathSize - 1] = 0;
    layerKey = StoredBytes::GetInt32(in + kLayerKeyOffset);
}
