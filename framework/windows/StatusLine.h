#pragma once
#include <cstdint>

// What a status-line progress sink needs of the window that shows it: the
// main window's status line, or another place a window shows progress in
// (a progress bar) with its own way of letting the user stop the work.
class StatusLine {
public:
    virtual ~StatusLine() = default;
    // Shows the text and the percentage at once.
    virtual void ShowProgressText(const char* text, uint8_t percent) = 0;
    // Lets through what the window needs while work blocks its loop (paint
    // and activation messages), nothing else.
    virtual void PumpPaintMessages() = 0;
    // True when the user asked to stop (an Escape key press waiting in the
    // queue); the asking input is then dropped so that it does not reach
    // the window afterwards.
    [[nodiscard]] virtual bool TakeEscape() = 0;
};
