/*
 * Renders a range of characters from a font file into a blob, loads that blob as a bitmap font,
 * and measures or draws single lines of text with it. Render has to succeed first, since Measure
 * and Draw take their glyphs from the loaded font. Both walk the pen in the same way, so a
 * measured width fits the drawn text.
 */
#include "tools/skinbuilder/ArtFont.h"

#include "tools/fontbuilder/FontRasterizer.h"

bool ArtFont::Render(const std::string& fontFile, uint32_t pixelSize, uint8_t first, uint8_t last, std::string& error)
{
    FontRasterizer rasterizer;
    if (!rasterizer.Open(fontFile) || !rasterizer.Render(pixelSize, first, last, m_blob)) {
        error = rasterizer.GetLastError();
        return false;
    }
    if (!m_font.LoadFromMemory(m_blob.GetData(), m_blob.GetSize())) {
        error = "the rendered font does not load (code " + std::to_string(m_font.GetError()) + ")";
        return false;
    }
    int16_t ascent = 0, descent = 0;
    m_font.GetMetrics(ascent, descent);
    m_ascent = ascent;
    m_descent = descent;
    int16_t bearing = 0, spacing = 0, top = 0;
    int32_t width = 0, height = 0;
    // Glyph tops count downwards from the base line, so a top of -14 means a capital height of 14.
    // The ascent stands in when the font has no 'H'.
    m_capHeight = m_font.GetGlyph('H', bearing, spacing, top, width, height) ? -top : ascent;
    return true;
}

// The result ends at the rightmost ink, without the last glyph's spacing and tracking. Two glyphs
// with bearing 1, width 8, spacing 1 and tracking 2 give 9, then 12 + 9 = 21.
int ArtFont::Measure(const std::string& text, int tracking)
{
    int pen = 0, right = 0;
    for (unsigned char code : text) {
        int16_t bearing = 0, spacing = 0, top = 0;
        int32_t width = 0, height = 0;
        if (!m_font.GetGlyph(code, bearing, spacing, top, width, height))
            continue;
        if (pen == 0 && bearing < 0)
            pen = -bearing;
        pen += bearing + width;
        right = std::max(right, pen);
        pen += spacing + tracking;
    }
    return right;
}

void ArtFont::Draw(Canvas& canvas, int x, int baseline, const std::string& text, const Paint& paint, int tracking)
{
    int pen = x;
    for (unsigned char code : text) {
        int16_t bearing = 0, spacing = 0, top = 0;
        int32_t width = 0, height = 0;
        const uint8_t* coverage = m_font.GetGlyph(code, bearing, spacing, top, width, height);
        if (!coverage)
            continue;
        // A first glyph that reaches left of its origin is shifted so that its ink starts at x:
        // bearing -2 moves the pen to x + 2 and the next step takes it back to x.
        if (pen == x && bearing < 0)
            pen -= bearing;
        pen += bearing;
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                uint8_t value = coverage[row * width + column];
                if (!value)
                    continue;
                int px = pen + column, py = baseline + top + row;
                canvas.Blend(px, py, paint.At(px + 0.5f, py + 0.5f), value / 255.0f);
            }
        }
        pen += width + spacing + tracking;
    }
}
