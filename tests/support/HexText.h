#pragma once
// Bytes as lower-case hexadecimal text, as tests print digests and blocks.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

inline std::string HexText(const uint8_t* bytes, size_t count)
{
    std::string text;
    char two[3];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        text += two;
    }
    return text;
}
