#pragma once
#include <cstdint>
#include <initializer_list>

#include "framework/base/MemoryBuffer.h"
#include "framework/base/String.h"
#include "framework/imaging/Sprite.h"
#include "framework/windows/SkinControl.h"

// One skin image of a control: where it lies in the window and its decoded
// planes (R, G, B, A for pictures, one plane for masks).
class SkinImageSlot {
public:
    SkinImageSlot() = default;
    SkinImageSlot(const SkinImageSlot&) = delete;
    SkinImageSlot& operator=(const SkinImageSlot&) = delete;

    // The first present image of `order`, else `fallback`.
    static const SkinImageSlot* First(std::initializer_list<const SkinImageSlot*> order, const SkinImageSlot* fallback)
    {
        for (const SkinImageSlot* slot : order)
            if (slot && slot->IsPresent())
                return slot;
        return fallback;
    }

    // Loads "Normal" and "Disabled" below path into the two slots; the
    // union of their rectangles (the unset rectangle when empty).
    static ControlRect LoadNormalAndDisabled(SkinControl& control, const String& path, SkinImageSlot& normal,
                                             SkinImageSlot& disabled);

    // Loads path + suffix; false (slot empty) when the image is missing.
    [[nodiscard]] bool Load(SkinControl& control, const String& path, const char* suffix, uint32_t planes = 4);
    bool IsPresent() const { return m_planes != nullptr; }
    const ControlRect& GetRect() const { return m_rect; }
    const uint8_t* GetPlanes() const { return m_planes; }
    // The slot's own decoded copy, for drawing on.
    uint8_t* GetPlanes() { return m_planes ? m_buffer.GetData() + (m_planes - m_buffer.GetData()) : nullptr; }
    int32_t GetWidth() const { return m_rect.right - m_rect.left; }
    int32_t GetHeight() const { return m_rect.bottom - m_rect.top; }
    // One plane of the image; null when absent or out of range.
    const uint8_t* GetPlane(uint32_t plane) const;

    bool Contains(int32_t x, int32_t y) const;
    // A hit mask's verdict: inside when the byte under the point is over 128.
    [[nodiscard]] bool MaskHit(int32_t x, int32_t y) const;
    // Clears the sprite to transparent black and copies the image in at its
    // offset from the area's top-left corner (the sprite's position).
    void DrawInto(PlanarImage& sprite, const ControlRect& area) const;

private:
    ControlRect m_rect;
    MemoryBuffer m_buffer;
    const uint8_t* m_planes = nullptr;
    uint32_t m_planeCount = 0;
};
