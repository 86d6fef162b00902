#pragma once
// Handles, flags and colours as the journal writes them: hexadecimal after "0x".
#include <cstdint>
#include <cstdio>
#include <string>

namespace qxsys {

inline std::string HexText(uintptr_t value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace qxsys
