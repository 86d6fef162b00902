/*
 * Turns a font blob into a table of glyph pointers and answers glyph look-ups and text
 * measurements from it. Both loaders empty the font first, fill its own copy of the blob and then
 * call Index, which walks the glyph records one after another and derives the line metrics. A
 * failure on the way leaves the font empty, and the line height, set last, doubles as the sign
 * that a font is loaded. Glyph pointers handed out lead into that copy and end with the next load.
 */
#include "framework/imaging/BitmapFont.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "framework/base/String.h"
#include "framework/imaging/CompressedRecord.h"
#include "framework/imaging/FontBlob.h"

void BitmapFont::Reset()
{
    m_data.Free();
    m_first = 0;
    m_last = 0;
    std::fill(std::begin(m_glyphs), std::end(m_glyphs), nullptr);
    m_lineHeight = 0;
    m_ascent = 0;
    m_descent = 0;
}

bool BitmapFont::Load(ResourceContainer& container, const String& path)
{
    ClearError();
    Reset();
    uint16_t error = 0;
    if (!CompressedRecord::Read(container, path, m_data, error)) {
        m_data.Free();
        SetError(error);
        return false;
    }
    return Index();
}

bool BitmapFont::LoadFromMemory(const uint8_t* data, uint32_t size)
{
    ClearError();
    // The old copy is freed before the new bytes are read, so data must not point into this font's
    // own blob.
    Reset();
    if (!data || size == 0) {
        SetError(kErrorBadFont);
        return false;
    }
    if (!m_data.Allocate(size)) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    std::memcpy(m_data.GetData(), data, size);
    return Index();
}

// Every record is checked to lie wholly inside the data before it is read:
// skins beside the plug-ins are outside input.
bool BitmapFont::Index()
{
    const uint8_t* data = m_data.GetData();
    const uint32_t size = m_data.GetSize();
    if (size < FontBlob::kHeaderSize || !FontBlob::HasMagic(data, size) || data[4] > data[5]) {
        Reset();
        SetError(kErrorBadFont);
        return false;
    }
    const uint8_t first = data[4];
    const uint8_t last = data[5];
    int32_t smallestTop = 10000;
    int32_t largestBottom = -10000;
    uint64_t offset = FontBlob::kHeaderSize;
    // The counter is an int because last may be 255: a uint8_t would wrap to 0 and the loop would
    // not end.
    for (int code = first; code <= last; ++code) {
        if (offset + FontBlob::kGlyphHeaderSize > size) {
            Reset();
            SetError(kErrorBadFont);
            return false;
        }
        const GlyphHeader header = FontBlob::ReadGlyphHeader(data + offset);
        // Summed in 64 bits, so that a large width x height cannot wrap and slip under the size
        // test.
        const uint64_t next = offset + FontBlob::kGlyphHeaderSize + uint64_t(header.width) * header.height;
        if (next > size) {
            Reset();
            SetError(kErrorBadFont);
            return false;
        }
        m_glyphs[code] = data + offset;
        smallestTop = std::min<int32_t>(smallestTop, header.topOffset);
        largestBottom = std::max<int32_t>(largestBottom, int32_t(header.topOffset) + header.height);
        offset = next;
    }
    m_first = first;
    m_last = last;
    // A smallest top of -12 and a largest bottom of 3 give ascent 12, descent 3 and line height
    // 16.
    m_ascent = int16_t(-smallestTop);
    m_descent = int16_t(largestBottom);
    m_lineHeight = int16_t(m_descent + m_ascent + 1);
    return true;
}

const uint8_t* BitmapFont::GetGlyph(uint8_t code, int16_t& leftBearing, int16_t& spacingAfter, int16_t& topOffset,
                                    int32_t& width, int32_t& height)
{
    if (!IsLoaded() || code < m_first || code > m_last || !m_glyphs[code]) {
        SetError(kErrorCharNotInFont);
        return nullptr;
    }
    const GlyphHeader header = FontBlob::ReadGlyphHeader(m_glyphs[code]);
    leftBearing = header.leftBearing;
    spacingAfter = header.spacingAfter;
    topOffset = header.topOffset;
    width = header.width;
    height = header.height;
    return m_glyphs[code] + FontBlob::kGlyphHeaderSize;
}

bool BitmapFont::GetMetrics(int16_t& ascent, int16_t& descent) const
{
    ascent = m_ascent;
    descent = m_descent;
    return true;
}

bool BitmapFont::MeasureText(const String& text, uint16_t lineSpacing, int32_t& width, int32_t& height)
{
    return MeasureBytes(text.CStr(), text.GetLength(), lineSpacing, width, height);
}

// Codes outside the font are skipped without moving the pen. A newline moves down by the caller's
// lineSpacing, not by the font's line height.
bool BitmapFont::MeasureBytes(const char* text, uint32_t length, uint16_t lineSpacing, int32_t& width, int32_t& height)
{
    if (!IsLoaded()) {
        SetError(kErrorEmpty);
        return false;
    }
    width = 0;
    height = 0;
    int32_t penX = 0;
    int32_t lineY = 0;
    for (uint32_t i = 0; i < length; ++i) {
        const uint8_t code = uint8_t(text[i]);
        if (code == '\n') {
            lineY += lineSpacing;
            penX = 0;
            continue;
        }
        if (code < m_first || code > m_last)
            continue;
        const GlyphHeader glyph = FontBlob::ReadGlyphHeader(m_glyphs[code]);
        // The first glyph of a line is never cut on the left.
        if (penX == 0 && glyph.leftBearing < 0)
            penX = -glyph.leftBearing;
        penX += glyph.leftBearing + glyph.width;
        // Taken before spacingAfter is added, so the gap behind a line's last glyph does not
        // count. A first glyph with bearing -2 and width 8 starts the pen at 2 and gives width 8.
        width = std::max(width, penX);
        // Only glyphs raise the height, so a newline at the end of the text adds nothing.
        height = std::max(height, m_ascent + glyph.topOffset + glyph.height + lineY);
        penX += glyph.spacingAfter;
    }
    return true;
}
