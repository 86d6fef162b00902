#pragma once
// The pixels of one layer as a host keeps them: the colour planes of the
// document's mode, then an optional transparency plane, 8 bits, rows
// top-down and tightly packed.
#include <cstddef>
#include <cstdint>
#include <vector>

class HostImage {
public:
    // Every plane filled with 255 (white, opaque). False for an unserved
    // mode or a size outside 1..30000.
    [[nodiscard]] bool Create(int16_t imageMode, int32_t width, int32_t height, bool withAlpha);

    // Builds the image from RGBA planes (width x height each); alpha may be
    // null for opaque input.
    [[nodiscard]] bool CreateFromRgba(int16_t imageMode, int32_t width, int32_t height, const uint8_t* red,
                                      const uint8_t* green, const uint8_t* blue, const uint8_t* alpha, bool withAlpha);

    int16_t Mode() const { return m_mode; }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    size_t PixelCount() const { return static_cast<size_t>(m_width) * static_cast<size_t>(m_height); }
    int ColorPlanes() const { return m_colorPlanes; }
    int PlaneCount() const { return static_cast<int>(m_planes.size()); }
    bool HasAlpha() const { return PlaneCount() > m_colorPlanes; }
    bool IsEmpty() const { return m_planes.empty(); }

    uint8_t* Plane(int index) { return m_planes[static_cast<size_t>(index)].data(); }
    const uint8_t* Plane(int index) const { return m_planes[static_cast<size_t>(index)].data(); }
    uint8_t* Alpha() { return HasAlpha() ? Plane(m_colorPlanes) : nullptr; }
    const uint8_t* Alpha() const { return HasAlpha() ? Plane(m_colorPlanes) : nullptr; }

    uint8_t Pixel(int plane, int32_t x, int32_t y) const;

    // Composites the image over a solid colour (in the mode's bytes) and
    // drops the transparency plane.
    void Flatten(const uint8_t modeColor[4]);
    void AddAlpha(uint8_t value);

    // The image as RGBA planes (CMYK and grey converted), for writing out.
    void ToRgba(std::vector<uint8_t>& red, std::vector<uint8_t>& green, std::vector<uint8_t>& blue,
                std::vector<uint8_t>& alpha) const;

private:
    int16_t m_mode = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int m_colorPlanes = 0;
    std::vector<std::vector<uint8_t>> m_planes;
};
