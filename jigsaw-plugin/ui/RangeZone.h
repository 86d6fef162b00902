#pragma once
#include <cstdint>

#include "framework/imaging/Sprite.h"
#include "framework/windows/SkinControl.h"

class SkinWindow;

// The red band beside a parameter's start and end sliders that marks the
// span between the two values in Auto Adjustments mode: a sprite over the
// skin rectangle whose alpha is 80 over the band and 0 elsewhere.
class RangeZone {
public:
    static constexpr uint8_t kBandAlpha = 0x50;

    // The sprite over the rectangle of that name, red and clear, added to
    // the window. False when the rectangle or the sprite cannot be had.
    bool Create(SkinWindow& window, const char* rectName);

    // The band between two slider values on a scale of 0..range.
    void Draw(int32_t a, int32_t b, int32_t range);
    // The band between two values on the split scale of the bevel's depth:
    // 0..100 over the left half, 100..999 over the right half.
    void DrawSplit(int32_t a, int32_t b);
    void SetVisible(bool visible);
    bool IsVisible() const { return m_sprite.IsVisible(); }

    // The zone's column of a value on either scale.
    int32_t Column(int32_t value, int32_t range) const;
    int32_t SplitColumn(int32_t value) const;
    const Sprite& GetSprite() const { return m_sprite; }
    const ControlRect& GetRect() const { return m_rect; }

private:
    void Fill(int32_t from, int32_t to);
    void Refresh();

    SkinWindow* m_window = nullptr;
    ControlRect m_rect;
    Sprite m_sprite;
};
