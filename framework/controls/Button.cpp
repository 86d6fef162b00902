/*
 * Runs a push button from creation to click: state images load from the skin, one sprite shows the
 * current one, and mouse and timer events choose which. Handlers call ShowState to pick an image
 * and opacity, and it calls ShowImage, which repaints only on a change. m_pressed links press,
 * move and release, so an ordinary click needs a press followed by a release over the shape.
 * Create has to succeed first, because ShowImage ignores calls until m_created is set.
 */
#include "framework/controls/Button.h"

#include "framework/base/ErrorCode.h"
#include "framework/controls/ControlPaint.h"
#include "framework/controls/ControlRects.h"
#include "framework/controls/SkinKeys.h"
#include "framework/windows/SkinWindow.h"

Button::Button() : m_delay(kTimerRepeatDelay), m_repeat(kTimerRepeat)
{
    m_type = kControlButton;
}

Button::~Button() = default;

bool Button::LoadImages(const ImageName* names, int count)
{
    const String path = SkinKeys::Folder(*this);
    m_area = ControlRect{};
    for (int i = 0; i < count; ++i) {
        const ImageName& n = names[i];
        if (!n.slot->Load(*this, path, n.suffix, n.planes)) {
            if (n.required) {
                SetError(SkinFailure());
                return false;
            }
            continue;
        }
        // Only four-plane images widen the area. The one-plane Data mask serves hit tests and adds
        // nothing to the drawn rectangle.
        if (n.planes == 4)
            ControlRects::Widen(m_area, n.slot->GetRect());
    }
    ControlRects::Normalize(m_area);
    return true;
}

bool Button::FinishCreate()
{
    // An unset area skips creating the surface, yet the sprite is still registered and the control
    // still counts as created. A sprite that fails without its own code is reported as out of
    // memory.
    if (!m_area.IsUnset() && !m_sprite.CreateRect(m_area.left, m_area.top, m_area.right, m_area.bottom, kRgba)) {
        SetError(m_sprite.GetError() ? m_sprite.GetError() : uint16_t(kErrorOutOfMemory));
        return false;
    }
    m_owner->AddSprite(&m_sprite);
    m_created = 1;
    return true;
}

bool Button::Create(SkinWindow* owner, int32_t id, const String& name, ResourceContainer* skin)
{
    ClearError();
    if (!SkinControl::Create(owner, id, name, skin))
        return false;
    const ImageName names[] = {
        {"Normal", &m_images[kNormal], true, 4},      {"Highlighted", &m_images[kHighlighted], false, 4},
        {"Pressed", &m_images[kPressed], false, 4},   {"Pressed Mouse Out", &m_images[kPressedOut], false, 4},
        {"Disabled", &m_images[kDisabled], false, 4}, {"Data", &m_images[kData], true, 1},
    };
    if (!LoadImages(names, int(sizeof names / sizeof names[0])) || !FinishCreate())
        return false;
    ShowState(kStateNormal);
    return true;
}

void Button::ShowImage(uint8_t state, const SkinImageSlot* image, uint8_t opacity)
{
    if (!m_created)
        return;
    const bool faded = m_sprite.GetOpacity() != opacity;
    // Opacity is set before the state test, so a change of opacity alone is repainted without
    // drawing the image again.
    m_sprite.SetOpacity(opacity);
    if (state == m_shownState) {
        // The same image at another opacity: the screen shows the change.
        if (faded)
            RepaintRect(m_owner, ControlRects::FromSprite(m_sprite));
        return;
    }
    if (image)
        image->DrawInto(m_sprite, m_area);
    m_shownState = state;
    RepaintRect(m_owner, ControlRects::FromSprite(m_sprite));
}

void Button::ShowState(uint8_t state)
{
    const SkinImageSlot* image = &m_images[kNormal];
    uint8_t opacity = 255;
    const SkinImageSlot* normal = &m_images[kNormal];
    switch (state) {
    case kStateHighlighted: image = SkinImageSlot::First({&m_images[kHighlighted]}, normal); break;
    case kStatePressed: image = SkinImageSlot::First({&m_images[kPressed], &m_images[kHighlighted]}, normal); break;
    case kStatePressedOut: image = SkinImageSlot::First({&m_images[kPressedOut]}, normal); break;
    case kStateDisabled:
        image = SkinImageSlot::First({&m_images[kDisabled]}, normal);
        opacity = DisabledOpacity(m_images[kDisabled]);
        break;
    default: break;
    }
    ShowImage(state, image, opacity);
}

void Button::Redraw()
{
    if (m_created)
        RepaintRect(m_owner, ControlRects::FromSprite(m_sprite));
}

bool Button::HitTestShape(int16_t x, int16_t y)
{
    return m_images[kData].MaskHit(x, y);
}

bool Button::OnMouseMove(int16_t x, int16_t y, uint8_t /*flags*/)
{
    if (m_pressed) {
        // m_pressed survives the cursor leaving, so moving back in shows the pressed image again.
        ShowState(HitTest(x, y) ? kStatePressed : kStatePressedOut);
        return true;
    }
    ShowState(m_hover.Follow(*this, x, y) ? kStateHighlighted : kStateNormal);
    return true;
}

bool Button::OnLButtonDown(int16_t x, int16_t y, uint8_t flags)
{
    // Reporting on the press ends the gesture here: m_pressed is not set and the owner gets the
    // button-up at once, so OnLButtonUp adds no second click.
    if (m_notifyOnPress) {
        Notify(kNotifyClicked, &flags);
        if (m_owner)
            m_owner->HandleLButtonUp(x, y, flags);
        return true;
    }
    m_pressed = true;
    ShowState(kStatePressed);
    m_hover.Stop(*this);
    if (m_autoRepeat && !m_delay.IsRunning() && !m_repeat.IsRunning())
        m_delay.Start(*this, kRepeatDelay);
    return true;
}

bool Button::OnLButtonUp(int16_t x, int16_t y, uint8_t flags)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    m_delay.Stop(*this);
    m_repeat.Stop(*this);
    if (HitTest(x, y)) {
        ShowState(kStateHighlighted);
        m_hover.Start(*this);
        // wasPressed drops a release with no press before it. Notify comes last, once the state
        // and timers are settled.
        if (wasPressed && !m_notifyOnPress)
            Notify(kNotifyClicked, &flags);
    } else {
        m_hover.Stop(*this);
        ShowState(kStateNormal);
    }
    return true;
}

bool Button::OnTimer(uint16_t timer)
{
    switch (timer) {
    case kTimerHoverCheck:
        if (!m_hover.Tick(*this))
            ShowState(RestingState());
        break;
    case kTimerRepeatDelay:
        // The delay hands over to the repeat timer without a click of its own. With 500 and 50,
        // the first repeated click is due about 550 after the press.
        m_delay.Stop(*this);
        m_repeat.Start(*this, kRepeatPeriod);
        break;
    case kTimerRepeat: Notify(kNotifyClicked, nullptr); break;
    default: break;
    }
    return true;
}

void Button::Enable(bool enable)
{
    SkinControl::Enable(enable);
    if (!m_hover.FollowEnabled(*this, enable))
        ShowState(kStateDisabled);
}
