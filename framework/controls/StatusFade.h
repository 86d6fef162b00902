#pragma once
#include <cstdint>

#include "framework/base/String.h"

class StaticText;

// A dialog's status line that fades: a new text first fades the old one out
// (65 a tick), then shows itself and fades in (40 a tick). The window calls
// Step from its 30 ms timer. A text equal to the pending one, ignoring ASCII
// case, changes nothing.
class StatusFade {
public:
    enum State : uint8_t { kIdle = 0, kFadingIn = 1, kFadingOut = 2 };

    void Attach(StaticText* text) { m_text = text; }
    void SetText(const char* text);
    // Shows the text at once at full opacity (progress of a long write).
    void ShowNow(const char* text);
    // One timer tick; true when the text's look changed.
    bool Step();

    State GetState() const { return m_state; }
    const String& GetPending() const { return m_pending; }

private:
    StaticText* m_text = nullptr;
    String m_pending;
    State m_state = kIdle;
};
