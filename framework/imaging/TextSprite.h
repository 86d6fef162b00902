#pragma once
#include <cstdint>

#include "framework/base/String.h"
#include "framework/base/UInt16Array.h"
#include "framework/imaging/BitmapFont.h"
#include "framework/imaging/Sprite.h"

// A sprite that shows a text: the glyph coverage goes into the alpha plane,
// the colour planes hold the text colour (or the owner's texture when the
// colour is 0). Automatically sized sprites grow to fit the text.
class TextSprite : public Sprite {
public:
    static constexpr int32_t kMaxAutoSize = 30000;

    TextSprite() = default;
    ~TextSprite() override = default;

    [[nodiscard]] bool SetBox(int16_t x, int16_t y, bool fixed, uint16_t width, uint16_t height);
    bool SetText(const String& text, uint32_t color, uint16_t lineHeight, int32_t marginX, int32_t marginY);
    // Stores the font and lays the text out again.
    bool SetFont(BitmapFont* font);
    [[nodiscard]] bool Render();

    // The owner assigns the font and appends tab stops directly, then renders.
    BitmapFont* font = nullptr;
    UInt16Array tabStops;

    const String& GetText() const { return m_text; }
    uint32_t GetColor() const { return m_color; }

private:
    [[nodiscard]] bool ApplyClearingRule();
    void DrawGlyph(const uint8_t* coverage, int32_t left, int32_t top, int32_t width, int32_t height);

    String m_text;
    uint16_t m_lineHeight = 15;
    uint8_t m_fixedSize = 0;
    int32_t m_marginX = 0;
    int32_t m_marginY = 0;
    uint32_t m_color = 0;
    int32_t m_nextTabStop = 0;
};
