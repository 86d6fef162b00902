#pragma once
#include <cstdint>

#include "framework/controls/TimerSwitch.h"
#include "framework/windows/SkinControl.h"

// The hover check of a control that highlights under the mouse: the window
// does not say when the mouse leaves, so a 50 ms timer asks whether the
// cursor is still over the control (and the owner window still on top there).
class HoverTracker {
public:
    static constexpr uint32_t kPeriod = 50;

    HoverTracker() : m_timer(kTimerHoverCheck) {}

    void Start(SkinControl& control) { m_timer.Start(control, kPeriod); }
    void Stop(SkinControl& control) { m_timer.Stop(control); }
    bool IsRunning() const { return m_timer.IsRunning(); }
    // Starts the check when the point is over the control (true); otherwise
    // stops it (false), and the caller shows its un-hovered state.
    [[nodiscard]] bool Follow(SkinControl& control, int16_t x, int16_t y);

    // One tick: true while the mouse is still over the control; otherwise
    // the timer is stopped and the caller shows its un-hovered state.
    [[nodiscard]] bool Tick(SkinControl& control);

    // The cursor in window coordinates, or false without a window.
    static bool CursorPosition(const SkinControl& control, int16_t& x, int16_t& y);
    // Whether the cursor is over the control and the owner window is the
    // window under it.
    [[nodiscard]] static bool CursorOver(SkinControl& control);
    // Hands the control a mouse move at the cursor without modifier keys, so
    // that it shows the state the cursor calls for.
    static void ReplayCursor(SkinControl& control);
    // After the control was enabled or disabled: enabled, it shows the state
    // the cursor calls for (true); disabled, the check stops and the caller
    // shows its disabled look (false).
    [[nodiscard]] bool FollowEnabled(SkinControl& control, bool enabled);

private:
    TimerSwitch m_timer;
};
