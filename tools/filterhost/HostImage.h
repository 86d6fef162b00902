#pragma once
// The pixels of one layer as a host keeps them: the colour planes of the
// document's mode, then an optional transparency plane, 8 bits, rows
// top-down and tightly packed.
//
// Copies share their planes, so the layer, the copy served to a plug-in and
// the copies shown through other interfaces cost one picture. An image gets a
// plane of its own when it writes to it: Plane() and Alpha() of a non-const
// image, and the changing calls below. A pointer from them stays the image's
// own until the image is copied again; read through a const image to share.
// Nothing here throws: a plane that cannot be had is a null pointer or false,
// and copies, which only share planes, always succeed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class HostImage {
public:
    // The longest side of a layer.
    static constexpr int32_t kMaxSide = 30000;

    // Every plane filled with 255 (white, opaque). False for an unserved
    // mode, a size outside 1..30000 or no memory.
    [[nodiscard]] bool Create(int16_t imageMode, int32_t width, int32_t height, bool withAlpha);
    // As Create with the planes' bytes unset, for a caller that writes them all.
    [[nodiscard]] bool CreateUnset(int16_t imageMode, int32_t width, int32_t height, bool withAlpha);

    // Builds the image from RGBA planes (width x height each); alpha may be
    // null for opaque input.
    [[nodiscard]] bool CreateFromRgba(int16_t imageMode, int32_t width, int32_t height, const uint8_t* red,
                                      const uint8_t* green, const uint8_t* blue, const uint8_t* alpha, bool withAlpha);

    int16_t Mode() const { return m_mode; }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    size_t PixelCount() const { return static_cast<size_t>(m_width) * static_cast<size_t>(m_height); }
    int ColorPlanes() const { return m_colorPlanes; }
    int PlaneCount() const { return m_planeCount; }
    bool HasAlpha() const { return PlaneCount() > m_colorPlanes; }
    bool IsEmpty() const { return m_planeCount == 0; }

    // Null when the plane is shared and no memory is left for a copy.
    uint8_t* Plane(int index);
    // Plane() for a caller that writes every byte of it: a shared plane is
    // replaced by an unset one of its own instead of a copy.
    uint8_t* PlaneToOverwrite(int index);
    const uint8_t* Plane(int index) const { return m_planes[static_cast<size_t>(index)].get(); }
    uint8_t* Alpha() { return HasAlpha() ? Plane(m_colorPlanes) : nullptr; }
    const uint8_t* Alpha() const { return HasAlpha() ? Plane(m_colorPlanes) : nullptr; }
    // Whether two images hold the same plane (for checks of the sharing).
    bool SharesPlane(int index, const HostImage& other, int otherIndex) const;

    uint8_t Pixel(int plane, int32_t x, int32_t y) const;

    // Composites the image over a solid colour (in the mode's bytes) and
    // drops the transparency plane. False without memory, the image unchanged.
    [[nodiscard]] bool Flatten(const uint8_t modeColor[4]);
    // False without memory, the image unchanged.
    [[nodiscard]] bool AddAlpha(uint8_t value);

    // The image as RGBA planes (CMYK and grey converted), for writing out;
    // false without memory.
    [[nodiscard]] bool ToRgba(std::vector<uint8_t>& red, std::vector<uint8_t>& green, std::vector<uint8_t>& blue,
                              std::vector<uint8_t>& alpha) const;

private:
    using PlaneBytes = std::shared_ptr<uint8_t[]>;
    // CMYK and transparency.
    static constexpr int kMaxPlanes = 5;

    // A plane of these malloc'd bytes; null for null bytes or without memory.
    static PlaneBytes Shared(uint8_t* bytes);
    // width x height bytes, unset; null without memory.
    PlaneBytes NewPlane() const;
    PlaneBytes FilledPlane(uint8_t value) const;
    // The plane, made the image's own when another image shares it: a copy,
    // or unset when the caller writes every byte.
    uint8_t* OwnPlane(int index, bool keepPixels);
    [[nodiscard]] bool Shape(int16_t imageMode, int32_t width, int32_t height);
    void DropPlanes();

    int16_t m_mode = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int m_colorPlanes = 0;
    int m_planeCount = 0;
    std::array<PlaneBytes, kMaxPlanes> m_planes;
};
