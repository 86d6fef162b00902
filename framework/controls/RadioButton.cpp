/*
 * Chooses the picture of a radio button from its check mark, the mouse and the enabled state.
 * While unchecked it follows hovering and pressing; once m_check is set, the mouse handlers do
 * nothing until SetCheck clears it. A completed click and SetCheck both set m_check and stop the
 * hover check, and both can notify, while ShowState only draws and changes neither m_check nor
 * m_pressed.
 */
#include "framework/controls/RadioButton.h"

#include "framework/controls/SkinKeys.h"

RadioButton::RadioButton()
{
    m_type = kControlRadioButton;
}

RadioButton::~RadioButton() = default;

bool RadioButton::Create(SkinWindow* owner, int32_t id, const String& name, ResourceContainer* skin)
{
    ClearError();
    if (!SkinControl::Create(owner, id, name, skin))
        return false;
    const ImageName names[] = {
        {"Normal On", &m_images[kNormal], true, 4},
        {"Normal Off", &m_normalOff, true, 4},
        {"Disabled On", &m_images[kDisabled], false, 4},
        {"Disabled Off", &m_disabledOff, false, 4},
        {"Highlighted", &m_images[kHighlighted], false, 4},
        {"Pressed", &m_images[kPressed], false, 4},
        {"Pressed Mouse Out", &m_images[kPressedOut], false, 4},
        {"Data", &m_images[kData], true, 1},
    };
    if (!LoadImages(names, int(sizeof names / sizeof names[0])))
        return false;
    uint8_t group = 0;
    // The group is optional: when it cannot be read, m_group keeps its value and creation goes on.
    if (SkinKeys::ReadByte(*this, SkinKeys::Folder(*this) + "Group ID", group))
        m_group = group;
    if (!FinishCreate())
        return false;
    ShowState(kStateUnselected);
    return true;
}

void RadioButton::ShowState(uint8_t state)
{
    const SkinImageSlot* normalOff = &m_normalOff;
    const SkinImageSlot* image = &m_normalOff;
    uint8_t opacity = 255;
    switch (state) {
    case kStateSelected: image = &m_images[kNormal]; break;
    case kStateHover: image = SkinImageSlot::First({&m_images[kHighlighted]}, normalOff); break;
    // The highlighted picture is offered as the second choice, ahead of the unselected one.
    case kStateDown: image = SkinImageSlot::First({&m_images[kPressed], &m_images[kHighlighted]}, normalOff); break;
    case kStateDownOut: image = SkinImageSlot::First({&m_images[kPressedOut]}, normalOff); break;
    case kStateDisabledSelected:
        // Falls back to the selected picture, not the unselected one, so that a disabled button
        // still shows that it is chosen.
        image = m_images[kDisabled].IsPresent() ? &m_images[kDisabled] : &m_images[kNormal];
        opacity = DisabledOpacity(m_images[kDisabled]);
        break;
    case kStateDisabledUnselected:
        image = SkinImageSlot::First({&m_disabledOff}, normalOff);
        opacity = DisabledOpacity(m_disabledOff);
        break;
    default: break;
    }
    ShowImage(state, image, opacity);
}

bool RadioButton::OnMouseMove(int16_t x, int16_t y, uint8_t /*flags*/)
{
    if (m_check)
        return true;
    // A press is followed until the release, even outside the button, without the hover timer.
    if (m_pressed) {
        ShowState(HitTest(x, y) ? kStateDown : kStateDownOut);
        return true;
    }
    ShowState(m_hover.Follow(*this, x, y) ? kStateHover : kStateUnselected);
    return true;
}

bool RadioButton::OnLButtonDown(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/)
{
    if (m_check)
        return true;
    m_pressed = true;
    ShowState(kStateDown);
    m_hover.Stop(*this);
    return true;
}

bool RadioButton::OnLButtonUp(int16_t x, int16_t y, uint8_t flags)
{
    if (m_check)
        return true;
    const bool wasPressed = m_pressed;
    // Cleared before the hit test, so that a release outside also ends the press.
    m_pressed = false;
    if (!HitTest(x, y)) {
        m_hover.Stop(*this);
        ShowState(kStateUnselected);
        return true;
    }
    // The press began elsewhere, so the release only highlights the button and does not select it.
    if (!wasPressed) {
        ShowState(kStateHover);
        m_hover.Start(*this);
        return true;
    }
    ShowState(kStateSelected);
    // Set before the notifications, so that a receiver asking for the check mark gets the new one.
    m_check = 1;
    m_hover.Stop(*this);
    NotifyRadioSelected();
    // Points to a local value, so a receiver may use it only during the call. SetCheck sends the
    // same code with nullptr, and receivers have to accept both.
    Notify(kNotifyClicked, &flags);
    return true;
}

void RadioButton::Enable(bool enable)
{
    SkinControl::Enable(enable);
    if (enable) {
        if (m_check)
            ShowState(kStateSelected);
        else
            HoverTracker::ReplayCursor(*this);
        return;
    }
    m_hover.Stop(*this);
    ShowState(m_check ? kStateDisabledSelected : kStateDisabledUnselected);
}

void RadioButton::SetCheck(uint8_t value, bool notify)
{
    if (value == m_check)
        return;
    if (!m_check) {
        m_check = 1;
        ShowState(kStateSelected);
        m_hover.Stop(*this);
        if (notify) {
            NotifyRadioSelected();
            Notify(kNotifyClicked, nullptr);
        }
        return;
    }
    // Has to be cleared before the replay, as OnMouseMove returns early while it is set. Clearing
    // sends no notification of its own, whatever `notify` says.
    m_check = 0;
    HoverTracker::ReplayCursor(*this);
}
