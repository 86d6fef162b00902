/*
 * Finds the status line through the sink's user value, to paint it and to take its Escape; without
 * a line both steps are skipped.
 */
#include "curl-plugin/ui/AbortableStatusProgress.h"

#include "curl-plugin/ui/StatusLine.h"

bool AbortableStatusProgress::OnProgress(uint8_t percent, void* userValue)
{
    StatusTextSink::OnProgress(percent, userValue);
    StatusLine* line = LineOf(GetUserValue());
    if (line != nullptr)
        line->PumpPaintMessages();
    return true;
}

bool AbortableStatusProgress::IsCancelled()
{
    // Comes before the Escape check, so that a cancel set below survives for the base to report.
    ResetCancel();
    StatusLine* line = LineOf(GetUserValue());
    if (line != nullptr && line->TakeEscape())
        Cancel();
    return ProgressSink::IsCancelled();
}
