/*
 * Loads up to four state images, joins their rectangles into one area and makes a single sprite of
 * that size. Load has to come before CreateSprite, which reads the joined area. Choose then picks
 * the image for a state by which slots are present.
 */
#include "framework/controls/StateLayer.h"

#include "framework/controls/ControlRects.h"
#include "framework/windows/SkinWindow.h"

void StateLayer::Load(SkinControl& control, const String& path, const char* const names[kImageCount])
{
    m_present = 0;
    m_area = ControlRect{};
    for (int i = 0; i < kImageCount; ++i) {
        if (!m_images[i].Load(control, path, names[i]))
            continue;
        // Bit i stands for image i: normal and disabled alone give 1 + 8 = 9.
        m_present |= uint8_t(1u << i);
        ControlRects::Widen(m_area, m_images[i].GetRect());
    }
    ControlRects::Normalize(m_area);
}

bool StateLayer::CreateSprite(SkinWindow* owner)
{
    m_spriteMade = false;
    // An empty area is no failure: the answer is true while HasSprite stays false.
    if (m_area.IsEmpty())
        return true;
    if (!sprite.CreateRect(m_area.left, m_area.top, m_area.right, m_area.bottom, kRgba))
        return false;
    owner->AddSprite(&sprite);
    m_spriteMade = true;
    return true;
}

const SkinImageSlot* StateLayer::Choose(uint8_t state, bool pressedToHighlighted) const
{
    const SkinImageSlot* normal = m_images[kNormal].IsPresent() ? &m_images[kNormal] : nullptr;
    switch (state) {
    case kStateHighlighted: return SkinImageSlot::First({&m_images[kHighlighted]}, normal);
    case kStatePressed:
        if (pressedToHighlighted)
            return SkinImageSlot::First({&m_images[kPressed], &m_images[kHighlighted]}, normal);
        return SkinImageSlot::First({&m_images[kPressed]}, normal);
    case kStateDisabled: return SkinImageSlot::First({&m_images[kDisabled]}, normal);
    default: return normal;
    }
}

bool StateLayer::BorrowsNormal(uint8_t state) const
{
    return state == kStateDisabled && !m_images[kDisabled].IsPresent();
}
