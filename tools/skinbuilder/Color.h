#pragma once
// A straight (not premultiplied) RGBA colour with channels 0..1, as the
// skin's art is designed; the canvas premultiplies when it blends.
#include <cstdint>
#include <string>

struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;

    static Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
    {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // "#rrggbb" or "#rrggbbaa"; false for anything else.
    [[nodiscard]] static bool Parse(const std::string& text, Color& out);
    // The value of a hexadecimal digit, -1 for any other character.
    static int HexDigit(char c);

    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Linear mix, t = 0 gives this colour, t = 1 the other.
    Color Mix(const Color& other, float t) const;
    // Towards white (amount > 0) or black (amount < 0), alpha kept.
    Color Lighter(float amount) const;
};
