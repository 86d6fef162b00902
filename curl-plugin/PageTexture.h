#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"

// One side of the sheet (or the rendered output): n planes of width x height
// bytes in one zero-filled block, rows tightly packed; the colour planes in
// the document's mode, then the alpha plane (255 opaque).
class PageTexture : public BaseObject {
public:
    static constexpr uint8_t kMaxPlanes = 5;

    // Fails with error 1 for a size or plane count out of range and 17 when
    // the block is too large or cannot be had.
    [[nodiscard]] bool Allocate(int32_t width, int32_t height, uint8_t planeCount);
    void Free();

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    uint8_t GetPlaneCount() const { return m_planeCount; }
    uint8_t GetAlphaIndex() const { return static_cast<uint8_t>(m_planeCount - 1); }
    uint64_t GetPlaneSize() const { return static_cast<uint64_t>(m_width) * static_cast<uint64_t>(m_height); }
    // Null for an index past the last plane.
    uint8_t* GetPlane(uint8_t index) const;
    // All plane pointers, null past the last plane.
    void GetPlanes(uint8_t* planes[kMaxPlanes]) const;

    void FillPlane(uint8_t index, uint8_t value);
    // Plane i takes values[i].
    void Fill(const uint8_t* values);
    void FlipHorizontal();
    // Swaps rows through a one-row buffer; false when it cannot be had.
    [[nodiscard]] bool FlipVertical();
    // Same size and plane count required.
    [[nodiscard]] bool CopyFrom(const PageTexture& source);

    // The paper show-through: each colour byte keeps a percent of itself and
    // takes 100 - a percent of the other side's byte at the same place.
    static void MixShowThrough(PageTexture& front, PageTexture& back, int a);
    // The front's alpha becomes min(front, back), scaled by opacity below 100.
    static void CombineAlpha(PageTexture& front, const PageTexture& back, uint8_t opacity);
    // n x w x h bytes, or 0 when that does not fit one block.
    static uint64_t BlockSize(int32_t width, int32_t height, uint8_t planeCount);

private:
    MemoryBuffer m_block;
    int32_t m_width = 0;
    int32_t m_height = 0;
    uint8_t m_planeCount = 0;
};
