#pragma once
#include <cstdint>

#include "framework/base/PixelRect.h"
#include "framework/imaging/Sprite.h"

class SkinWindow;

// An RGBA sprite of a window at a rectangle of the skin, drawn by the
// window's compositor from where it lies: it must not move once added.
struct SkinSprite {
    PixelRect rect;
    Sprite sprite;
    int32_t index = -1;

    // The skin's rectangle of that name; false when the skin lacks it or the
    // sprite cannot be made or added.
    [[nodiscard]] bool Create(SkinWindow& window, const char* rectName);
    [[nodiscard]] bool CreateAt(SkinWindow& window, const PixelRect& at);
    // Composes and paints the sprite at once.
    void Show(SkinWindow& window);
};
