#pragma once
// A QXF2 bitmap font rendered by the font builder from a TrueType file, used
// both as a font record of the skin and to draw the texts of the skin's art
// with the same glyphs the programs draw at run time.
#include <cstdint>
#include <string>

#include "framework/base/MemoryBuffer.h"
#include "framework/imaging/BitmapFont.h"
#include "tools/skinbuilder/Canvas.h"

class ArtFont {
public:
    ArtFont() = default;
    ArtFont(const ArtFont&) = delete;
    ArtFont& operator=(const ArtFont&) = delete;

    [[nodiscard]] bool Render(const std::string& fontFile, uint32_t pixelSize, uint8_t first, uint8_t last,
                              std::string& error);

    // The uncompressed QXF2 blob.
    const MemoryBuffer& Blob() const { return m_blob; }
    int Ascent() const { return m_ascent; }
    int Descent() const { return m_descent; }
    // Height of a capital letter above the base line.
    int CapHeight() const { return m_capHeight; }

    // Width of one line of text, `tracking` extra pixels after each glyph.
    int Measure(const std::string& text, int tracking = 0);
    // Draws one line whose base line lies at `baseline`, starting at x.
    void Draw(Canvas& canvas, int x, int baseline, const std::string& text, const Paint& paint, int tracking = 0);

private:
    MemoryBuffer m_blob;
    BitmapFont m_font;
    int m_ascent = 0;
    int m_descent = 0;
    int m_capHeight = 0;
};
