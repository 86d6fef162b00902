#pragma once
#include <algorithm>
#include <cstdint>

#include "framework/imaging/Sprite.h"
#include "framework/windows/SkinControl.h"

// Rectangle arithmetic the controls share; an empty rectangle is the unset
// one (-32000 in all four).
namespace ControlRects {

inline bool IsEmpty(const ControlRect& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

inline bool IsUnset(const ControlRect& r)
{
    return r.left == kUnsetCoord && r.top == kUnsetCoord && r.right == kUnsetCoord && r.bottom == kUnsetCoord;
}

// Widens `area` to include `rect`; an unset area takes `rect` as it is.
inline void Widen(ControlRect& area, const ControlRect& rect)
{
    if (IsUnset(area)) {
        area = rect;
        return;
    }
    area.left = std::min(area.left, rect.left);
    area.top = std::min(area.top, rect.top);
    area.right = std::max(area.right, rect.right);
    area.bottom = std::max(area.bottom, rect.bottom);
}

// An empty union becomes the unset rectangle.
inline void Normalize(ControlRect& area)
{
    if (IsEmpty(area))
        area = ControlRect{};
}

inline ControlRect FromSprite(const Sprite& sprite)
{
    const SpriteRect r = sprite.GetRect();
    return ControlRect{r.left, r.top, r.right, r.bottom};
}

inline bool Inside(const ControlRect& r, int32_t x, int32_t y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace ControlRects
