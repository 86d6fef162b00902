#include "framework/windows/ClickCounter.h"

#include <cstdlib>

ClickKind ClickCounter::Press(int32_t x, int32_t y, uint32_t now)
{
    // Unsigned difference: correct across the wrap of the millisecond clock.
    const bool repeat = m_hasLast && now - m_lastTime < m_doubleClickTime && std::abs(x - m_lastX) <= m_toleranceX &&
                        std::abs(y - m_lastY) <= m_toleranceY;
    ClickKind kind = kSingleClick;
    if (!repeat) {
        m_secondClick = 0;
    } else if (!m_secondClick) {
        kind = kDoubleClick;
        m_secondClick = 1;
    } else {
        kind = kTripleClick;
        m_secondClick = 0;
    }
    // After a triple click the next press starts over, also on a clock that
    // is itself still near 0.
    m_hasLast = kind != kTripleClick;
    m_lastTime = kind == kTripleClick ? 0 : now;
    m_lastX = x;
    m_lastY = y;
    return kind;
}
