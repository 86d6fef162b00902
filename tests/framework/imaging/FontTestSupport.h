#pragma once
// Tiny fonts for the font and text tests: every glyph is a block of its own
// code as coverage, unless a test gives it other metrics.
#include <functional>
#include <vector>

#include "framework/base/MemoryBuffer.h"
#include "framework/imaging/BitmapFont.h"
#include "framework/imaging/FontBlob.h"

inline GlyphHeader BlockGlyph(int8_t left, int8_t spacing, int8_t top, uint8_t w, uint8_t h)
{
    GlyphHeader g;
    g.leftBearing = left;
    g.spacingAfter = spacing;
    g.topOffset = top;
    g.width = w;
    g.height = h;
    return g;
}

// Glyphs 2 wide, 3 high, top 3 above the base line, 1 pixel apart.
inline bool BuildTestFont(MemoryBuffer& out, uint8_t first = 32, uint8_t last = 191,
                          const std::function<GlyphHeader(uint8_t)>& metrics = nullptr)
{
    FontBlob blob;
    if (!blob.Begin(first, last))
        return false;
    for (int code = first; code <= last; ++code) {
        const GlyphHeader g = metrics ? metrics(uint8_t(code)) : BlockGlyph(0, 1, -3, 2, 3);
        std::vector<uint8_t> coverage(size_t(g.width) * g.height, uint8_t(code));
        if (!blob.SetGlyph(uint8_t(code), g, coverage.data()))
            return false;
    }
    return blob.Build(out);
}

inline bool LoadTestFont(BitmapFont& font, uint8_t first = 32, uint8_t last = 191,
                         const std::function<GlyphHeader(uint8_t)>& metrics = nullptr)
{
    MemoryBuffer data;
    return BuildTestFont(data, first, last, metrics) && font.LoadFromMemory(data.GetData(), data.GetSize());
}
