// Text: fonts are the system's DejaVu faces rendered with FreeType, the
// bytes of a text read as Windows-1252.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/UiDesktop.h"
#include "platform/win32.h"

#ifdef QX_HAVE_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

using namespace qxui;

namespace {

struct Glyph {
    int width = 0;
    int rows = 0;
    int left = 0;
    int top = 0;
    int advance = 0;
    std::vector<uint8_t> coverage;
};

struct FontFace {
    int em = 12;
    int ascent = 12;
    int descent = 3;
    bool bold = false;
#ifdef QX_HAVE_FREETYPE
    FT_Face face = nullptr;
#endif
    std::map<unsigned char, Glyph> glyphs;
};

uint32_t Unicode(unsigned char c)
{
    static const uint16_t high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    return (c >= 0x80 && c < 0xA0) ? high[c - 0x80] : c;
}

int EmOf(const GdiObject* font)
{
    int h = font != nullptr ? font->fontHeight : -12;
    if (h < 0) {
        return -h;
    }
    if (h == 0) {
        return 12;
    }
    return std::max(1, h * 86 / 100);  // a cell height holds the em plus the leading
}

#ifdef QX_HAVE_FREETYPE
FT_Library Library()
{
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        return FT_Init_FreeType(&lib) == 0 ? lib : nullptr;
    }();
    return library;
}

const char* FontFile(bool bold)
{
    static const char* regular[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                    "/usr/share/fonts/dejavu/DejaVuSans.ttf"};
    static const char* heavy[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                  "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf"};
    for (const char* path : bold ? heavy : regular) {
        if (FILE* f = std::fopen(path, "rb")) {
            std::fclose(f);
            return path;
        }
    }
    return nullptr;
}
#endif

FontFace& FaceFor(const GdiObject* font)
{
    static std::map<std::pair<bool, int>, std::unique_ptr<FontFace>> faces;
    bool bold = font != nullptr && font->fontWeight >= 600;
    int em = EmOf(font);
    auto& slot = faces[{bold, em}];
    if (slot) {
        return *slot;
    }
    slot = std::make_unique<FontFace>();
    slot->em = em;
    slot->bold = bold;
    slot->ascent = em;
    slot->descent = std::max(1, em / 4);
#ifdef QX_HAVE_FREETYPE
    const char* file = FontFile(bold);
    if (Library() != nullptr && file != nullptr && FT_New_Face(Library(), file, 0, &slot->face) == 0) {
        FT_Set_Pixel_Sizes(slot->face, 0, static_cast<FT_UInt>(em));
        slot->ascent = static_cast<int>((slot->face->size->metrics.ascender + 63) >> 6);
        slot->descent = static_cast<int>((-slot->face->size->metrics.descender + 63) >> 6);
    } else {
        slot->face = nullptr;
    }
#endif
    return *slot;
}

const Glyph& GlyphOf(FontFace& f, unsigned char c)
{
    auto it = f.glyphs.find(c);
    if (it != f.glyphs.end()) {
        return it->second;
    }
    Glyph g;
#ifdef QX_HAVE_FREETYPE
    if (f.face != nullptr && FT_Load_Char(f.face, Unicode(c), FT_LOAD_RENDER) == 0) {
        FT_GlyphSlot slot = f.face->glyph;
        g.width = static_cast<int>(slot->bitmap.width);
        g.rows = static_cast<int>(slot->bitmap.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
        for (int y = 0; y < g.rows; ++y) {
            std::memcpy(&g.coverage[static_cast<size_t>(y) * g.width], slot->bitmap.buffer + y * slot->bitmap.pitch,
                        g.width);
        }
        return f.glyphs[c] = std::move(g);
    }
#endif
    // Without a font file each character is a plain box.
    g.advance = std::max(2, f.em / 2);
    if (c > ' ') {
        g.width = g.advance - 1;
        g.rows = f.em * 2 / 3;
        g.left = 0;
        g.top = g.rows;
        g.coverage.assign(static_cast<size_t>(g.width) * g.rows, 160);
    }
    return f.glyphs[c] = std::move(g);
}

FontFace& FaceOfDc(DeviceContext& dc)
{
    return FaceFor(FindGdi(dc.font, GdiKind::Font));
}

int Measure(FontFace& f, const char* text, int length)
{
    int width = 0;
    for (int i = 0; i < length; ++i) {
        width += GlyphOf(f, static_cast<unsigned char>(text[i])).advance;
    }
    return width;
}

void BlendPixel(const Surface& s, int x, int y, uint32_t color, int coverage)
{
    uint32_t d = s.Get(x, y);
    auto mix = [&](int shift) {
        int a = (d >> shift) & 0xFF;
        int b = (color >> shift) & 0xFF;
        return static_cast<uint32_t>(a + ((b - a) * coverage + 127) / 255) << shift;
    };
    s.Put(x, y, mix(16) | mix(8) | mix(0));
}

// Draws a run of text with its top-left at (x, y), inside an optional rectangle.
void DrawRun(HDC handle, int x, int y, const char* text, int length, const RECT* limit, const INT* dx)
{
    DeviceContext* dc = FindDc(handle);
    Surface s;
    if (dc == nullptr || length <= 0 || !SurfaceOf(*dc, s)) {
        return;
    }
    FontFace& f = FaceOfDc(*dc);
    int width = Measure(f, text, length);
    RECT box{x, y, x + std::max(width, 1), y + f.ascent + f.descent};
    if (dx != nullptr) {
        int total = 0;
        for (int i = 0; i < length; ++i) {
            total += dx[i];
        }
        box.right = x + total;
    }
    if (limit != nullptr) {
        box = RECT{std::max(box.left, limit->left), std::max(box.top, limit->top), std::min(box.right, limit->right),
                   std::min(box.bottom, limit->bottom)};
    }
    Region clip = ClipOf(*dc, s, box);
    if (clip.IsEmpty()) {
        return;
    }
    uint32_t color = (GetRValue(dc->textColor) << 16) | (GetGValue(dc->textColor) << 8) | GetBValue(dc->textColor);
    int pen = x;
    int baseline = y + f.ascent;
    for (int i = 0; i < length; ++i) {
        const Glyph& g = GlyphOf(f, static_cast<unsigned char>(text[i]));
        for (int row = 0; row < g.rows; ++row) {
            int py = baseline - g.top + row;
            for (int col = 0; col < g.width; ++col) {
                int cover = g.coverage[static_cast<size_t>(row) * g.width + col];
                int px = pen + g.left + col;
                if (cover != 0 && clip.Contains(px, py)) {
                    BlendPixel(s, px, py, color, cover);
                }
            }
        }
        pen += dx != nullptr ? dx[i] : g.advance;
    }
}

std::string StripPrefixes(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
        }
        out += text[i];
    }
    return out;
}

}  // namespace

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT* dx)
{
    DeviceContext* context = FindDc(dc);
    if (context == nullptr) {
        return FALSE;
    }
    const RECT* limit = (options & ETO_CLIPPED) != 0 ? rect : nullptr;
    if ((options & ETO_OPAQUE) != 0 && rect != nullptr) {
        FillRegion(dc, Region::FromRect(*rect), context->bkColor);
    } else if (context->bkMode == OPAQUE && text != nullptr && length > 0) {
        FontFace& f = FaceOfDc(*context);
        RECT box{x, y, x + Measure(f, text, static_cast<int>(length)), y + f.ascent + f.descent};
        if (limit != nullptr) {
            IntersectRect(&box, &box, limit);
        }
        FillRegion(dc, Region::FromRect(box), context->bkColor);
    }
    if (text != nullptr) {
        DrawRun(dc, x, y, text, static_cast<int>(length), limit, dx);
    }
    return TRUE;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length)
{
    return ExtTextOutA(dc, x, y, 0, nullptr, text, static_cast<UINT>(std::max(0, length)), nullptr);
}

int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format)
{
    DeviceContext* context = FindDc(dc);
    if (context == nullptr || text == nullptr || rect == nullptr) {
        return 0;
    }
    std::string all = length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(length));
    if ((format & DT_NOPREFIX) == 0) {
        all = StripPrefixes(all);
    }
    std::vector<std::string> lines;
    if (format & DT_SINGLELINE) {
        all.erase(std::remove_if(all.begin(), all.end(), [](char c) { return c == '\r' || c == '\n'; }), all.end());
        lines.push_back(all);
    } else {
        size_t start = 0;
        for (size_t i = 0; i <= all.size(); ++i) {
            if (i == all.size() || all[i] == '\n') {
                std::string line = all.substr(start, i - start);
                if (!line.empty() && line.back() == '\r') {
                    line.pop_back();
                }
                lines.push_back(line);
                start = i + 1;
            }
        }
    }
    FontFace& f = FaceOfDc(*context);
    int lineHeight = f.ascent + f.descent;
    int total = lineHeight * static_cast<int>(lines.size());
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const std::string& line : lines) {
            widest = std::max(widest, Measure(f, line.data(), static_cast<int>(line.size())));
        }
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }
    int y = rect->top;
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER)) {
        y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    } else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM)) {
        y = rect->bottom - lineHeight;
    }
    const RECT* limit = (format & DT_NOCLIP) ? nullptr : rect;
    for (const std::string& line : lines) {
        int width = Measure(f, line.data(), static_cast<int>(line.size()));
        int x = rect->left;
        if (format & DT_CENTER) {
            x = rect->left + (rect->right - rect->left - width) / 2;
        } else if (format & DT_RIGHT) {
            x = rect->right - width;
        }
        ExtTextOutA(dc, x, y, limit != nullptr ? ETO_CLIPPED : 0, limit, line.data(), static_cast<UINT>(line.size()),
                    nullptr);
        y += lineHeight;
    }
    return total;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size)
{
    DeviceContext* context = FindDc(dc);
    if (context == nullptr || size == nullptr || length < 0 || (text == nullptr && length > 0)) {
        return FALSE;
    }
    FontFace& f = FaceOfDc(*context);
    size->cx = Measure(f, text, length);
    size->cy = f.ascent + f.descent;
    return TRUE;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics)
{
    DeviceContext* context = FindDc(dc);
    if (context == nullptr || metrics == nullptr) {
        return FALSE;
    }
    FontFace& f = FaceOfDc(*context);
    *metrics = TEXTMETRICA{};
    metrics->tmAscent = f.ascent;
    metrics->tmDescent = f.descent;
    metrics->tmHeight = f.ascent + f.descent;
    metrics->tmInternalLeading = std::max(0, metrics->tmHeight - f.em);
    metrics->tmAveCharWidth = GlyphOf(f, 'x').advance;
    metrics->tmMaxCharWidth = GlyphOf(f, 'W').advance;
    metrics->tmWeight = f.bold ? FW_BOLD : FW_NORMAL;
    metrics->tmFirstChar = 32;
    metrics->tmLastChar = 255;
    metrics->tmDefaultChar = '?';
    metrics->tmBreakChar = ' ';
    metrics->tmPitchAndFamily = FF_SWISS | 0x06;
    metrics->tmCharSet = ANSI_CHARSET;
    return TRUE;
}
