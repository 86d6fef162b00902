#pragma once
#include <cstdint>

#include "framework/base/ProgressSink.h"
#include "framework/base/String.h"

class StatusLine;

// A progress sink that shows its reports on the main window's status line
// (the user value, a StatusLine) with a text; long operations change the
// text between their stages. A report repeating the last percentage shown
// costs nothing, except the first after the sink was made.
class StatusTextSink : public ProgressSink {
public:
    void SetText(const char* text) { m_text = text; }
    const String& GetText() const { return m_text; }

    bool OnProgress(uint8_t percent, void* userValue) override;

protected:
    // The text shown with the percentage.
    virtual const char* ShownText() const { return m_text.CStr(); }
    static StatusLine* LineOf(void* userValue) { return static_cast<StatusLine*>(userValue); }

    String m_text;
    uint8_t m_shown = 0;
};
