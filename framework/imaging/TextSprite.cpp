/*
 * Lays out a text and writes its glyph coverage into the sprite's alpha plane. Render measures the
 * text, enlarges an automatically sized sprite where needed, clears, then moves a pen through the
 * bytes while DrawGlyph clips each glyph to the sprite. SetText and SetFont render at once; SetBox
 * only allocates, so a render has to follow it. Rendering fails with an error while no font is
 * set.
 */
#include "framework/imaging/TextSprite.h"

#include <algorithm>

bool TextSprite::SetBox(int16_t x, int16_t y, bool fixed, uint16_t width, uint16_t height)
{
    m_fixedSize = fixed ? 1 : 0;
    if (fixed)
        return Create(x, y, width, height, kRgba);
    // The width and height passed in are ignored here; Render enlarges this small start size to
    // fit the text.
    return Create(x, y, 10, 10, kRgba);
}

bool TextSprite::SetText(const String& text, uint32_t color, uint16_t lineHeight, int32_t marginX, int32_t marginY)
{
    m_text.Assign(text);
    m_color = color;
    m_lineHeight = lineHeight;
    m_marginX = marginX;
    m_marginY = marginY;
    return Render();
}

bool TextSprite::SetFont(BitmapFont* newFont)
{
    font = newFont;
    return Render();
}

// A colour of 0 leaves the colour planes to the owner (its skin texture);
// any other colour fills them and clears the alpha.
bool TextSprite::ApplyClearingRule()
{
    // The test sees all 32 bits but the fill only the low 24: 0xFF000000 fills the planes with 0,
    // while plain 0 leaves them alone.
    if (m_color != 0)
        return Fill(m_color & 0x00FFFFFFu, kAllPlanes);
    return Fill(0, kAlphaPlaneBit);
}

bool TextSprite::Render()
{
    ClearError();
    if (!font) {
        SetError(kErrorBadArgument);
        return false;
    }
    int32_t width = 0;
    int32_t height = 0;
    // With nothing to draw, clearing still removes the previous text's glyphs.
    if (!font->MeasureText(m_text, m_lineHeight, width, height) || width == 0 || height == 0)
        return ApplyClearingRule();

    if (!m_fixedSize) {
        width = std::min(width, kMaxAutoSize);
        height = std::min(height, kMaxAutoSize);
        // Each side grows by itself: a 100 x 20 sprite with a text of 80 x 30 becomes 100 x 30.
        if (width > GetWidth() || height > GetHeight()) {
            // Grow only: a shorter text keeps the larger sprite.
            const uint16_t newWidth = uint16_t(std::max<int32_t>(width, GetWidth()));
            const uint16_t newHeight = uint16_t(std::max<int32_t>(height, GetHeight()));
            if (!Create(GetX(), GetY(), newWidth, newHeight, kRgba))
                return false;
            // Needed for colour 0 too, since the clearing rule below would not touch the new
            // colour planes.
            if (!Fill(m_color & 0x00FFFFFFu, kAllPlanes))
                return false;
        }
    }
    if (!ApplyClearingRule())
        return false;

    const int32_t startX = m_fixedSize ? m_marginX : 0;
    const int32_t startY = m_fixedSize ? m_marginY : 0;
    int32_t penX = startX;
    int32_t lineY = startY;
    m_nextTabStop = 0;
    int16_t ascent = 0;
    int16_t descent = 0;
    font->GetMetrics(ascent, descent);

    const char* text = m_text.CStr();
    const uint32_t length = m_text.GetLength();
    for (uint32_t i = 0; i < length; ++i) {
        const uint8_t code = uint8_t(text[i]);
        if (code == '\n') {
            lineY += m_lineHeight;
            penX = startX;
            m_nextTabStop = 0;
            continue;
        }
        if (code == '\t') {
            // Stops are x positions from the sprite's left edge, without the margin, taken in
            // order on each line. One behind the pen moves it back; tabs past the last stop do
            // nothing.
            if (uint32_t(m_nextTabStop) < tabStops.GetCount()) {
                penX = tabStops.GetAt(uint32_t(m_nextTabStop));
                ++m_nextTabStop;
            }
            continue;
        }
        if (code < font->GetFirstChar() || code > font->GetLastChar())
            continue;
        int16_t bearing = 0;
        int16_t spacing = 0;
        int16_t top = 0;
        int32_t glyphWidth = 0;
        int32_t glyphHeight = 0;
        const uint8_t* coverage = font->GetGlyph(code, bearing, spacing, top, glyphWidth, glyphHeight);
        if (!coverage)
            continue;
        // Cancels a negative bearing at the line's start: with start 0 and bearing -2 the pen goes
        // to 2, then back to 0, so the glyph isn't cut off at the left edge.
        if (penX == startX && bearing < 0)
            penX -= bearing;
        penX += bearing;
        DrawGlyph(coverage, penX, ascent + top + lineY, glyphWidth, glyphHeight);
        penX += glyphWidth + spacing;
    }
    return true;
}

// Non-zero coverage replaces the alpha (no blend), so a later glyph wins
// where glyphs overlap.
void TextSprite::DrawGlyph(const uint8_t* coverage, int32_t left, int32_t top, int32_t width, int32_t height)
{
    const int32_t spriteWidth = GetWidth();
    const int32_t spriteHeight = GetHeight();
    const int32_t x0 = std::max(left, 0);
    const int32_t y0 = std::max(top, 0);
    const int32_t x1 = std::min(left + width, spriteWidth);
    const int32_t y1 = std::min(top + height, spriteHeight);
    uint8_t* alpha = GetPlane(3);
    if (!alpha || x0 >= x1 || y0 >= y1)
        return;
    for (int32_t y = y0; y < y1; ++y) {
        // Skips the clipped rows and columns: a glyph at left -3 is read from its column 3.
        const uint8_t* source = coverage + size_t(y - top) * width + (x0 - left);
        uint8_t* row = alpha + size_t(y) * spriteWidth;
        for (int32_t x = x0; x < x1; ++x, ++source) {
            if (*source)
                row[x] = *source;
        }
    }
}
