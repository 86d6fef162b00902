#pragma once
#include <cstdint>

// What the status-line progress sinks need of the main window.
class StatusLine {
public:
    virtual ~StatusLine() = default;
    // Shows "text percent%" with its bar at once.
    virtual void ShowProgressText(const char* text, uint8_t percent) = 0;
    // Lets paint and activation messages through, nothing else.
    virtual void PumpPaintMessages() = 0;
    // True when an Escape key press waits in the queue; all queued input is
    // then dropped so that the key does not reach the window afterwards.
    virtual bool TakeEscape() = 0;
};
