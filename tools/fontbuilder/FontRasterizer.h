#pragma once
#include <cstdint>
#include <string>

#include "framework/base/MemoryBuffer.h"

// Renders a TrueType font into a QXF2 font blob: one anti-aliased coverage
// map per character code, the codes being Windows-1252 bytes.
class FontRasterizer {
public:
    FontRasterizer();
    ~FontRasterizer();
    FontRasterizer(const FontRasterizer&) = delete;
    FontRasterizer& operator=(const FontRasterizer&) = delete;

    [[nodiscard]] bool Open(const std::string& fontFile);
    // Builds the uncompressed blob for codes first..last at the pixel size.
    [[nodiscard]] bool Render(uint32_t pixelSize, uint8_t first, uint8_t last, MemoryBuffer& out);
    const std::string& GetLastError() const { return m_error; }

    // The Unicode character of a Windows-1252 byte, 0 for the five unused bytes.
    static uint32_t Cp1252ToUnicode(uint8_t code);

private:
    void* m_library = nullptr;
    void* m_face = nullptr;
    std::string m_error;
};
