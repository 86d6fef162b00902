/*
 * Draws characters with FreeType and hands them to a FontBlob as 8-bit coverage maps with their
 * spacing. The constructor starts the library, Open loads one face and Render walks the code
 * range, so Open must succeed before Render. A failed start is not reported until Open is called.
 * The methods that return false leave the reason in m_error.
 */
#include "tools/fontbuilder/FontRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <vector>

#include "framework/imaging/FontBlob.h"

namespace {

FT_Library AsLibrary(void* p)
{
    return static_cast<FT_Library>(p);
}
FT_Face AsFace(void* p)
{
    return static_cast<FT_Face>(p);
}

// Glyph metrics are stored in signed bytes; a value outside the range is held at its end, so 140
// becomes 127.
int8_t ClampI8(long value)
{
    return int8_t(std::clamp<long>(value, -128, 127));
}

}  // namespace

FontRasterizer::FontRasterizer()
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0)
        m_library = library;
}

FontRasterizer::~FontRasterizer()
{
    // The face goes first: it belongs to the library, and shutting that down would leave the face
    // pointer dangling.
    if (m_face)
        FT_Done_Face(AsFace(m_face));
    if (m_library)
        FT_Done_FreeType(AsLibrary(m_library));
}

uint32_t FontRasterizer::Cp1252ToUnicode(uint8_t code)
{
    static const uint16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                       0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    // Only 0x80 to 0x9F differ from Unicode: 0x80 reads entry 0 and gives 0x20AC, while 0x41 is
    // returned as it is.
    if (code >= 0x80 && code <= 0x9F)
        return kHigh[code - 0x80];
    return code;
}

bool FontRasterizer::Open(const std::string& fontFile)
{
    if (!m_library) {
        m_error = "FreeType could not be initialised";
        return false;
    }
    // The old face is released before the new file is tried, so a failed Open leaves no font open
    // and Render then refuses.
    if (m_face) {
        FT_Done_Face(AsFace(m_face));
        m_face = nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(AsLibrary(m_library), fontFile.c_str(), 0, &face) != 0) {
        m_error = "cannot open font file " + fontFile;
        return false;
    }
    m_face = face;
    return true;
}

bool FontRasterizer::Render(uint32_t pixelSize, uint8_t first, uint8_t last, MemoryBuffer& out)
{
    if (!m_face) {
        m_error = "no font open";
        return false;
    }
    if (pixelSize == 0 || pixelSize > 200 || first > last) {
        m_error = "bad size or character range";
        return false;
    }
    FT_Face face = AsFace(m_face);
    if (FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0) {
        m_error = "the font has no such size";
        return false;
    }
    FontBlob blob;
    if (!blob.Begin(first, last)) {
        m_error = "the first character comes after the last";
        return false;
    }
    std::vector<uint8_t> coverage;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end
    // when last is 255.
    for (int code = first; code <= last; ++code) {
        const uint32_t unicode = Cp1252ToUnicode(uint8_t(code));
        // Index 0 is FreeType's missing-glyph box. Treating it as no glyph keeps such boxes out of
        // the font.
        const FT_UInt index = unicode ? FT_Get_Char_Index(face, unicode) : 0;
        if (!index || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 ||
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
            continue;  // the code keeps an empty glyph
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        // The header holds width and height in one byte each, so a larger bitmap is cut at the
        // right and bottom.
        const uint32_t width = std::min<uint32_t>(bitmap.width, 255);
        const uint32_t height = std::min<uint32_t>(bitmap.rows, 255);
        coverage.assign(size_t(width) * height, 0);
        for (uint32_t y = 0; y < height; ++y) {
            // FreeType rows are pitch bytes apart, which can exceed the width; copying row by row
            // packs them without gaps.
            const unsigned char* row = bitmap.buffer + long(y) * bitmap.pitch;
            std::copy(row, row + width, coverage.begin() + long(y * width));
        }
        // The advance is in 1/64 pixel, and adding 32 rounds it to the nearest pixel: 608 (9.5)
        // becomes 10.
        const long advance = (slot->advance.x + 32) >> 6;
        GlyphHeader header;
        header.leftBearing = ClampI8(slot->bitmap_left);
        // Left bearing, width and this spacing add up to the advance unless clamped: advance 10,
        // bearing 1 and width 7 leave 2.
        header.spacingAfter = ClampI8(advance - slot->bitmap_left - long(width));
        // FreeType counts bitmap_top upwards from the baseline. The sign is turned so that offsets
        // grow downwards: a glyph reaching 9 pixels up gets -9.
        header.topOffset = ClampI8(-slot->bitmap_top);
        header.width = uint8_t(width);
        header.height = uint8_t(height);
        // A glyph without pixels, such as a space, carries its whole advance in spacingAfter.
        if (width == 0 || height == 0) {
            header.width = 0;
            header.height = 0;
            header.leftBearing = 0;
            header.spacingAfter = ClampI8(advance);
        }
        if (!blob.SetGlyph(uint8_t(code), header, coverage.empty() ? nullptr : coverage.data())) {
            m_error = "a glyph cannot be stored";
            return false;
        }
    }
    if (!blob.Build(out)) {
        m_error = "out of memory";
        return false;
    }
    return true;
}
