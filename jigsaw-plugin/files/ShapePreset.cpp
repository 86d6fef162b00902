/*
 * Converts a preset between its fields in memory, the fixed 836-byte record, the shorter blob of a
 * shape set and the KnifeShape being edited. Both readers end in Normalize, so what they leave
 * behind has a terminated name, at most 64 anchors and finite values. Both writers clear their
 * header first and copy only 63 name bytes, which keeps the last name byte 0 whatever the field
 * holds.
 */
#include "jigsaw-plugin/files/ShapePreset.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/base/ByteOrder.h"

namespace {

constexpr uint32_t kCountOffset = 64;
constexpr uint32_t kUOffset = 68;
// The arrays follow one another: U at 68, H at 324 and S at 580, each 256 bytes long, ending at
// 836.
constexpr uint32_t kHOffset = kUOffset + 4 * ShapePreset::kMaxAnchors;
constexpr uint32_t kSOffset = kHOffset + 4 * ShapePreset::kMaxAnchors;
static_assert(kSOffset + 4 * ShapePreset::kMaxAnchors == ShapePreset::kSize, "a preset record is 836 bytes");

float LoadFloat(const uint8_t* p)
{
    const uint32_t bits = LoadLittleEndian32(p);
    float value;
    // Copying the bits reinterprets them without breaking the aliasing rules, and the byte-wise
    // load makes the result independent of the host's byte order.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void StoreFloat(uint8_t* p, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    StoreLittleEndian32(p, bits);
}

float Finite(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

}  // namespace

void ShapePreset::Normalize()
{
    count = uint8_t(std::min<uint32_t>(count, kMaxAnchors));
    // The terminator has to be in place before strlen, as a name read from a file may fill all 64
    // bytes. A name of 5 characters then has bytes 5 to 63 cleared, so no remains of an older name
    // are kept.
    name[kMaxNameLength] = 0;
    const size_t length = std::strlen(name);
    std::memset(name + length, 0, kNameSize - length);
    for (uint32_t i = 0; i < kMaxAnchors; ++i) {
        const bool used = i < count;
        u[i] = used ? Finite(u[i]) : 0.0f;
        h[i] = used ? Finite(h[i]) : 0.0f;
        s[i] = used ? Finite(s[i]) : 0.0f;
    }
}

void ShapePreset::Load(const uint8_t* bytes)
{
    std::memcpy(name, bytes, kNameSize);
    count = bytes[kCountOffset];
    // All 64 entries are read whatever the count says; Normalize then clears those past it.
    for (uint32_t i = 0; i < kMaxAnchors; ++i) {
        u[i] = LoadFloat(bytes + kUOffset + 4 * i);
        h[i] = LoadFloat(bytes + kHOffset + 4 * i);
        s[i] = LoadFloat(bytes + kSOffset + 4 * i);
    }
    Normalize();
}

void ShapePreset::Store(uint8_t* bytes) const
{
    std::memset(bytes, 0, kSize);
    std::memcpy(bytes, name, kMaxNameLength);
    bytes[kCountOffset] = count;
    const uint32_t n = std::min<uint32_t>(count, kMaxAnchors);
    for (uint32_t i = 0; i < n; ++i) {
        StoreFloat(bytes + kUOffset + 4 * i, u[i]);
        StoreFloat(bytes + kHOffset + 4 * i, h[i]);
        StoreFloat(bytes + kSOffset + 4 * i, s[i]);
    }
}

bool ShapePreset::LoadBlob(const uint8_t* data, uint32_t size)
{
    if (data == nullptr || size < kBlobHeaderSize) {
        return false;
    }
    // Readers take the count from the first byte of its field.
    const uint32_t n = data[kCountOffset];
    // Three anchors need 68 + 36 = 104 bytes; a longer blob is accepted and its tail ignored. Both
    // checks come before the first field is written, so a refused blob leaves the preset
    // unchanged.
    if (n > kMaxAnchors || size < BlobSize(n)) {
        return false;
    }
    std::memcpy(name, data, kNameSize);
    count = uint8_t(n);
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* triple = data + kBlobHeaderSize + kBlobAnchorSize * i;
        u[i] = LoadFloat(triple);
        h[i] = LoadFloat(triple + 4);
        s[i] = LoadFloat(triple + 8);
    }
    // Also clears anchors past n that are left from an earlier shape, which matters when one
    // preset object is reused for blob after blob.
    Normalize();
    return true;
}

void ShapePreset::StoreBlob(uint8_t* out) const
{
    const uint32_t n = std::min<uint32_t>(count, kMaxAnchors);
    std::memset(out, 0, kBlobHeaderSize);
    std::memcpy(out, name, kMaxNameLength);
    // Little-endian order puts n, at most 64, in the first byte of the field, where LoadBlob looks
    // for it.
    StoreLittleEndian32(out + kCountOffset, n);
    for (uint32_t i = 0; i < n; ++i) {
        uint8_t* triple = out + kBlobHeaderSize + kBlobAnchorSize * i;
        StoreFloat(triple, u[i]);
        StoreFloat(triple + 4, h[i]);
        StoreFloat(triple + 8, s[i]);
    }
}

void ShapePreset::SetName(const char* text)
{
    // strncpy adds no terminator to a text of 63 or more characters, so the cleared byte 63
    // provides it. The text must not point into this name, which is wiped before the copy.
    std::memset(name, 0, kNameSize);
    if (text != nullptr) {
        std::strncpy(name, text, kMaxNameLength);
    }
}

void ShapePreset::FromShape(const char* text, const KnifeShape& shape)
{
    *this = ShapePreset{};
    SetName(text);
    count = uint8_t(std::min<uint32_t>(shape.count, kMaxAnchors));
    for (uint32_t i = 0; i < count; ++i) {
        u[i] = float(shape.points[i].u);
        h[i] = float(shape.points[i].h);
        s[i] = float(shape.s[i]);
    }
}

void ShapePreset::ToShape(KnifeShape& shape) const
{
    shape.Clear();
    shape.count = uint8_t(std::min<uint32_t>(count, KnifeShape::kMaxAnchors));
    for (uint32_t i = 0; i < shape.count; ++i) {
        // Presets keep what their file holds; the Cutter and the knives get
        // the ranges a layout stores, since far-off anchors stall the drawing.
        double au = double(u[i]), ah = double(h[i]), as = double(s[i]);
        // A refused anchor becomes 0, 0, 0 instead of being dropped, so the count and the
        // positions of the anchors after it stay the same.
        if (!KnifeShape::Sanitize(au, ah, as)) {
            au = ah = as = 0.0;
        }
        shape.points[i] = {ah, au};
        shape.s[i] = as;
        shape.selected[i] = 1;
    }
}
