/*
 * Adds an on/off value to the button: each visual state has a checked and an unchecked number, and
 * m_check decides which one the handlers ask for. They pass a checked state through ByCheck to
 * ShowState, which finds the image and leaves the drawing to the inherited ShowImage. Image
 * loading, the hover timer and hit testing also come from Button. Here the value changes on a
 * release over the shape after a press, or through SetCheck.
 */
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
    // The first picture is the unchecked one, state 1 + 1 = 2.
    ShowState(kCheckNormal + 1);
    return true;
}

void CheckBox::ShowState(uint8_t state)
{
    // Checked states are odd, unchecked ones even. State 6 is kCheckPressed + 1, so its candidates
    // are Pressed Off, Highlighted Off, then Normal Off, with no On image among them.
    const bool on = state % 2 == 1;
    SkinImageSlot* const normal = on ? &m_images[kNormal] : &m_off[kNormalOff];
    const SkinImageSlot* image = &m_off[kNormalOff];
    uint8_t opacity = 255;
    switch (state) {
    case kCheckNormal:
    case kCheckNormal + 1: image = normal; break;
    case kCheckHighlighted: image = SkinImageSlot::First({&m_images[kHighlighted]}, normal); break;
    case kCheckHighlighted + 1: image = SkinImageSlot::First({&m_off[kHighlightedOff]}, normal); break;
    case kCheckPressed: image = SkinImageSlot::First({&m_images[kPressed], &m_images[kHighlighted]}, normal); break;
    case kCheckPressed + 1: image = SkinImageSlot::First({&m_off[kPressedOff], &m_off[kHighlightedOff]}, normal); break;
    case kCheckPressedOut: image = SkinImageSlot::First({&m_images[kPressedOut]}, normal); break;
    case kCheckPressedOut + 1: image = SkinImageSlot::First({&m_off[kPressedOutOff]}, normal); break;
    case kCheckDisabled:
    case kCheckDisabled + 1: {
        SkinImageSlot* disabled = on ? &m_images[kDisabled] : &m_off[kDisabledOff];
        image = SkinImageSlot::First({disabled}, normal);
        opacity = DisabledOpacity(*disabled);
        break;
    }
    default: break;
    }
    ShowImage(state, image, opacity);
}

bool CheckBox::OnMouseMove(int16_t x, int16_t y, uint8_t /*flags*/)
{
    if (m_pressed) {
        ShowState(HitTest(x, y) ? ByCheck(kCheckPressed) : ByCheck(kCheckPressedOut));
        return true;
    }
    ShowState(m_hover.Follow(*this, x, y) ? ByCheck(kCheckHighlighted) : ByCheck(kCheckNormal));
    return true;
}

bool CheckBox::OnLButtonDown(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/)
{
    // m_check keeps its old value during the press, so releasing outside the shape changes
    // nothing.
    m_pressed = true;
    ShowState(ByCheck(kCheckPressed));
    m_hover.Stop(*this);
    return true;
}

bool CheckBox::OnLButtonUp(int16_t x, int16_t y, uint8_t /*flags*/)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    if (!HitTest(x, y)) {
        m_hover.Stop(*this);
        ShowState(ByCheck(kCheckNormal));
        return true;
    }
    // The flip precedes ShowState so the highlighted image already matches the new value, which
    // Notify then passes on. Any nonzero value flips to 0.
    if (wasPressed)
        m_check = m_check ? 0 : 1;
    ShowState(ByCheck(kCheckHighlighted));
    m_hover.Start(*this);
    if (wasPressed)
        Notify(kNotifyClicked, &m_check);
    return true;
}

void CheckBox::Enable(bool enable)
{
    SkinControl::Enable(enable);
    if (!m_hover.FollowEnabled(*this, enable))
        ShowState(ByCheck(kCheckDisabled));
}

void CheckBox::SetCheck(uint8_t value, bool notify)
{
    // Setting the current value again sends no notification, even with notify true. The comparison
    // is exact: 1 to 2 counts as a change, though both draw as checked.
    if (value == m_check)
        return;
    m_check = value;
    HoverTracker::ReplayCursor(*this);
    if (notify)
        Notify(kNotifyClicked, &m_check);
}
