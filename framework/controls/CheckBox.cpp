#include "framework/controls/CheckBox.h"

CheckBox::CheckBox()
{
    m_type = kControlCheckBox;
}

CheckBox::~CheckBox() = default;

bool CheckBox::Create(SkinWindow* owner, int32_t id, const String& name, ResourceContainer* skin)
{
    ClearError();
    if (!SkinControl::Create(owner, id, name, skin))
        return false;
    const ImageName names[] = {
        {"Normal On", &m_images[kNormal], true, 4},
        {"Normal Off", &m_off[kNormalOff], true, 4},
        {"Disabled On", &m_images[kDisabled], false, 4},
        {"Disabled Off", &m_off[kDisabledOff], false, 4},
        {"Highlighted On", &m_images[kHighlighted], false, 4},
        {"Highlighted Off", &m_off[kHighlightedOff], false, 4},
        {"Pressed On", &m_images[kPressed], false, 4},
        {"Pressed Off", &m_off[kPressedOff], false, 4},
        {"Pressed Mouse Out On", &m_images[kPressedOut], false, 4},
        {"Pressed Mouse Out Off", &m_off[kPressedOutOff], false, 4},
        {"Data", &m_images[kData], true, 1},
    };
    if (!LoadImages(names, int(sizeof names / sizeof names[0])) || !FinishCreate())
        return false;
    ShowState(2);
    return true;
}

void CheckBox::ShowState(uint8_t state)
{
    const bool on = state % 2 == 1;
    SkinImageSlot* const normal = on ? &m_images[kNormal] : &m_off[kNormalOff];
    const SkinImageSlot* image = &m_off[kNormalOff];
    uint8_t opacity = 255;
    switch (state) {
    case 1:
    case 2: image = normal; break;
    case 3: image = SkinImageSlot::First({&m_images[kHighlighted]}, normal); break;
    case 4: image = SkinImageSlot::First({&m_off[kHighlightedOff]}, normal); break;
    case 5: image = SkinImageSlot::First({&m_images[kPressed], &m_images[kHighlighted]}, normal); break;
    case 6: image = SkinImageSlot::First({&m_off[kPressedOff], &m_off[kHighlightedOff]}, normal); break;
    case 7: image = SkinImageSlot::First({&m_images[kPressedOut]}, normal); break;
    case 8: image = SkinImageSlot::First({&m_off[kPressedOutOff]}, normal); break;
    case 9:
    case 10: {
        SkinImageSlot* disabled = on ? &m_images[kDisabled] : &m_off[kDisabledOff];
        image = SkinImageSlot::First({disabled}, normal);
        if (!disabled->IsPresent())
            opacity = m_disabledOpacity;
        break;
    }
    default: break;
    }
    ShowImage(state, image, opacity);
}

bool CheckBox::OnMouseMove(int16_t x, int16_t y, uint8_t /*flags*/)
{
    if (m_pressed) {
        ShowState(HitTest(x, y) ? ByCheck(5) : ByCheck(7));
        return true;
    }
    ShowState(m_hover.Follow(*this, x, y) ? ByCheck(3) : ByCheck(1));
    return true;
}

bool CheckBox::OnLButtonDown(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/)
{
    m_pressed = true;
    ShowState(ByCheck(5));
    m_hover.Stop(*this);
    return true;
}

bool CheckBox::OnLButtonUp(int16_t x, int16_t y, uint8_t /*flags*/)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    if (!HitTest(x, y)) {
        m_hover.Stop(*this);
        ShowState(ByCheck(1));
        return true;
    }
    if (wasPressed)
        m_check = m_check ? 0 : 1;
    ShowState(ByCheck(3));
    m_hover.Start(*this);
    if (wasPressed)
        Notify(kNotifyClicked, &m_check);
    return true;
}

void CheckBox::Enable(bool enable)
{
    SkinControl::Enable(enable);
    if (enable) {
        HoverTracker::ReplayCursor(*this);
        return;
    }
    m_hover.Stop(*this);
    ShowState(ByCheck(9));
}

void CheckBox::SetCheck(uint8_t value, bool notify)
{
    if (value == m_check)
        return;
    m_check = value;
    HoverTracker::ReplayCursor(*this);
    if (notify)
        Notify(kNotifyClicked, &m_check);
}
