#pragma once
// Where the lines of a page of text start, for showing it from a chosen
// line. A line ends at each line feed, as the text sprite draws it (a CR
// before it is part of the line and draws nothing), so a blank line counts.
#include <cstdint>
#include <vector>

class TextLineTable {
public:
    static constexpr uint32_t kMaxLines = 1000;

    // Line starts of the text, at most kMaxLines: the rest of a longer text
    // stays in the last line.
    void Split(const char* text, uint32_t length);
    uint32_t GetLineCount() const { return uint32_t(m_starts.size()); }
    // The offset of a line's first character; 0 beyond the table.
    uint32_t GetLineStart(uint32_t line) const { return line < m_starts.size() ? m_starts[line] : 0; }

private:
    std::vector<uint32_t> m_starts;
};
