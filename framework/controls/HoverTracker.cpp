/*
 * Decides whether a control should look hovered, from a mouse move or a timer tick, and leaves the
 * drawing to the control. Follow starts the timer on a hit, and Tick lets it run until CursorOver
 * fails.
 */
#include "framework/controls/HoverTracker.h"

#include "framework/base/Arith.h"
#include "framework/windows/SkinWindow.h"

bool HoverTracker::Tick(SkinControl& control)
{
    if (CursorOver(control))
        return true;
    Stop(control);
    return false;
}

bool HoverTracker::CursorPosition(const SkinControl& control, int16_t& x, int16_t& y)
{
    int32_t cx = 0;
    int32_t cy = 0;
    if (!control.GetCursorPosition(cx, cy)) {
        x = int16_t(kUnsetCoord);
        y = int16_t(kUnsetCoord);
        return false;
    }
    x = Wrap16(cx);
    y = Wrap16(cy);
    return true;
}

bool HoverTracker::CursorOver(SkinControl& control)
{
    SkinWindow* owner = control.GetOwner();
    int32_t x = 0;
    int32_t y = 0;
    if (!owner || !control.GetCursorPosition(x, y))
        return false;
    RECT frame{};
    if (!owner->GetScreenRect(frame))
        return false;
    // The hit test takes window coordinates, but this lookup needs screen ones: x 15 in a window
    // whose left edge is at 200 asks about 215. Another window covering that point ends the hover.
    if (SkinWindow::GetWindowAtPoint(x + frame.left, y + frame.top) != owner->GetHwnd())
        return false;
    return control.HitTest(Wrap16(x), Wrap16(y));
}

bool HoverTracker::Follow(SkinControl& control, int16_t x, int16_t y)
{
    if (control.HitTest(x, y)) {
        Start(control);
        return true;
    }
    Stop(control);
    return false;
}

void HoverTracker::ReplayCursor(SkinControl& control)
{
    int16_t x = 0;
    int16_t y = 0;
    // A failed lookup still sends the move, with kUnsetCoord in both coordinates.
    CursorPosition(control, x, y);
    control.OnMouseMove(x, y, 0);
}

bool HoverTracker::FollowEnabled(SkinControl& control, bool enabled)
{
    if (enabled) {
        ReplayCursor(control);
        return true;
    }
    Stop(control);
    return false;
}
