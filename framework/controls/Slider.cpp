/*
 * Runs a slider whose state is an index into a path of points read from the skin. Mouse, wheel and
 * value calls are each turned into an index by SliderPath and end in SetIndex, which moves the
 * thumb, stores the point's value and notifies. The look is handled apart from that: ShowState
 * redraws the two layers for a state and repaints their union once. Create must succeed first, as
 * drawing and hit testing do nothing before it.
 */
#include "framework/controls/Slider.h"

#include "framework/base/ErrorCode.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/container/ResourceContainer.h"
#include "framework/controls/ControlPaint.h"
#include "framework/controls/ControlRects.h"
#include "framework/controls/SkinKeys.h"

Slider::Slider()
{
    m_type = kControlSlider;
}

Slider::~Slider() = default;

bool Slider::Create(SkinWindow* owner, int32_t id, const String& name, ResourceContainer* skin)
{
    ClearError();
    if (!SkinControl::Create(owner, id, name, skin))
        return false;
    const String base = SkinKeys::Folder(*this);
    int16_t count = 0;
    // The count is stored in a signed short but used as unsigned, so up to 65535 points are
    // possible; zero is refused because a slider needs a point to stand on.
    if (!SkinKeys::ReadShort(*this, base + "Data_NumPoints", count) || uint16_t(count) == 0) {
        SetError(SkinFailure());
        return false;
    }
    // Reserving first lets a lack of memory be reported as such; a later failure in Decode is put
    // down to the skin.
    if (!m_path.Reserve(uint16_t(count))) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    MemoryBuffer coords;
    // No SetError here, because ReadBlob has already put its code on the control.
    if (!SkinKeys::ReadBlob(*this, base + "Data_Coors", coords))
        return false;
    int32_t startValue = 0;
    int32_t endValue = 0;
    if (!SkinKeys::ReadInt(*this, base + "Data_ValueStart", startValue) ||
        !SkinKeys::ReadInt(*this, base + "Data_ValueEnd", endValue)) {
        SetError(SkinFailure());
        return false;
    }
    // Decode calls this for each key point in turn, with k counting from 0, so the first key point
    // reads "Data_Value_0".
    const auto keyValue = [&](int32_t k, int32_t& value) {
        String key;
        key.Format("%sData_Value_%d", base.CStr(), k);
        return SkinKeys::ReadInt(*this, key, value);
    };
    if (!m_path.Decode(coords.GetData(), coords.GetSize(), uint16_t(count), startValue, endValue, keyValue)) {
        SetError(SkinFailure());
        return false;
    }
    // Only ever switches the loop on: a SetClosed(true) made before Create survives a path whose
    // ends lie apart.
    if (m_path.EndsMeet())
        m_closed = true;
    m_background.Load(*this, base, StateLayer::kBackgroundNames);
    m_thumb.Load(*this, base, StateLayer::kThumbNames);
    int16_t hotX = 0;
    int16_t hotY = 0;
    if (!m_hotZone.Load(*this, base, "Data_HotZone", 1) || !SkinKeys::ReadShort(*this, base + "HotSpot_X", hotX) ||
        !SkinKeys::ReadShort(*this, base + "HotSpot_Y", hotY)) {
        SetError(SkinFailure());
        return false;
    }
    // Turns the hot spot into an offset inside the thumb image, which needs the thumb's area. With
    // the hot spot at x 120 and the area's left at 100 the offset is 20, so a point at x 300
    // places the sprite at 280.
    m_hotSpotX = hotX - m_thumb.Area().left;
    m_hotSpotY = hotY - m_thumb.Area().top;
    if (!m_background.CreateSprite(owner) || !m_thumb.CreateSprite(owner)) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    // Must be set before ShowState, which returns at once otherwise. SetIndex then puts the thumb
    // on the first point and announces the starting value.
    m_created = 1;
    ShowState(kStateNormal);
    SetIndex(0, true);
    return true;
}

// An index past the path is refused with nothing changed. Choosing the current index again still
// repaints and, if asked, notifies.
bool Slider::SetIndex(uint16_t index, bool notify)
{
    if (index >= m_path.GetCount())
        return false;
    m_index = index;
    const SliderPoint& point = m_path.GetPoint(index);
    if (m_thumb.HasSprite()) {
        Sprite& sprite = m_thumb.sprite;
        const ControlRect before = ControlRects::FromSprite(sprite);
        sprite.SetPosition(int16_t(point.x - m_hotSpotX), int16_t(point.y - m_hotSpotY));
        const ControlRect after = ControlRects::FromSprite(sprite);
        if (m_owner) {
            // The old and new places are both composed before either is painted, so where they
            // overlap the first paint already shows the moved thumb.
            m_owner->ComposeRect(before.left, before.top, before.right, before.bottom);
            m_owner->ComposeRect(after.left, after.top, after.right, after.bottom);
            m_owner->PaintRect(before.left, before.top, before.right, before.bottom);
            m_owner->PaintRect(after.left, after.top, after.right, after.bottom);
        }
    }
    m_value = point.value;
    // m_value is already updated here, as its address goes out with the notification. The code
    // tells a drag in progress from a settled value.
    if (notify)
        Notify(m_dragging ? kNotifyValueChanging : kNotifyValueChanged, &m_value);
    return true;
}

void Slider::SetValue(int32_t value, bool notify)
{
    // The path answers -1 when it has no match to offer, and the thumb then stays where it is.
    const int32_t index = m_path.IndexOfValue(value);
    if (index >= 0)
        SetIndex(uint16_t(index), notify);
}

bool Slider::SetClosed(bool closed)
{
    const bool previous = m_closed;
    m_closed = closed;
    return previous;
}

bool Slider::JumpToNearestPoint(int16_t x, int16_t y)
{
    SetIndex(m_path.NearestIndex(x, y), true);
    return true;
}

void Slider::ShowLayer(StateLayer& layer, uint8_t state, ControlRect& repaint)
{
    // Set ahead of the early return, so the opacity is refreshed even when the state has not
    // changed.
    layer.sprite.SetOpacity(layer.BorrowsNormal(state) ? m_disabledOpacity : 255);
    if (state == layer.lastState || !layer.HasImages() || !layer.HasSprite())
        return;
    const SkinImageSlot* image = layer.Choose(state, true);
    layer.sprite.SetVisible(image != nullptr);
    if (image)
        image->DrawInto(layer.sprite, layer.Area());
    layer.lastState = state;
    ControlRects::Widen(repaint, ControlRects::FromSprite(layer.sprite));
}

void Slider::ShowState(uint8_t state)
{
    if (!m_created)
        return;
    // Collects the areas of the layers that were really redrawn, so both are covered by one
    // repaint.
    ControlRect repaint;
    ShowLayer(m_background, state, repaint);
    ShowLayer(m_thumb, state, repaint);
    RepaintRect(m_owner, repaint);
}

bool Slider::OnMouseMove(int16_t x, int16_t y, uint8_t /*flags*/)
{
    if (m_dragging) {
        ShowState(kStatePressed);
        JumpToNearestPoint(x, y);
        return true;
    }
    ShowState(m_hover.Follow(*this, x, y) ? kStateHighlighted : kStateNormal);
    return true;
}

bool Slider::OnLButtonDown(int16_t x, int16_t y, uint8_t /*flags*/)
{
    // Set before the jump, so that the jump's notification already says the value is changing.
    m_dragging = true;
    ShowState(kStatePressed);
    m_hover.Stop(*this);
    JumpToNearestPoint(x, y);
    return true;
}

bool Slider::OnLButtonUp(int16_t x, int16_t y, uint8_t flags)
{
    if (m_dragging) {
        // Cleared before the last jump, so the drag ends with kNotifyValueChanged. OnMouseMove
        // then picks the highlighted or normal look.
        m_dragging = false;
        JumpToNearestPoint(x, y);
    }
    return OnMouseMove(x, y, flags);
}

bool Slider::OnMouseWheel(int16_t /*x*/, int16_t /*y*/, uint8_t flags, int16_t notches)
{
    // Two notches back with Shift and a wheel step of 1 give -20 points, or 20 when the wheel is
    // reversed. A move StepIndex refuses with -1 leaves the thumb alone.
    int32_t steps = int32_t(notches) * m_wheelStep * ((flags & kModShift) ? 10 : 1);
    if (m_wheelReversed)
        steps = -steps;
    const int32_t index = m_path.StepIndex(m_index, steps, m_closed);
    if (index >= 0)
        SetIndex(uint16_t(index), true);
    return true;
}

bool Slider::HitTestShape(int16_t x, int16_t y)
{
    return m_created && m_hotZone.MaskHit(x, y);
}

bool Slider::OnTimer(uint16_t timer)
{
    if (timer == kTimerHoverCheck && !m_hover.Tick(*this))
        ShowState(kStateNormal);
    return true;
}

void Slider::Enable(bool enable)
{
    SkinControl::Enable(enable);
    if (!m_hover.FollowEnabled(*this, enable))
        ShowState(kStateDisabled);
}

void Slider::Redraw()
{
    if (!m_created)
        return;
    ControlRect area;
    // Layers lacking images or a sprite add nothing to the area. The sprites are repainted as they
    // stand; no state is drawn anew.
    if (m_background.HasImages() && m_background.HasSprite())
        ControlRects::Widen(area, ControlRects::FromSprite(m_background.sprite));
    if (m_thumb.HasImages() && m_thumb.HasSprite())
        ControlRects::Widen(area, ControlRects::FromSprite(m_thumb.sprite));
    RepaintRect(m_owner, area);
}
