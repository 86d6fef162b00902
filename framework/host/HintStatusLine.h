#pragma once
#include <cstdint>

#include "framework/base/String.h"
#include "framework/controls/StatusFade.h"

class SkinControl;
class SkinWindow;
class StaticText;

// A plug-in window's status line of hints: the hint for what the pointer is
// over, asked of the plug-in's application under the window's hint key,
// fades the old text out and itself in (StatusFade) on a 30 ms timer of the
// window. Without a hint key it asks nothing.
class HintStatusLine {
public:
    static constexpr uint32_t kPeriod = 30;
    // The control type a zone's hint (an element that is no control) is asked under.
    static constexpr uint8_t kZoneType = 0xFF;

    HintStatusLine(const char* hintKey, uint16_t timerId) : m_hintKey(hintKey), m_timerId(timerId) {}

    // The text control the line shows in.
    void Attach(StaticText* text) { m_fade.Attach(text); }
    // Starts the window's timer (once the window is up) and stops it again.
    void Start(SkinWindow& window);
    void Stop(SkinWindow& window);
    // One step of the fade when the timer is the line's: true then.
    bool OnTimer(uint16_t id);

    // The hint for a control (null: nothing under the pointer) in a mode.
    void ShowControlHint(const SkinControl* control, uint8_t mode);
    // The hint asked by the control's enabled state; nothing under the
    // pointer counts as enabled.
    void ShowEnabledHint(const SkinControl* control);
    // The hint for an element of the window that is no control (a zone).
    void ShowHint(const char* element, uint8_t mode, uint8_t type);
    // A text of the window's own; null changes nothing.
    void SetText(const char* text);

    StatusFade& Fade() { return m_fade; }
    const StatusFade& Fade() const { return m_fade; }
    const String& GetPending() const { return m_fade.GetPending(); }

private:
    const char* m_hintKey;
    uint16_t m_timerId;
    StatusFade m_fade;
};
