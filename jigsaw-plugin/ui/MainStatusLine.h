#pragma once
#include <cstdint>

#include "framework/controls/StatusFade.h"
#include "framework/windows/StatusLine.h"
#include "framework/windows/WorkPump.h"

class SkinWindow;
class StaticText;

// The main window's status line: its hints and texts fade (StatusFade, a
// step on every tick of the window's status timer), and long work shows
// its progress in it at once, a bar of the percentage under the text. The
// work's loop lets the window paint and notes an Escape meanwhile.
class MainStatusLine : public StatusLine {
public:
    explicit MainStatusLine(SkinWindow& window) : m_window(window) {}

    // The text control the line shows in; none until the window is built.
    void Attach(StaticText* text);

    void ShowProgressText(const char* text, uint8_t percent) override;
    void PumpPaintMessages() override { m_pump.Pump(m_window); }
    bool TakeEscape() override { return m_pump.TakeEscape(); }

    StatusFade& Fade() { return m_fade; }
    const StatusFade& Fade() const { return m_fade; }

private:
    SkinWindow& m_window;
    StaticText* m_text = nullptr;
    StatusFade m_fade;
    WorkPump m_pump;
};
