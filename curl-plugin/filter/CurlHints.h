#pragma once
#include <cstdint>

// The status-line hints of the main window: the text for what the pointer is
// over (a control by name and type, or a zone), "Ready..." for anything else.
// Names compare without regard to ASCII case; the table is read by the
// framework's HintMatcher.
class CurlHints {
public:
    static const char* Find(const char* controlName, const char* windowName, uint8_t controlType);
    // Every text the main window's table holds, in table order.
    static uint32_t GetCount();
    static const char* GetTextAt(uint32_t index);
    // "text percent%\t->" and a bar of percent '|' separated by spaces; size
    // holds the terminator. The line is cut to fit.
    static void FormatProgressLine(const char* text, uint8_t percent, char* line, uint32_t size);
};
