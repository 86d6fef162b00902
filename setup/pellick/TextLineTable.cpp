/*
 * Builds the table of line starts, which has one line even for empty or null text.
 */
#include "setup/pellick/TextLineTable.h"

void TextLineTable::Split(const char* text, uint32_t length)
{
    m_starts.assign(1, 0);
    for (uint32_t i = 0; text && i < length && m_starts.size() < kMaxLines; ++i) {
        if (text[i] == '\n')
            m_starts.push_back(i + 1);
    }
}
