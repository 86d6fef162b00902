/*
 * Builds PostScript text in one growing buffer. The number methods format into characters and pass
 * them to Append, which gets its space from MakeRoom. Once a step fails, MakeRoom refuses further
 * text, so a caller can append a whole file and test IsGood once at the end.
 */
#include "jigsaw-plugin/files/PostScriptText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

void PostScriptText::Clear()
{
    ClearError();
    m_length = 0;
    m_failed = false;
}

bool PostScriptText::MakeRoom(uint64_t more)
{
    if (m_failed) {
        return false;
    }
    // The sum is taken in 64 bits so that it cannot wrap before the limit is tested.
    const uint64_t needed = uint64_t(m_length) + more;
    const uint64_t capacity = m_storage.GetSize();
    if (needed <= capacity) {
        return true;
    }
    // Capacity doubles, but grows by at least 100000: 0 becomes 100000, then 200000, then 400000.
    // The cap can leave it below what is needed, which the next test catches.
    const uint64_t grown = std::min<uint64_t>(
        std::max<uint64_t>(needed, capacity + std::max<uint64_t>(capacity, kMinimumGrowth)), kMaxLength);
    if (needed > kMaxLength || !m_storage.Resize(uint32_t(grown))) {
        SetError(kErrorOutOfMemory);
        m_failed = true;
        return false;
    }
    return true;
}

void PostScriptText::Append(const char* text, uint32_t length)
{
    if (length == 0 || !MakeRoom(length)) {
        return;
    }
    std::memcpy(m_storage.GetData() + m_length, text, length);
    m_length += length;
}

void PostScriptText::Append(const char* text)
{
    Append(text, uint32_t(std::strlen(text)));
}

void PostScriptText::AppendNumber(double value)
{
    if (!std::isfinite(value)) {
        SetError(kErrorBadArgument);
        m_failed = true;
        return;
    }
    // The fixed form of a double has at most 309 integer digits.
    char digits[320];
    // std::to_chars ignores the locale and adds no terminating zero, so the length comes from the
    // returned pointer; 0.5 becomes "0.500000". Sign, 309 digits, point and six decimals need 317
    // characters at most.
    const std::to_chars_result written =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
    if (written.ec != std::errc()) {
        SetError(kErrorBadArgument);
        m_failed = true;
        return;
    }
    Append(digits, uint32_t(written.ptr - digits));
}

void PostScriptText::AppendNumbers(const double* values, uint32_t count, const char* suffix)
{
    for (uint32_t i = 0; i < count; ++i) {
        if (i > 0) {
            Append(" ", 1);
        }
        AppendNumber(values[i]);
    }
    // The suffix is written even when count is 0.
    Append(suffix);
}
