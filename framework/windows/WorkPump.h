#pragma once

class SkinWindow;

// The message pump of a window whose long work blocks its loop: paint
// messages go through, and an Escape waiting in the queue, which the pump
// would drop with the other keys, is noted first so that the next cancel poll
// still sees it.
class WorkPump {
public:
    void Pump(SkinWindow& window);
    // True when an Escape waits or was noted; the Escape is used up.
    [[nodiscard]] bool TakeEscape();
    // Forgets a noted Escape (one from before the work began).
    void ForgetEscape() { m_escapeSeen = false; }

private:
    bool m_escapeSeen = false;
};
