/*
 * Shows one of two skin images, normal or disabled, in a sprite made from their common area, and
 * passes mouse events to a parent control. Create loads the images, makes the sprite and draws the
 * first state; later changes go through ShowState. StateImage decides which image stands for a
 * state, and drawing, hit testing and the rectangle queries rely on it, with m_created as the gate
 * before it.
 */
#include "framework/controls/StaticImage.h"

#include "framework/controls/ControlPaint.h"
#include "framework/controls/ControlRects.h"
#include "framework/controls/SkinKeys.h"

StaticImage::StaticImage()
{
    m_type = kControlStaticImage;
}

StaticImage::~StaticImage() = default;

bool StaticImage::Create(SkinWindow* owner, int32_t id, const String& name, ResourceContainer* skin)
{
    ClearError();
    if (!SkinControl::Create(owner, id, name, skin))
        return false;
    m_area = SkinImageSlot::LoadNormalAndDisabled(*this, SkinKeys::Folder(*this), m_normal, m_disabled);
    if (!m_area.IsUnset()) {
        if (!m_sprite.CreateRect(m_area.left, m_area.top, m_area.right, m_area.bottom, kRgba)) {
            SetError(m_sprite.GetError());
            return false;
        }
        owner->AddSprite(&m_sprite);
    }
    // Set before ShowState, which does nothing while m_created is 0. In a new control m_shownState
    // is 255, so the call for state 1 counts as a change and draws.
    m_created = 1;
    ShowState(kStateNormal, false);
    return true;
}

const SkinImageSlot* StaticImage::StateImage(uint8_t state) const
{
    if (state == kStateNormal)
        return &m_normal;
    if (state == kStateDisabled)
        return m_disabled.IsPresent() ? &m_disabled : &m_normal;
    return nullptr;
}

void StaticImage::ShowState(uint8_t state, bool force)
{
    const SkinImageSlot* image = m_created ? StateImage(state) : nullptr;
    if (!image)
        return;
    // The opacity is set ahead of the early return, so it is brought up to date even when the
    // state is unchanged and nothing is redrawn.
    m_sprite.SetOpacity(state == kStateDisabled && !m_disabled.IsPresent() ? m_disabledOpacity : 255);
    if (state == m_shownState && !force)
        return;
    if (!m_sprite.IsEmpty())
        image->DrawInto(m_sprite, m_area);
    m_shownState = state;
    Redraw();
}

const uint8_t* StaticImage::GetStateRect(uint8_t state, ControlRect& rect) const
{
    const SkinImageSlot* image = m_created ? StateImage(state) : nullptr;
    if (!image || !image->IsPresent())
        return nullptr;
    rect = image->GetRect();
    return image->GetPlanes();
}

uint8_t* StaticImage::GetStateRect(uint8_t state, ControlRect& rect)
{
    // A disabled state without its own image yields the normal image's planes, so drawing on them
    // changes both states.
    SkinImageSlot* image = m_created ? const_cast<SkinImageSlot*>(StateImage(state)) : nullptr;
    if (!image || !image->IsPresent())
        return nullptr;
    rect = image->GetRect();
    return image->GetPlanes();
}

void StaticImage::GetRect(ControlRect& rect)
{
    rect = m_sprite.IsEmpty() ? ControlRect{} : ControlRects::FromSprite(m_sprite);
}

void StaticImage::Redraw()
{
    if (m_created && !m_sprite.IsEmpty())
        RepaintRect(m_owner, ControlRects::FromSprite(m_sprite));
}

void StaticImage::Enable(bool enable)
{
    SkinControl::Enable(enable);
    ShowState(enable ? kStateNormal : kStateDisabled, false);
}

bool StaticImage::HitTestShape(int16_t x, int16_t y)
{
    const SkinImageSlot* image = m_created ? StateImage(m_shownState) : nullptr;
    return image && image->Contains(x, y);
}

bool StaticImage::ForwardToParent(uint16_t code, void* extra)
{
    if (!m_parent || !m_notifyParent)
        return false;
    return m_parent->OnChildNotify(code, m_id, m_name.CStr(), m_type, extra);
}

bool StaticImage::OnMouseMove(int16_t x, int16_t y, uint8_t /*flags*/)
{
    // The parent gets a pointer to this local array, x first and y second, and must read it during
    // the call.
    int32_t point[2] = {x, y};
    return ForwardToParent(kNotifyMouseMove, point);
}

bool StaticImage::OnLButtonDown(int16_t x, int16_t y, uint8_t /*flags*/)
{
    int32_t point[2] = {x, y};
    return ForwardToParent(kNotifyMouseDown, point);
}

bool StaticImage::OnLButtonUp(int16_t x, int16_t y, uint8_t /*flags*/)
{
    int32_t point[2] = {x, y};
    return ForwardToParent(kNotifyMouseUp, point);
}

bool StaticImage::OnMouseWheel(int16_t x, int16_t y, uint8_t /*flags*/, int16_t notches)
{
    WheelPoint point{x, y, notches};
    return ForwardToParent(kNotifyMouseWheel, &point);
}
