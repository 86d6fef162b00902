/*
 * Forwards progress reports to the status line, skipping repeated percentages, and always lets the
 * operation continue.
 */
#include "curl-plugin/ui/StatusTextSink.h"

#include "curl-plugin/ui/StatusLine.h"

bool StatusTextSink::OnProgress(uint8_t percent, void* userValue)
{
    if (m_shown != 0 && percent == m_lastPercent)
        return true;
    m_shown = 1;
    m_lastPercent = percent;
    // The report's own user value takes precedence.
    StatusLine* line = LineOf(userValue != nullptr ? userValue : GetUserValue());
    if (line != nullptr)
        line->ShowProgressText(ShownText(), percent);
    return true;
}
