// Text: fonts are the system's DejaVu faces rendered with FreeType, the
// bytes of a text read as Windows-1252. A face or glyph that finds no memory
// fails the call that needs it (ERROR_NOT_ENOUGH_MEMORY).
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "platform/NoMemory.h"
#include "platform/TryGrow.h"
#include "platform/UiDesktop.h"
#include "platform/win32.h"

#ifdef QX_HAVE_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

using namespace qxui;

namespace {

// Draws and measures text in a device context by blending glyph coverage into its surface. A call
// resolves its context, gets a face from a cache keyed by boldness and pixel size, measures the
// run, and then blends it pixel by pixel. Faces and glyphs are made on first use and kept, so
// later calls with the same font reuse them. Measuring comes before drawing because it makes each
// glyph of the run, and the drawing loop dereferences them without a check. Without FreeType or a
// font file, plain boxes take the place of letters and the layout code stays the same.
struct Glyph {
    int width = 0;
    int rows = 0;
    int left = 0;
    // Rows from the baseline up to the first bitmap row; `left` is the matching offset from the
    // pen to the first column.
    int top = 0;
    int advance = 0;
    // Holds width * rows bytes with no padding between rows, 0 for untouched and 255 for fully
    // covered.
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
    // Indexed by the text byte itself, not by its Unicode value.
    std::array<Glyph, 256> glyphs;
    // Needed beside `glyphs` because a space has no coverage and would look unmade. It stays false
    // when memory fails, so the next call tries again.
    std::array<bool, 256> made{};
};

// Only bytes 0x80 to 0x9F differ from their code points: 0x92 takes high[18], which is 0x2019,
// while 0xE9 is returned as it is.
uint32_t Unicode(unsigned char c)
{
    static const uint16_t high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    return (c >= 0x80 && c < 0xA0) ? high[c - 0x80] : c;
}

// Turns a font height into pixels per em. A negative height is the em itself, zero or no font
// gives 12, and a positive one is a cell height to be scaled down.
int EmOf(const GdiObject* font)
{
    int h = font != nullptr ? font->fontHeight : -12;
    if (h < 0) {
        return -h;
    }
    if (h == 0) {
        return 12;
    }
    // A height of 16 gives 1376 / 100 = 13. The lower bound matters for height 1, which would
    // otherwise give 0.
    return std::max(1, h * 86 / 100);  // a cell height holds the em plus the leading
}

#ifdef QX_HAVE_FREETYPE
FT_Library Library()
{
    // Initialised once; a failure is remembered as null and not tried again.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        return FT_Init_FreeType(&lib) == 0 ? lib : nullptr;
    }();
    return library;
}

// Gives the first candidate that can be opened, or null when none can, which sends the face to the
// box glyphs.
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

FontFace* NoMemory()
{
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

// Null without memory.
FontFace* FaceFor(const GdiObject* font)
{
    // The map holds pointers, so a FontFace keeps its address while the map grows and callers may
    // hold on to it.
    static std::map<std::pair<bool, int>, std::unique_ptr<FontFace>> faces;
    // Weight is reduced to two cases, so 700 and 900 share one face.
    bool bold = font != nullptr && font->fontWeight >= 600;
    int em = EmOf(font);
    const auto found = faces.find({bold, em});
    if (found != faces.end()) {
        return found->second.get();
    }
    auto face = std::unique_ptr<FontFace>(new (std::nothrow) FontFace);
    // Taken before the move, since `face` may be empty afterwards.
    FontFace* slot = face.get();
    if (slot == nullptr || !TryInsert(faces, std::make_pair(bold, em), std::move(face))) {
        return NoMemory();
    }
    // Metrics for the box glyphs, replaced below if a real face opens. An em of 12 gives ascent 12
    // and descent 3.
    slot->em = em;
    slot->bold = bold;
    slot->ascent = em;
    slot->descent = std::max(1, em / 4);
#ifdef QX_HAVE_FREETYPE
    const char* file = FontFile(bold);
    if (Library() != nullptr && file != nullptr && FT_New_Face(Library(), file, 0, &slot->face) == 0) {
        FT_Set_Pixel_Sizes(slot->face, 0, static_cast<FT_UInt>(em));
        // FreeType metrics are in 64ths of a pixel; adding 63 rounds up, so 705 becomes 768 >> 6 =
        // 12. The descender is negative below the baseline and is negated first.
        slot->ascent = static_cast<int>((slot->face->size->metrics.ascender + 63) >> 6);
        slot->descent = static_cast<int>((-slot->face->size->metrics.descender + 63) >> 6);
    } else {
        // GlyphOf tests this pointer to choose between FreeType and boxes.
        slot->face = nullptr;
    }
#endif
    return slot;
}

// Null without memory for its coverage.
const Glyph* GlyphOf(FontFace& f, unsigned char c)
{
    if (f.made[c]) {
        return &f.glyphs[c];
    }
    Glyph& g = f.glyphs[c];
#ifdef QX_HAVE_FREETYPE
    // A character that fails to load falls through to the box below, even with a face open.
    if (f.face != nullptr && FT_Load_Char(f.face, Unicode(c), FT_LOAD_RENDER) == 0) {
        FT_GlyphSlot slot = f.face->glyph;
        g.width = static_cast<int>(slot->bitmap.width);
        g.rows = static_cast<int>(slot->bitmap.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        // Rounds 64ths to the nearest pixel: 470 + 32 = 502, and 502 >> 6 = 7.
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (!TryResize(g.coverage, static_cast<size_t>(g.width) * g.rows)) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        // Copied row by row because FreeType's pitch can be larger than the width, while
        // `coverage` is packed.
        for (int y = 0; y < g.rows; ++y) {
            std::memcpy(&g.coverage[static_cast<size_t>(y) * g.width], slot->bitmap.buffer + y * slot->bitmap.pitch,
                        g.width);
        }
        f.made[c] = true;
        return &g;
    }
#endif
    // Without a font file each character is a plain box.
    g.advance = std::max(2, f.em / 2);
    // Space and control characters get an advance but no bitmap. For em 12 a box is 5 wide and 8
    // high with an advance of 6, and `top` equal to `rows` stands it on the baseline.
    if (c > ' ') {
        g.width = g.advance - 1;
        g.rows = f.em * 2 / 3;
        g.left = 0;
        g.top = g.rows;
        if (!TryResize(g.coverage, static_cast<size_t>(g.width) * g.rows)) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        std::fill(g.coverage.begin(), g.coverage.end(), uint8_t(160));
    }
    f.made[c] = true;
    return &g;
}

FontFace* FaceOfDc(DeviceContext& dc)
{
    return FaceFor(FindGdi(dc.font, GdiKind::Font));
}

// The width of the text; false without memory for a glyph.
bool Measure(FontFace& f, const char* text, int length, int& width)
{
    // Sums advances, with the side effect that the glyphs are made. The cast to unsigned char
    // keeps bytes above 0x7F from becoming negative indexes where char is signed.
    width = 0;
    for (int i = 0; i < length; ++i) {
        const Glyph* g = GlyphOf(f, static_cast<unsigned char>(text[i]));
        if (g == nullptr) {
            return false;
        }
        width += g->advance;
    }
    return true;
}

// Mixes each colour channel separately and writes the top byte as zero. Coverage 128 of 255 over 0
// gives (32640 + 127) / 255 = 128.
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

// Draws a run of text with its top-left at (x, y), inside an optional
// rectangle; false without memory.
bool DrawRun(HDC handle, int x, int y, const char* text, int length, const RECT* limit, const INT* dx)
{
    DeviceContext* dc = FindDc(handle);
    Surface s;
    // Having nothing to draw on or nothing to draw counts as success, because false is kept for
    // lack of memory.
    if (dc == nullptr || length <= 0 || !SurfaceOf(*dc, s)) {
        return true;
    }
    FontFace* face = FaceOfDc(*dc);
    int width = 0;
    if (face == nullptr || !Measure(*face, text, length, width)) {
        return false;
    }
    FontFace& f = *face;
    RECT box{x, y, x + std::max(width, 1), y + f.ascent + f.descent};
    // With explicit spacing the box spans the sum of `dx`, not of the glyph advances.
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
        return true;
    }
    // COLORREF keeps red in the low byte and the surface keeps it at bit 16, so 0x0000FF becomes
    // 0xFF0000.
    uint32_t color = (GetRValue(dc->textColor) << 16) | (GetGValue(dc->textColor) << 8) | GetBValue(dc->textColor);
    int pen = x;
    int baseline = y + f.ascent;
    for (int i = 0; i < length; ++i) {
        const Glyph& g = *GlyphOf(f, static_cast<unsigned char>(text[i]));  // made by Measure
        for (int row = 0; row < g.rows; ++row) {
            // With y = 10 and ascent 12 the baseline is 22, so a glyph with top 8 starts at row
            // 14.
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
    return true;
}

// Drops each '&' that marks the next character, in place.
void StripPrefixes(std::vector<char>& text)
{
    size_t out = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Skipping to the next character also turns "&&" into one '&', as that character is copied
        // unexamined. A lone '&' at the end stays.
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
        }
        text[out++] = text[i];
    }
    text.resize(out);
}

// body(start, length) for each line of the text, without its '\r'.
template <typename Body>
void ForEachLine(const std::vector<char>& text, Body&& body)
{
    size_t start = 0;
    // Running to i == size() closes the last line, so empty text yields one empty line and "a\n"
    // yields two.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            size_t length = i - start;
            if (length > 0 && text[start + length - 1] == '\r') {
                --length;
            }
            body(text.data() + start, length);
            start = i + 1;
        }
    }
}

}  // namespace

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT* dx)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        DeviceContext* context = FindDc(dc);
        if (context == nullptr) {
            return FALSE;
        }
        const RECT* limit = (options & ETO_CLIPPED) != 0 ? rect : nullptr;
        // The background goes down before the glyphs. ETO_OPAQUE fills the whole rectangle
        // whatever the background mode; otherwise OPAQUE mode fills only the measured box of the
        // text.
        if ((options & ETO_OPAQUE) != 0 && rect != nullptr) {
            FillRegion(dc, Region::FromRect(*rect), context->bkColor);
        } else if (context->bkMode == OPAQUE && text != nullptr && length > 0) {
            FontFace* f = FaceOfDc(*context);
            int width = 0;
            if (f == nullptr || !Measure(*f, text, static_cast<int>(length), width)) {
                return FALSE;
            }
            RECT box{x, y, x + width, y + f->ascent + f->descent};
            if (limit != nullptr) {
                IntersectRect(&box, &box, limit);
            }
            FillRegion(dc, Region::FromRect(box), context->bkColor);
        }
        if (text != nullptr && !DrawRun(dc, x, y, text, static_cast<int>(length), limit, dx)) {
            return FALSE;
        }
        return TRUE;
    });
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length)
{
    return ExtTextOutA(dc, x, y, 0, nullptr, text, static_cast<UINT>(std::max(0, length)), nullptr);
}

// Works in two passes over the same lines: the first measures and counts, the second places and
// draws. Returns the text height, or 0 on failure.
int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format)
{
    return OrNoMemory<int>(0, [&]() -> int {
        DeviceContext* context = FindDc(dc);
        if (context == nullptr || text == nullptr || rect == nullptr) {
            return 0;
        }
        std::vector<char> all;
        const size_t count = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
        FontFace* face = FaceOfDc(*context);
        if (face == nullptr || !TryAssign(all, text, text + count)) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        // Prefixes go before measuring, so dropped '&' characters add no width.
        if ((format & DT_NOPREFIX) == 0) {
            StripPrefixes(all);
        }
        if (format & DT_SINGLELINE) {
            all.erase(std::remove_if(all.begin(), all.end(), [](char c) { return c == '\r' || c == '\n'; }), all.end());
        }
        FontFace& f = *face;
        int lineHeight = f.ascent + f.descent;
        int lines = 0;
        int widest = 0;
        bool measured = true;
        ForEachLine(all, [&](const char* line, size_t size) {
            int width = 0;
            // The && stops further measuring after the first failure.
            measured = measured && Measure(f, line, static_cast<int>(size), width);
            widest = std::max(widest, width);
            ++lines;
        });
        if (!measured) {
            return 0;
        }
        int total = lineHeight * lines;
        // Only the right and bottom edges change, and nothing is drawn.
        if (format & DT_CALCRECT) {
            rect->right = rect->left + widest;
            rect->bottom = rect->top + total;
            return total;
        }
        int y = rect->top;
        if ((format & DT_SINGLELINE) && (format & DT_VCENTER)) {
            // A rectangle 40 high with a line height of 15 starts the text 12 below its top.
            y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        } else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM)) {
            y = rect->bottom - lineHeight;
        }
        const RECT* limit = (format & DT_NOCLIP) ? nullptr : rect;
        bool drawn = true;
        ForEachLine(all, [&](const char* line, size_t size) {
            int width = 0;
            (void)Measure(f, line, static_cast<int>(size), width);  // its glyphs are made
            int x = rect->left;
            if (format & DT_CENTER) {
                x = rect->left + (rect->right - rect->left - width) / 2;
            } else if (format & DT_RIGHT) {
                x = rect->right - width;
            }
            // The call stands before `&& drawn` so that later lines are still drawn after one has
            // failed.
            drawn = ExtTextOutA(dc, x, y, limit != nullptr ? ETO_CLIPPED : 0, limit, line, static_cast<UINT>(size),
                                nullptr) &&
                    drawn;
            y += lineHeight;
        });
        return drawn ? total : 0;
    });
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        DeviceContext* context = FindDc(dc);
        // Null text is accepted with length 0, giving width 0 and the normal line height.
        if (context == nullptr || size == nullptr || length < 0 || (text == nullptr && length > 0)) {
            return FALSE;
        }
        FontFace* f = FaceOfDc(*context);
        int width = 0;
        if (f == nullptr || !Measure(*f, text, length, width)) {
            return FALSE;
        }
        size->cx = width;
        size->cy = f->ascent + f->descent;
        return TRUE;
    });
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics)
{
    DeviceContext* context = FindDc(dc);
    if (context == nullptr || metrics == nullptr) {
        return FALSE;
    }
    FontFace* face = FaceOfDc(*context);
    const Glyph* x = face != nullptr ? GlyphOf(*face, 'x') : nullptr;
    const Glyph* w = face != nullptr ? GlyphOf(*face, 'W') : nullptr;
    // Both glyphs are needed before anything is written, so a failed call leaves `metrics`
    // untouched.
    if (x == nullptr || w == nullptr) {
        return FALSE;
    }
    const FontFace& f = *face;
    *metrics = TEXTMETRICA{};
    metrics->tmAscent = f.ascent;
    metrics->tmDescent = f.descent;
    metrics->tmHeight = f.ascent + f.descent;
    // The part of the line height beyond the em: 12 + 3 - 12 = 3 for the box metrics at em 12.
    metrics->tmInternalLeading = std::max(0, metrics->tmHeight - f.em);
    metrics->tmAveCharWidth = x->advance;
    metrics->tmMaxCharWidth = w->advance;
    metrics->tmWeight = f.bold ? FW_BOLD : FW_NORMAL;
    metrics->tmFirstChar = 32;
    metrics->tmLastChar = 255;
    metrics->tmDefaultChar = '?';
    metrics->tmBreakChar = ' ';
    metrics->tmPitchAndFamily = FF_SWISS | 0x06;
    metrics->tmCharSet = ANSI_CHARSET;
    return TRUE;
}
