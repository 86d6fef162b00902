#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"

class ResourceContainer;
class String;

// A skin font: one coverage map per character code with its placement
// metrics. The glyph table points into the font's own copy of the blob.
class BitmapFont : public BaseObject {
public:
    BitmapFont() = default;
    ~BitmapFont() override = default;
    BitmapFont(const BitmapFont&) = delete;
    BitmapFont& operator=(const BitmapFont&) = delete;

    // Reads the compressed font blob at `path` of the container.
    [[nodiscard]] bool Load(ResourceContainer& container, const String& path);
    // Indexes an uncompressed font blob (copied).
    [[nodiscard]] bool LoadFromMemory(const uint8_t* data, uint32_t size);

    bool IsLoaded() const { return m_lineHeight != 0; }
    uint8_t GetFirstChar() const { return m_first; }
    uint8_t GetLastChar() const { return m_last; }
    int16_t GetLineHeight() const { return m_lineHeight; }

    // Coverage bytes of a glyph, or null with kErrorCharNotInFont.
    const uint8_t* GetGlyph(uint8_t code, int16_t& leftBearing, int16_t& spacingAfter, int16_t& topOffset,
                            int32_t& width, int32_t& height);
    bool GetMetrics(int16_t& ascent, int16_t& descent) const;
    [[nodiscard]] bool MeasureText(const String& text, uint16_t lineSpacing, int32_t& width, int32_t& height);
    [[nodiscard]] bool MeasureBytes(const char* text, uint32_t length, uint16_t lineSpacing, int32_t& width,
                                    int32_t& height);

private:
    void Reset();
    [[nodiscard]] bool Index();

    uint8_t m_first = 0;
    uint8_t m_last = 0;
    MemoryBuffer m_data;
    const uint8_t* m_glyphs[256] = {};
    int16_t m_lineHeight = 0;
    int16_t m_ascent = 0;
    int16_t m_descent = 0;
};
