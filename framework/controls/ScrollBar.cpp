/*
 * Implements a skinned scroll bar whose thumb is assembled from a start cap, a repeated middle and
 * an end cap. Position, total and page are the model: setters, arrow clicks, paging and the wheel
 * change the position and then go through UpdateThumb, which moves the thumb, repaints and
 * notifies. Dragging runs the other way, moving the thumb first and deriving the position from its
 * place. ShowState rebuilds the thumb image when the state or range changes, and must do so before
 * the thumb is placed, since placing depends on its length.
 */
#include "framework/controls/ScrollBar.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/base/Arith.h"
#include "framework/base/ErrorCode.h"
#include "framework/controls/Button.h"
#include "framework/controls/ControlPaint.h"
#include "framework/controls/ControlRects.h"
#include "framework/controls/SkinKeys.h"

ScrollBar::ScrollBar() : m_delay(kTimerRepeatDelay), m_repeat(kTimerRepeat)
{
    m_type = kControlScrollBar;
}

ScrollBar::~ScrollBar() = default;

// Fails if the guide image or the track rectangle is missing from the skin, or if a sprite can't
// be created. A missing orientation key leaves the bar horizontal.
bool ScrollBar::Create(SkinWindow* owner, int32_t id, const String& name, ResourceContainer* skin)
{
    ClearError();
    if (!SkinControl::Create(owner, id, name, skin))
        return false;
    const String path = SkinKeys::Folder(*this);
    uint8_t vertical = 0;
    m_vertical = SkinKeys::ReadByte(*this, path + "Is Vertical", vertical) && vertical == 1;
    if (m_vertical)
        m_wheelReversed = 1;
    m_background.Load(*this, path, StateLayer::kBackgroundNames);
    m_thumb.Load(*this, path, StateLayer::kThumbNames);
    if (!m_guide.Load(*this, path, "Thumb_Data") || !SkinKeys::ReadRect(*this, path, m_track)) {
        SetError(SkinFailure());
        return false;
    }
    if (!m_background.CreateSprite(owner)) {
        SetError(m_background.sprite.GetError());
        return false;
    }
    // The thumb's sprite is stretched over the whole track, so it can hold a thumb of any length
    // without being created again.
    ControlRect& thumbArea = m_thumb.Area();
    if (!thumbArea.IsEmpty()) {
        if (m_vertical) {
            thumbArea.top = m_track.top;
            thumbArea.bottom = m_track.bottom;
        } else {
            thumbArea.left = m_track.left;
            thumbArea.right = m_track.right;
        }
    }
    if (!m_thumb.CreateSprite(owner)) {
        SetError(m_thumb.sprite.GetError());
        return false;
    }
    // The clickable thumb starts out empty and gets its real size when BuildThumb runs.
    if (m_thumb.HasSprite())
        m_thumbRect = ControlRect{thumbArea.left, thumbArea.top, thumbArea.left, thumbArea.top};
    // The slice lengths must be known and m_created set before ShowState, which builds the first
    // thumb from them and does nothing on a control that isn't created.
    CountSlices();
    m_created = 1;
    ShowState(kStateNormal);
    return true;
}

// Measures the three slices by colour: full red counts towards the start cap, full blue towards
// the repeated part and full green towards the end cap. A guide line of 4 red, 6 blue and 4 green
// pixels gives 4, 6 and 4.
void ScrollBar::CountSlices()
{
    // Only the guide's first column (vertical) or row (horizontal) counts.
    const int32_t w = m_guide.GetWidth();
    const int32_t h = m_guide.GetHeight();
    const int32_t count = m_vertical ? h : w;
    const size_t stride = m_vertical ? size_t(w) : 1;
    const uint8_t* red = m_guide.GetPlane(0);
    const uint8_t* green = m_guide.GetPlane(1);
    const uint8_t* blue = m_guide.GetPlane(2);
    m_startLength = m_tileLength = m_endLength = 0;
    if (w <= 0 || h <= 0 || !red)
        return;
    for (int32_t i = 0; i < count; ++i) {
        const size_t at = size_t(i) * stride;
        m_startLength = uint16_t(m_startLength + (red[at] == 255));
        m_tileLength = uint16_t(m_tileLength + (blue[at] == 255));
        m_endLength = uint16_t(m_endLength + (green[at] == 255));
    }
}

// Composes the thumb at the beginning of its track-long sprite and leaves the rest zero. The
// length follows the visible share of the content but never drops below the two caps, unless the
// area itself is shorter.
void ScrollBar::BuildThumb(const SkinImageSlot& image)
{
    Sprite& sprite = m_thumb.sprite;
    // Without this, a shorter thumb would leave the tail of the previous one behind.
    sprite.Fill(0, kAllPlanes);
    const ControlRect& area = m_thumb.Area();
    const int32_t length = m_vertical ? area.bottom - area.top : area.right - area.left;
    const int32_t caps = int32_t(m_startLength) + m_endLength;
    // The thumb's share of the track: the whole track when everything is
    // visible, nothing but the caps when nothing is.
    int32_t full = length;
    // With a length of 200, total 1000 and page 250 the thumb takes 50; caps of 8 leave 42 for the
    // middle.
    if (m_total > m_page)
        full = m_page == 0 ? 0 : TruncToInt(double(length) / (double(m_total) / double(m_page)));
    const int32_t middle = std::clamp(full - caps, 0, std::max(length - caps, 0));
    m_thumbLength = uint16_t(std::clamp(caps + middle, 0, std::max(length, 0)));

    // Along the bar: which image line each thumb line takes, -1 for none.
    const int32_t imageLength = m_vertical ? image.GetHeight() : image.GetWidth();
    const auto sourceLine = [&](int32_t i) -> int32_t {
        int32_t line = -1;
        if (i < m_startLength)
            line = i;
        else if (i < m_startLength + middle)
            line = m_tileLength ? m_startLength + (i - m_startLength) % m_tileLength : -1;
        else
            line = m_startLength + m_tileLength + (i - m_startLength - middle);
        return line < imageLength ? line : -1;
    };
    const int32_t spriteWidth = sprite.GetWidth();
    const int32_t spriteHeight = sprite.GetHeight();
    const int32_t imageWidth = image.GetWidth();
    const int32_t imageHeight = image.GetHeight();
    for (int p = 0; p < 4; ++p) {
        const uint8_t* src = image.GetPlane(uint32_t(p));
        uint8_t* dst = sprite.GetPlane(p);
        if (!src || !dst)
            continue;
        // A vertical thumb takes whole image rows, which can be copied in one go; a horizontal one
        // picks a different column for each pixel, so it is copied singly.
        if (m_vertical) {
            const int32_t x0 = image.GetRect().left - area.left;
            const int32_t columns = std::min({spriteWidth - x0, imageWidth});
            if (x0 < 0 || columns <= 0)
                continue;
            for (int32_t i = 0; i < m_thumbLength && i < spriteHeight; ++i) {
                const int32_t line = sourceLine(i);
                if (line >= 0)
                    std::memcpy(dst + size_t(i) * spriteWidth + x0, src + size_t(line) * imageWidth, size_t(columns));
            }
        } else {
            const int32_t y0 = image.GetRect().top - area.top;
            if (y0 < 0)
                continue;
            for (int32_t r = 0; r < imageHeight && y0 + r < spriteHeight; ++r)
                for (int32_t i = 0; i < m_thumbLength && i < spriteWidth; ++i) {
                    const int32_t line = sourceLine(i);
                    if (line >= 0)
                        dst[size_t(y0 + r) * spriteWidth + i] = src[size_t(r) * imageWidth + line];
                }
        }
    }
    // The hit rectangle covers only the visible thumb, not the longer sprite.
    const int32_t start = ThumbStart();
    m_thumbRect = m_vertical ? ControlRect{area.left, start, area.right, start + m_thumbLength}
                             : ControlRect{start, area.top, start + m_thumbLength, area.bottom};
}

// Moves the thumb without repainting, notifying or touching m_position; callers do what they need
// of these. A thumb longer than the track is held at the track's start.
void ScrollBar::PlaceThumb(int32_t start)
{
    const int32_t lowest = TrackStart();
    const int32_t highest = TrackEnd() - m_thumbLength;
    start = std::max(start, lowest);
    if (start > highest)
        start = std::max(highest, lowest);
    Sprite& sprite = m_thumb.sprite;
    if (m_vertical) {
        sprite.SetPosition(sprite.GetX(), Wrap16(start));
        m_thumbRect.top = start;
        m_thumbRect.bottom = start + m_thumbLength;
    } else {
        sprite.SetPosition(Wrap16(start), sprite.GetY());
        m_thumbRect.left = start;
        m_thumbRect.right = start + m_thumbLength;
    }
}

// Each layer remembers the state it last drew, so repeated calls, as on every mouse move, redraw
// nothing. The thumb is also rebuilt when total or page differs from the values it was built with.
void ScrollBar::ShowState(uint8_t state)
{
    if (!m_created)
        return;
    m_state = state;
    const uint8_t opacity = state == kStateDisabled ? m_disabledOpacity : 255;
    m_background.sprite.SetOpacity(opacity);
    m_thumb.sprite.SetOpacity(opacity);
    ControlRect repaint;
    if (state != m_background.lastState && m_background.HasImages() && m_background.HasSprite()) {
        const SkinImageSlot* image = m_background.Choose(state, true);
        // A state without an image hides the layer instead of leaving the old picture.
        m_background.sprite.SetVisible(image != nullptr);
        if (image)
            image->DrawInto(m_background.sprite, m_background.Area());
        m_background.lastState = state;
        ControlRects::Widen(repaint, ControlRects::FromSprite(m_background.sprite));
    }
    const bool rebuild = state != m_thumb.lastState || m_total != m_builtTotal || m_page != m_builtPage;
    if (rebuild && m_thumb.HasImages() && m_thumb.HasSprite()) {
        const SkinImageSlot* image = m_thumb.Choose(state, true);
        m_thumb.sprite.SetVisible(image != nullptr);
        if (image) {
            BuildThumb(*image);
            // A thumb that has just grown may reach past the track's end, so it is pulled back.
            if (ThumbStart() + m_thumbLength > TrackEnd())
                PlaceThumb(TrackEnd() - m_thumbLength);
        }
        m_thumb.lastState = state;
        m_builtTotal = m_total;
        m_builtPage = m_page;
        ControlRects::Widen(repaint, ControlRects::FromSprite(m_thumb.sprite));
    }
    RepaintRect(m_owner, repaint);
}

// Converts the position into a thumb offset: with a track of 200, a thumb of 50, total 1000, page
// 250 and position 375, it is 150 / 750 * 375 = 75. The value-changed notification goes out on
// each call, even if the position stayed the same.
void ScrollBar::UpdateThumb()
{
    const int32_t room = TrackLength() - m_thumbLength;
    int32_t offset = 0;
    if (m_total > m_page && room > 0)
        offset = TruncToInt(double(room) / double(m_total - m_page) * double(m_position));
    PlaceThumb(int32_t(Wrap16(TrackStart() + offset)));
    Redraw();
    Notify(kNotifyValueChanged, &m_position);
}

// Inverse of the mapping in UpdateThumb, rounded down. With 150 pixels of room for 750 positions,
// each pixel of dragging is worth 5 positions.
uint32_t ScrollBar::ThumbToPosition() const
{
    const int32_t room = TrackLength() - m_thumbLength;
    if (m_total <= m_page || room <= 0)
        return 0;
    const double scale = double(room) / double(m_total - m_page);
    const double position = double(ThumbStart() - TrackStart()) / scale;
    // Written as a negation so that NaN also gives 0.
    if (!(position > 0.0))
        return 0;
    return uint32_t(std::min(std::trunc(position), double(MaxPosition())));
}

void ScrollBar::SetRange(uint32_t total, uint32_t page)
{
    // Raising total to at least page keeps the unsigned difference of the two from wrapping.
    m_total = std::max(total, page);
    m_page = page;
    m_position = std::min(m_position, MaxPosition());
    // Rebuilds the thumb for the new range first, because UpdateThumb needs the new length to
    // place it.
    ShowState(m_state);
    UpdateThumb();
}

void ScrollBar::SetPosition(uint32_t position)
{
    m_position = std::min(position, MaxPosition());
    UpdateThumb();
}

// Returns the position before the step. At 0 the position stays put, but the notification is still
// sent.
uint32_t ScrollBar::LineUp()
{
    const uint32_t old = m_position;
    if (m_position > 0)
        --m_position;
    UpdateThumb();
    return old;
}

uint32_t ScrollBar::LineDown()
{
    const uint32_t old = m_position;
    if (m_position < MaxPosition())
        ++m_position;
    UpdateThumb();
    return old;
}

uint32_t ScrollBar::PageUp()
{
    const uint32_t old = m_position;
    // Paging keeps one line of the old page in view: a page of 10 moves by 9, and a page of 0 or 1
    // still moves by 1.
    const uint32_t step = std::max<uint32_t>(m_page > 0 ? m_page - 1 : 0, 1);
    m_position = m_position > step ? m_position - step : 0;
    UpdateThumb();
    return old;
}

uint32_t ScrollBar::PageDown()
{
    const uint32_t old = m_position;
    const uint32_t step = std::max<uint32_t>(m_page > 0 ? m_page - 1 : 0, 1);
    // The sum is formed in 64 bits so that it can't wrap before it is limited.
    m_position = uint32_t(std::min<uint64_t>(uint64_t(m_position) + step, MaxPosition()));
    UpdateThumb();
    return old;
}

// Pages once towards the point. A point level with the thumb, both edges included, does nothing,
// so paging by a held button stops when the thumb reaches the cursor.
void ScrollBar::PageToward(int32_t x, int32_t y)
{
    const int32_t at = m_vertical ? y : x;
    const int32_t before = m_vertical ? m_thumbRect.top : m_thumbRect.left;
    const int32_t after = m_vertical ? m_thumbRect.bottom : m_thumbRect.right;
    if (at < before)
        PageUp();
    else if (at > after)
        PageDown();
}

// Makes this bar the arrows' parent, so that their clicks arrive in OnChildNotify. Auto-repeat is
// set only on controls whose type is button, which is what makes the cast valid.
void ScrollBar::LinkArrowButtons(int32_t upId, int32_t downId)
{
    m_up.Bind(FindSibling(upId));
    m_down.Bind(FindSibling(downId));
    for (SkinControl* arrow : {m_up.Get(), m_down.Get()}) {
        if (!arrow || arrow == this)
            continue;
        arrow->SetParentControl(this);
        arrow->SetNotifyParent(true);
        if (arrow->GetType() == kControlButton)
            static_cast<Button*>(arrow)->SetAutoRepeat(true);
    }
}

bool ScrollBar::OnChildNotify(uint16_t code, int32_t childId, const char* /*childName*/, uint8_t /*childType*/,
                              void* /*extra*/)
{
    if (code != kNotifyClicked)
        return false;
    if (m_up.Is(childId)) {
        LineUp();
        return true;
    }
    if (m_down.Is(childId)) {
        LineDown();
        return true;
    }
    return false;
}

bool ScrollBar::HitTestShape(int16_t x, int16_t y)
{
    return m_created && m_track.Contains(x, y);
}

bool ScrollBar::OnLButtonDown(int16_t x, int16_t y, uint8_t /*flags*/)
{
    if (m_thumbRect.Contains(x, y)) {
        // The grab offset keeps the thumb from jumping to the cursor: grabbed at 46 with its left
        // edge at 40, it starts at 54 once the mouse reaches 60.
        m_grabX = x - m_thumbRect.left;
        m_grabY = y - m_thumbRect.top;
        m_dragging = true;
        ShowState(kStatePressed);
        m_hover.Stop(*this);
        return true;
    }
    // A press beside the thumb pages at once; the delay timer then leads to repeated paging while
    // the button is held.
    PageToward(x, y);
    m_delay.Start(*this, kRepeatDelay);
    return true;
}

bool ScrollBar::OnMouseMove(int16_t x, int16_t y, uint8_t /*flags*/)
{
    if (m_dragging) {
        ShowState(kStatePressed);
        // The thumb follows the mouse by pixels and isn't snapped to the derived position.
        // UpdateThumb is avoided here because it would place the thumb anew and send value-changed
        // instead of value-changing.
        PlaceThumb(m_vertical ? y - m_grabY : x - m_grabX);
        Redraw();
        const uint32_t position = ThumbToPosition();
        if (position != m_position) {
            m_position = position;
            Notify(kNotifyValueChanging, &m_position);
        }
        return true;
    }
    ShowState(m_hover.Follow(*this, x, y) ? kStateHighlighted : kStateNormal);
    return true;
}

// Ends both dragging and paging. The drag flag must be cleared before OnMouseMove is called, so
// that the call picks the hover or normal state instead of dragging on.
bool ScrollBar::OnLButtonUp(int16_t x, int16_t y, uint8_t flags)
{
    if (m_dragging) {
        m_dragging = false;
        Notify(kNotifyValueChanged, &m_position);
    }
    m_delay.Stop(*this);
    m_repeat.Stop(*this);
    return OnMouseMove(x, y, flags);
}

bool ScrollBar::OnTimer(uint16_t timer)
{
    switch (timer) {
    case kTimerHoverCheck:
        if (!m_hover.Tick(*this))
            ShowState(kStateNormal);
        break;
    case kTimerRepeatDelay:
        // The delay fires once and hands over to the faster-to-follow repeat timer, which runs
        // until the button is released.
        m_delay.Stop(*this);
        m_repeat.Start(*this, kRepeatPeriod);
        break;
    case kTimerRepeat: {
        int16_t x = 0;
        int16_t y = 0;
        // The cursor is read afresh on each tick, so paging follows a mouse that moved since the
        // press.
        if (HoverTracker::CursorPosition(*this, x, y))
            PageToward(x, y);
        break;
    }
    default: break;
    }
    return true;
}

// Only the sign of direction counts; the position moves by at most one unit.
void ScrollBar::StepToward(int32_t direction)
{
    if (direction < 0 && m_position > 0)
        --m_position;
    else if (direction > 0 && m_position < MaxPosition())
        ++m_position;
    UpdateThumb();
}

bool ScrollBar::OnMouseWheel(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/, int16_t notches)
{
    int32_t steps = int32_t(notches) * m_wheelStep;
    if (m_wheelReversed)
        steps = -steps;
    // Each unit is a separate step with its own notification: 2 notches with a wheel step of 3
    // give six, reversed or not.
    for (int32_t i = 0; i < std::abs(steps); ++i)
        StepToward(steps);
    return true;
}

void ScrollBar::Enable(bool enable)
{
    SkinControl::Enable(enable);
    if (!m_hover.FollowEnabled(*this, enable))
        ShowState(kStateDisabled);
    // The bar skips itself here, since calling its own Enable would recurse without end.
    for (SkinControl* arrow : {m_up.Get(), m_down.Get()})
        if (arrow && arrow != this)
            arrow->Enable(enable);
}

void ScrollBar::Redraw()
{
    if (!m_created)
        return;
    ControlRect area;
    if (m_background.HasImages() && m_background.HasSprite())
        ControlRects::Widen(area, ControlRects::FromSprite(m_background.sprite));
    if (m_thumb.HasImages() && m_thumb.HasSprite()) {
        ControlRect thumb = ControlRects::FromSprite(m_thumb.sprite);
        // The sprite is as long as the track, so once moved it reaches past the end; only the part
        // within the track needs repainting.
        if (m_vertical)
            thumb.bottom = std::min(thumb.bottom, m_track.bottom);
        else
            thumb.right = std::min(thumb.right, m_track.right);
        if (!thumb.IsEmpty())
            ControlRects::Widen(area, thumb);
    }
    RepaintRect(m_owner, area);
}
