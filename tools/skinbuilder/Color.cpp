/*
 * Converts hexadecimal colour text into float channels and derives blended or lightened colours
 * from existing ones.
 */
#include "tools/skinbuilder/Color.h"

#include <algorithm>

int Color::HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool Color::Parse(const std::string& text, Color& out)
{
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    // Alpha starts at 255, so the seven-character form is opaque. "#ff8000" fills the first three
    // bytes with 255, 128 and 0; a bad digit returns before `out` is touched.
    uint8_t bytes[4] = {0, 0, 0, 255};
    for (size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
        int high = HexDigit(text[i]);
        int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes[k] = uint8_t(high * 16 + low);
    }
    out = FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}

Color Color::Mix(const Color& other, float t) const
{
    return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a + (other.a - a) * t};
}

Color Color::Lighter(float amount) const
{
    Color target = amount >= 0 ? Color{1, 1, 1, a} : Color{0, 0, 0, a};
    // Amounts beyond 1 in either direction stop at pure white or black.
    return Mix(target, std::min(1.0f, std::abs(amount)));
}
