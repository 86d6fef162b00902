#pragma once
#include <cstdint>

#include "framework/imaging/PlanarImage.h"

// What one sprite contributes to one back-buffer row: pointers straight into
// the sprite's planes at the first covered pixel, and the covered columns as
// offsets from the start of the row segment being composed (end exclusive).
struct RowSpan {
    uint8_t empty = 1;
    const uint8_t* red = nullptr;
    const uint8_t* green = nullptr;
    const uint8_t* blue = nullptr;
    const uint8_t* alpha = nullptr;  // null for an RGB sprite
    int16_t start = 0;
    int16_t end = 0;
    uint8_t opacity = 255;
};

// Optional clip rectangle of a sprite; owners set it directly. The
// rectangle counts only while `on` is set.
struct SpriteClip : PixelRect {
    uint8_t on = 0;
};

// An image placed in a window's back-buffer with an opacity and a visible flag.
// The compositor draws sprites in the order they were added to it.
class Sprite : public PlanarImage {
public:
    Sprite() = default;
    ~Sprite() override = default;

    [[nodiscard]] bool Create(int16_t x, int16_t y, uint16_t width, uint16_t height, PixelFormat format);
    [[nodiscard]] bool CreateRect(int32_t left, int32_t top, int32_t right, int32_t bottom, PixelFormat format);

    // Places the sprite and makes its image a copy of `source` in `format`
    // (0: the source's own); an RGB source gets an opaque alpha plane.
    [[nodiscard]] bool SetPositionAndImage(int16_t x, int16_t y, const PlanarImage* source, uint8_t format);

    void SetPosition(int16_t x, int16_t y)
    {
        m_x = x;
        m_y = y;
    }
    [[nodiscard]] bool GetPosition(int16_t& x, int16_t& y) const
    {
        x = m_x;
        y = m_y;
        return true;
    }
    int16_t GetX() const { return m_x; }
    int16_t GetY() const { return m_y; }
    PixelRect GetRect() const;

    void SetOpacity(uint8_t opacity) { m_opacity = opacity; }
    uint8_t GetOpacity() const { return m_opacity; }
    void SetVisible(bool visible) { m_visible = visible ? 1 : 0; }
    bool IsVisible() const { return m_visible != 0; }

    // What this sprite adds to back-buffer row `row` between x and x + length.
    RowSpan GetRowSpan(int32_t x, int32_t row, int32_t length) const;

    SpriteClip clip;

private:
    int16_t m_x = 0;
    int16_t m_y = 0;
    uint8_t m_opacity = 255;
    uint8_t m_visible = 1;
};
