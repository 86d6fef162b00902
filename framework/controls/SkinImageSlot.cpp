/*
 * Keeps one decoded skin image per slot and answers plane lookups, hit tests and drawing from it.
 * Load sets the rectangle, planes and count the other methods rely on; while there are no planes,
 * lookups give null, hit tests fail and drawing only clears the sprite.
 */
#include "framework/controls/SkinImageSlot.h"

#include "framework/controls/ControlRects.h"

bool SkinImageSlot::Load(SkinControl& control, const String& path, const char* suffix, uint32_t planes)
{
    m_planes = control.LoadSkinImage(path + suffix, m_rect, m_buffer, planes);
    m_planeCount = m_planes ? planes : 0;
    return m_planes != nullptr;
}

const uint8_t* SkinImageSlot::GetPlane(uint32_t plane) const
{
    if (!m_planes || plane >= m_planeCount)
        return nullptr;
    // Planes lie one after another, width x height bytes each: in a 10 by 4 image plane 3 starts
    // at byte 120.
    return m_planes + size_t(plane) * size_t(GetWidth()) * size_t(GetHeight());
}

bool SkinImageSlot::Contains(int32_t x, int32_t y) const
{
    return m_planes && x >= m_rect.left && x < m_rect.right && y >= m_rect.top && y < m_rect.bottom;
}

bool SkinImageSlot::MaskHit(int32_t x, int32_t y) const
{
    if (!Contains(x, y))
        return false;
    // Contains has ruled out negative offsets, and points on the right or bottom edge, before the
    // row-by-row index is formed.
    return m_planes[size_t(y - m_rect.top) * size_t(GetWidth()) + size_t(x - m_rect.left)] > 128;
}

void SkinImageSlot::DrawInto(PlanarImage& sprite, const ControlRect& area) const
{
    if (!m_planes) {
        sprite.Fill(0, kAllPlanes);
        return;
    }
    const int32_t x = m_rect.left - area.left;
    const int32_t y = m_rect.top - area.top;
    // The blit takes 16-bit offsets, so one that would not fit leaves the sprite clear instead of
    // being cut to a wrong place.
    if (x < 0 || y < 0 || x > 0x7FFF || y > 0x7FFF) {
        sprite.Fill(0, kAllPlanes);
        return;
    }
    SkinControl::BlitSkinImage(sprite, int16_t(x), int16_t(y), m_planes, m_rect.left, m_rect.top, m_rect.right,
                               m_rect.bottom, 0, 0);
}

ControlRect SkinImageSlot::LoadNormalAndDisabled(SkinControl& control, const String& path, SkinImageSlot& normal,
                                                 SkinImageSlot& disabled)
{
    ControlRect area;
    if (normal.Load(control, path, "Normal"))
        ControlRects::Widen(area, normal.GetRect());
    if (disabled.Load(control, path, "Disabled"))
        ControlRects::Widen(area, disabled.GetRect());
    ControlRects::Normalize(area);
    return area;
}
