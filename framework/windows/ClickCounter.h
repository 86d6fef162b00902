#pragma once
#include <cstdint>

enum ClickKind : uint8_t {
    kSingleClick = 1,
    kDoubleClick = 2,
    kTripleClick = 3,
};

// Counts presses into single, double and triple clicks: a press repeats the
// previous one when it comes within the double-click time and within the
// tolerances of its position. A fourth quick press is a single one again.
class ClickCounter {
public:
    void SetDoubleClickTime(uint32_t milliseconds) { m_doubleClickTime = milliseconds; }
    uint32_t GetDoubleClickTime() const { return m_doubleClickTime; }
    ClickKind Press(int32_t x, int32_t y, uint32_t now);

private:
    uint32_t m_doubleClickTime = 500;
    int32_t m_lastX = -32000;
    int32_t m_lastY = -32000;
    int32_t m_toleranceX = 4;
    int32_t m_toleranceY = 4;
    uint32_t m_lastTime = 0;
    uint8_t m_secondClick = 0;
    bool m_hasLast = false;
};
