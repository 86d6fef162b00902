#pragma once
#include <cstdint>

#include "jigsaw-plugin/files/KnifeShape.h"

// One named knife shape of the presets library. In ckss.data a record is
// 836 bytes, little-endian: the name (64 bytes, NUL-terminated and padded,
// byte 63 always NUL), the anchor count (u8), 3 bytes of filler, then U, H
// and S as three f32[64] arrays. In a shape set it is a blob of 68 + 12n
// bytes: the name, the count as u32 and n (U, H, S) triples. Values are
// kept as stored, neither checked nor clamped, except that reading holds
// the count to 64, ends the name at byte 63 and turns values that are not
// finite into 0.
class ShapePreset {
public:
    static constexpr uint32_t kSize = 836;
    static constexpr uint32_t kNameSize = 64;
    static constexpr uint32_t kMaxNameLength = kNameSize - 1;
    static constexpr uint32_t kMaxAnchors = 64;
    static constexpr uint32_t kBlobHeaderSize = 68;
    static constexpr uint32_t kBlobAnchorSize = 12;

    static constexpr uint32_t BlobSize(uint32_t count) { return kBlobHeaderSize + kBlobAnchorSize * count; }

    // The record at `bytes` (kSize of them), held to the rules above.
    void Load(const uint8_t* bytes);
    // kSize bytes; the name padded with NUL, the filler and the unused
    // entries 0.
    void Store(uint8_t* bytes) const;
    // The blob of a shape set; false when it is shorter than its count asks
    // or counts more than 64 anchors.
    [[nodiscard]] bool LoadBlob(const uint8_t* data, uint32_t size);
    // BlobSize(count) bytes.
    void StoreBlob(uint8_t* out) const;

    // The first 63 characters of the text.
    void SetName(const char* text);
    // The shape's anchors rounded to single precision under the given name.
    void FromShape(const char* text, const KnifeShape& shape);
    // The anchors widened to double and held to KnifeShape's ranges, every
    // one selected.
    void ToShape(KnifeShape& shape) const;

    char name[kNameSize] = {};
    uint8_t count = 0;
    float u[kMaxAnchors] = {};
    float h[kMaxAnchors] = {};
    float s[kMaxAnchors] = {};

private:
    // The count held to 64 and the name to 63 characters, values past the
    // count 0 and values that are not finite 0.
    void Normalize();
};
