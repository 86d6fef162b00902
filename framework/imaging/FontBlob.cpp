/*
 * Reads and writes the QXF2 bitmap font layout. For writing, Begin sets the code range and empties
 * all 256 slots, SetGlyph stores copies of metrics and coverage for codes in that range, and Build
 * packs the range into one buffer without changing the glyphs. Codes never set are written as a
 * header of zeros with no coverage.
 */
#include "framework/imaging/FontBlob.h"

#include <cstring>

bool FontBlob::HasMagic(const uint8_t* data, uint32_t size)
{
    return data && size >= 4 && std::memcmp(data, "QXF2", 4) == 0;
}

GlyphHeader FontBlob::ReadGlyphHeader(const uint8_t* record)
{
    // The first three bytes are signed: 0xFF reads as -1.
    GlyphHeader header;
    header.leftBearing = int8_t(record[0]);
    header.spacingAfter = int8_t(record[1]);
    header.topOffset = int8_t(record[2]);
    header.width = record[3];
    header.height = record[4];
    return header;
}

bool FontBlob::Begin(uint8_t first, uint8_t last)
{
    ClearError();
    if (first > last) {
        SetError(kErrorBadArgument);
        return false;
    }
    for (int code = 0; code < 256; ++code) {
        m_headers[code] = GlyphHeader{};
        m_coverage[code].Free();
    }
    m_first = first;
    m_last = last;
    m_begun = true;
    return true;
}

bool FontBlob::SetGlyph(uint8_t code, const GlyphHeader& header, const uint8_t* coverage)
{
    ClearError();
    const uint32_t bytes = uint32_t(header.width) * header.height;
    // A glyph of zero width or height may come with a null coverage pointer; its metrics are still
    // stored.
    if (!m_begun || code < m_first || code > m_last || (bytes && !coverage)) {
        SetError(kErrorBadArgument);
        return false;
    }
    m_coverage[code].Free();
    if (bytes) {
        if (!m_coverage[code].Allocate(bytes)) {
            SetError(kErrorOutOfMemory);
            return false;
        }
        std::memcpy(m_coverage[code].GetData(), coverage, bytes);
    }
    m_headers[code] = header;
    return true;
}

bool FontBlob::Build(MemoryBuffer& out)
{
    ClearError();
    if (!m_begun) {
        SetError(kErrorEmpty);
        return false;
    }
    // Codes 65 and 66 with glyphs of 8 x 10 and 0 x 0 take 6 + 5 + 80 + 5 = 96 bytes; even 256
    // glyphs of 255 x 255 stay far below the 32-bit limit.
    uint32_t size = kHeaderSize;
    for (int code = m_first; code <= m_last; ++code)
        size += kGlyphHeaderSize + uint32_t(m_headers[code].width) * m_headers[code].height;
    uint8_t* p = out.Allocate(size);
    if (!p) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    std::memcpy(p, "QXF2", 4);
    p[4] = m_first;
    p[5] = m_last;
    p += kHeaderSize;
    for (int code = m_first; code <= m_last; ++code) {
        const GlyphHeader& h = m_headers[code];
        p[0] = uint8_t(h.leftBearing);
        p[1] = uint8_t(h.spacingAfter);
        p[2] = uint8_t(h.topOffset);
        p[3] = h.width;
        p[4] = h.height;
        p += kGlyphHeaderSize;
        const uint32_t bytes = uint32_t(h.width) * h.height;
        if (bytes)
            std::memcpy(p, m_coverage[code].GetData(), bytes);
        p += bytes;
    }
    return true;
}
