#pragma once
#include <cstdint>

#include "framework/base/String.h"

class StaticText;

// A window's status line that fades: a new text first fades the old one out
// (65 a tick), then shows itself and fades in (40 a tick). The window calls
// Step from its 30 ms timer. A text equal to the pending one changes nothing;
// the dialogs compare ignoring ASCII case, some windows exactly.
class StatusFade {
public:
    enum State : uint8_t {
        kIdle = 0,
        kFadingIn = 1,
        kFadingOut = 2
    };
    enum Match : uint8_t {
        kIgnoreCase = 0,
        kExactCase = 1
    };

    void Attach(StaticText* text) { m_text = text; }
    void SetMatch(Match match) { m_match = match; }
    // Lays every text this class puts in out anew with these margins; without
    // it the control keeps the margins it was created with.
    void SetLayout(int16_t marginX, int16_t marginY, uint16_t lineHeight);

    void SetText(const char* text);
    // Shows the text at once at full opacity and makes it the pending one.
    void ShowNow(const char* text);
    // Shows a passing text (a progress line) at once at full opacity; the
    // pending text stays and comes back by FadeBack, or by the next ticks when
    // fadeBack is set.
    void ShowPassing(const char* text, bool fadeBack);
    // Fades out whatever shows and the pending text in.
    void FadeBack() { m_state = kFadingOut; }
    // One timer tick; true when the text's look changed.
    bool Step();

    State GetState() const { return m_state; }
    const String& GetPending() const { return m_pending; }

private:
    void Show(const char* text);

    StaticText* m_text = nullptr;
    String m_pending;
    State m_state = kIdle;
    Match m_match = kIgnoreCase;
    bool m_ownLayout = false;
    int16_t m_marginX = 0;
    int16_t m_marginY = 0;
    uint16_t m_lineHeight = 0;
};
