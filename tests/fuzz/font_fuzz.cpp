// libFuzzer target: an uncompressed skin font blob is indexed, then texts of
// every code, line breaks and tab stops are measured and drawn into text
// sprites of fixed and automatic size.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/base/String.h"
#include "framework/imaging/BitmapFont.h"
#include "framework/imaging/TextSprite.h"

namespace {

std::string EveryCode()
{
    std::string text;
    for (int code = 1; code < 256; ++code) {
        text += char(code);
        if (code % 37 == 0)
            text += '\n';
        if (code % 53 == 0)
            text += '\t';
    }
    return text;
}

void CheckGlyphs(BitmapFont& font)
{
    int16_t ascent = 0;
    int16_t descent = 0;
    font.GetMetrics(ascent, descent);
    for (int code = 0; code < 256; ++code) {
        int16_t bearing = 0;
        int16_t spacing = 0;
        int16_t top = 0;
        int32_t width = 0;
        int32_t height = 0;
        const uint8_t* coverage = font.GetGlyph(uint8_t(code), bearing, spacing, top, width, height);
        if (!coverage)
            continue;
        // Every coverage byte must lie in the font's own copy.
        volatile uint8_t sum = 0;
        for (int32_t i = 0; i < width * height; ++i)
            sum = uint8_t(sum + coverage[i]);
        if (top < -ascent || top + height > descent)
            __builtin_trap();
    }
}

void Draw(BitmapFont& font, const String& text, bool fixed, uint16_t lineHeight)
{
    TextSprite sprite;
    (void)sprite.SetBox(-3, 2, fixed, 40, 12);
    sprite.tabStops.Append(5);
    sprite.tabStops.Append(70);
    sprite.font = &font;
    sprite.SetText(text, fixed ? 0 : 0x00336699, lineHeight, fixed ? -2 : 0, fixed ? 3 : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    BitmapFont font;
    if (!font.LoadFromMemory(data, uint32_t(size)))
        return 0;
    CheckGlyphs(font);
    static const String everyCode(EveryCode().c_str());
    static const String shortText("Ag\n\tq|");
    for (const String* text : {&everyCode, &shortText}) {
        int32_t width = 0;
        int32_t height = 0;
        (void)font.MeasureText(*text, uint16_t(font.GetLineHeight()), width, height);
        Draw(font, *text, false, uint16_t(font.GetLineHeight()));
        Draw(font, *text, true, 7);
    }
    return 0;
}
