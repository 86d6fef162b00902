#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"

// Placement metrics of one glyph as stored in front of its coverage bytes.
struct GlyphHeader {
    int8_t leftBearing = 0;  // added to the pen before the glyph
    int8_t spacingAfter = 0;  // added to the pen after the glyph's width
    int8_t topOffset = 0;  // top row relative to the base line (negative above)
    uint8_t width = 0;
    uint8_t height = 0;
};

// The skin's bitmap font format: "QXF2", first and last character code, then
// for every code in between a five-byte glyph header and width x height
// coverage bytes (0 empty .. 255 covered), rows top-down. FontBlob reads the
// records in place and builds new blobs (the font builder, tests).
class FontBlob : public BaseObject {
public:
    static constexpr uint32_t kHeaderSize = 6;
    static constexpr uint32_t kGlyphHeaderSize = 5;

    static bool HasMagic(const uint8_t* data, uint32_t size);
    static GlyphHeader ReadGlyphHeader(const uint8_t* record);

    FontBlob() = default;
    ~FontBlob() override = default;

    // Starts a font for the codes first..last, every glyph empty.
    [[nodiscard]] bool Begin(uint8_t first, uint8_t last);
    // Sets one glyph; the coverage holds header.width x header.height bytes.
    [[nodiscard]] bool SetGlyph(uint8_t code, const GlyphHeader& header, const uint8_t* coverage);
    // Writes the whole blob (uncompressed) into out.
    [[nodiscard]] bool Build(MemoryBuffer& out);

private:
    uint8_t m_first = 0;
    uint8_t m_last = 0;
    bool m_begun = false;
    GlyphHeader m_headers[256];
    MemoryBuffer m_coverage[256];
};
