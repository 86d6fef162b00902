/*
 * Passes progress reports on to a StatusLine and turns its Escape into the base sink's cancel
 * state.
 */
#include "framework/windows/StatusLineProgress.h"

#include "framework/windows/StatusLine.h"

StatusLineProgress::StatusLineProgress(uint8_t options, const char* text) : m_text(text), m_options(options) {}

void StatusLineProgress::SetLine(StatusLine* line)
{
    SetUserValue(line);
}

bool StatusLineProgress::OnProgress(uint8_t percent, void* userValue)
{
    // The line given with the report wins over the stored one; with neither, the percentage is
    // still recorded.
    StatusLine* line = LineOf(userValue != nullptr ? userValue : GetUserValue());
    if (m_shown == 0 || percent != m_lastPercent) {
        m_shown = 1;
        m_lastPercent = percent;
        if (line != nullptr)
            line->ShowProgressText(m_text.CStr(), percent);
    }
    if ((m_options & kPumpOnReport) != 0 && line != nullptr)
        line->PumpPaintMessages();
    return true;
}

bool StatusLineProgress::IsCancelled()
{
    if ((m_options & kEscapeCancels) == 0)
        return false;
    // Drops the previous answer, so a poll reports only an Escape taken during that same poll.
    ResetCancel();
    StatusLine* line = LineOf(GetUserValue());
    if (line != nullptr && line->TakeEscape())
        Cancel();
    return ProgressSink::IsCancelled();
}
