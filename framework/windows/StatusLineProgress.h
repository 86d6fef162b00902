#pragma once
#include <cstdint>

#include "framework/base/ProgressSink.h"
#include "framework/base/String.h"

class StatusLine;

// A progress sink that shows its reports on a window's status line (the
// user value, a StatusLine) with a text; long operations may change the
// text between their stages. A report that repeats the last percentage
// shown costs nothing, except the first after the sink was made.
//
// Options: kPumpOnReport keeps the window painted while the work blocks its
// loop (every report, shown or not, pumps); kEscapeCancels makes every
// cancel poll ask the line for a new Escape. Without kEscapeCancels the sink
// is never cancelled, whatever Cancel was called.
class StatusLineProgress : public ProgressSink {
public:
    enum Option : uint8_t {
        kShowOnly = 0,
        kPumpOnReport = 1,
        kEscapeCancels = 2,
        kAbortable = kPumpOnReport | kEscapeCancels,
    };

    explicit StatusLineProgress(uint8_t options = kShowOnly, const char* text = "");

    void SetLine(StatusLine* line);
    void SetText(const char* text) { m_text = text; }
    const String& GetText() const { return m_text; }
    uint8_t GetOptions() const { return m_options; }

    bool OnProgress(uint8_t percent, void* userValue) override;
    bool IsCancelled() override;

private:
    static StatusLine* LineOf(void* userValue) { return static_cast<StatusLine*>(userValue); }

    String m_text;
    uint8_t m_options;
    uint8_t m_shown = 0;
};
