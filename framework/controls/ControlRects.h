#pragma once
#include <algorithm>
#include <cstdint>

#include "framework/imaging/Sprite.h"
#include "framework/windows/SkinControl.h"

// Rectangle arithmetic the controls share; an empty rectangle is the unset
// one (-32000 in all four).
namespace ControlRects {

// Widens `area` to include `rect`; an unset area takes `rect` as it is.
inline void Widen(ControlRect& area, const ControlRect& rect)
{
    if (area.IsUnset()) {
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
    if (area.IsEmpty())
        area = ControlRect{};
}

inline ControlRect FromSprite(const Sprite& sprite)
{
    return sprite.GetRect();
}

}  // namespace ControlRects
