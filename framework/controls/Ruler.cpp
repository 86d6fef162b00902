/*
 * Rewrites the alpha plane of a sprite as a ruler: ticks first, then digits, then a dotted marker,
 * each laid over what came before. New view settings are stored and, on request, trigger a redraw,
 * which computes the scale for the lines between the two end blanks, turns it into alpha bytes and
 * repaints the sprite's rectangle. Drawing works in along and across coordinates that are mapped
 * to rows and columns in one place, so both directions share the same code.
 */
#include "framework/controls/Ruler.h"

#include <algorithm>

#include "framework/base/NumberText.h"
#include "framework/controls/ControlPaint.h"
#include "framework/controls/ControlRects.h"

Ruler::Ruler()
{
    m_type = kControlRuler;
}

Ruler::~Ruler() = default;

// With redraw false the sprite keeps its old marks until the next Redraw.
void Ruler::SetViewParams(const RulerViewParams& view, bool redraw)
{
    m_view = view;
    if (redraw)
        Redraw();
}

void Ruler::Redraw()
{
    if (!m_created || m_sprite.IsEmpty())
        return;
    DrawScale();
    RepaintRect(m_owner, ControlRects::FromSprite(m_sprite));
}

uint8_t* Ruler::AlphaAt(int32_t along, int32_t across)
{
    const size_t width = m_sprite.GetWidth();
    uint8_t* alpha = m_sprite.GetPlane(3);
    if (IsVertical())
        return alpha + size_t(along) * width + size_t(across);
    return alpha + size_t(across) * width + size_t(along);
}

void Ruler::DrawScale()
{
    const bool vertical = IsVertical();
    const int32_t length = vertical ? m_sprite.GetHeight() : m_sprite.GetWidth();
    const int32_t breadth = vertical ? m_sprite.GetWidth() : m_sprite.GetHeight();
    // The clamps keep first <= end <= length, so oversized blanks give an empty scale instead of a
    // negative line count.
    const int32_t first = std::min<int32_t>(m_view.leadingBlank, length);
    const int32_t end = std::max(first, length - int32_t(m_view.trailingBlank));
    const int32_t tickEnd = std::max(0, breadth - int32_t(m_view.acrossEnd));

    m_scale.Compute(m_view, end - first);
    const std::vector<uint8_t>& ticks = m_scale.GetTicks();
    for (int32_t line = 0; line < length; ++line) {
        const int32_t t = line >= first && line < end ? ticks[size_t(line - first)] : 0;
        // Ticks grow back from tickEnd: with breadth 20, acrossEnd 2 and t 7 they fill 11 to 17.
        // The loop writes every pixel, so nothing of an earlier scale survives.
        const int32_t tickStart = std::max(tickEnd - t, int32_t(m_view.acrossStart));
        for (int32_t across = 0; across < breadth; ++across)
            *AlphaAt(line, across) = across >= tickStart && across < tickEnd && t > 0 ? 255 : 0;
    }
    for (const RulerScale::Label& label : m_scale.GetLabels())
        DrawNumber(first + label.line + 2, label.value);
    if (m_view.marker < length)
        for (int32_t across = 0; across < breadth; ++across)
            *AlphaAt(m_view.marker, across) = across % 2 == 1 ? 255 : 0;
}

// Glyph bytes replace the alpha beneath them. Digits stack downwards on a vertical ruler and run
// rightwards on a horizontal one, one pixel apart; a character without a glyph is skipped and
// takes no room.
void Ruler::DrawNumber(int32_t along, int64_t value)
{
    if (!m_font)
        return;
    const bool vertical = IsVertical();
    const int32_t length = vertical ? m_sprite.GetHeight() : m_sprite.GetWidth();
    const int32_t breadth = vertical ? m_sprite.GetWidth() : m_sprite.GetHeight();
    const int32_t acrossStart = m_view.acrossStart;
    const String digits = NumberText::FormatInt(value);
    for (uint32_t i = 0; i < digits.GetLength(); ++i) {
        const uint8_t c = uint8_t(digits.CharAt(i));
        int16_t bearing = 0;
        int16_t spacing = 0;
        int16_t top = 0;
        int32_t w = 0;
        int32_t h = 0;
        if (c < m_font->GetFirstChar() || c > m_font->GetLastChar())
            continue;
        const uint8_t* coverage = m_font->GetGlyph(c, bearing, spacing, top, w, h);
        if (!coverage)
            continue;
        for (int32_t gy = 0; gy < h; ++gy) {
            for (int32_t gx = 0; gx < w; ++gx) {
                const int32_t a = along + (vertical ? gy : gx);
                const int32_t b = acrossStart + (vertical ? gx : gy);
                if (a < 0 || a >= length || b < 0 || b >= breadth)
                    continue;
                *AlphaAt(a, b) = coverage[size_t(gy) * size_t(w) + size_t(gx)];
            }
        }
        along += (vertical ? h : w) + 1;
    }
}
