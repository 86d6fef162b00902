#pragma once
#include "framework/controls/ControlRects.h"
#include "framework/windows/SkinWindow.h"

// Recomposes a rectangle of the owner's back-buffer and copies it to the
// screen; an empty rectangle repaints nothing.
inline void RepaintRect(SkinWindow* owner, const ControlRect& r)
{
    if (!owner || r.IsEmpty())
        return;
    owner->ComposeRect(r.left, r.top, r.right, r.bottom);
    owner->PaintRect(r.left, r.top, r.right, r.bottom);
}
