/*
 * Declares a skinned control that holds a position against a total and a page, all unsigned, and
 * shows it as a thumb on a track. One flag, m_vertical, chooses which coordinates count, and the
 * track and thumb helpers read it so that code built on them need not ask about the axis. The
 * highest position depends on both range values, so total, page and position have to be considered
 * together whenever one of them changes.
 */
#pragma once
#include <cstdint>

#include "framework/controls/HoverTracker.h"
#include "framework/controls/SkinImageSlot.h"
#include "framework/controls/StateLayer.h"
#include "framework/controls/TimerSwitch.h"
#include "framework/windows/ControlRef.h"
#include "framework/windows/SkinControl.h"

// A position within a range shown as a thumb on a track. The thumb's length
// follows the visible share; it is assembled from a start cap, a repeated
// middle tile and an end cap, sliced as a guide image marks. Drag, paging
// on the track, linked arrow buttons and the wheel move it.
class ScrollBar : public SkinControl {
public:
    static constexpr uint32_t kRepeatDelay = 500;
    static constexpr uint32_t kRepeatPeriod = 50;

    ScrollBar();
    ~ScrollBar() override;

    void Enable(bool enable) override;
    [[nodiscard]] bool Create(SkinWindow* owner, int32_t id, const String& name, ResourceContainer* skin) override;
    void Redraw() override;
    bool OnTimer(uint16_t timer) override;
    bool OnMouseMove(int16_t x, int16_t y, uint8_t flags) override;
    bool OnLButtonDown(int16_t x, int16_t y, uint8_t flags) override;
    bool OnLButtonUp(int16_t x, int16_t y, uint8_t flags) override;
    bool OnMouseWheel(int16_t x, int16_t y, uint8_t flags, int16_t notches) override;
    bool HitTestShape(int16_t x, int16_t y) override;
    bool OnChildNotify(uint16_t code, int32_t childId, const char* childName, uint8_t childType, void* extra) override;

    void SetRange(uint32_t total, uint32_t page);
    void SetPosition(uint32_t position);
    // Both outputs are written, in the order SetRange takes them, so a caller can change one value
    // and hand the pair back.
    void GetRange(uint32_t& total, uint32_t& page) const
    {
        total = m_total;
        page = m_page;
    }
    uint32_t GetPosition() const { return m_position; }
    uint32_t LineUp();
    uint32_t LineDown();
    uint32_t PageUp();
    uint32_t PageDown();
    void PageToward(int32_t x, int32_t y);
    void LinkArrowButtons(int32_t upId, int32_t downId);

    void ShowState(uint8_t state);
    void UpdateThumb();

    bool IsVertical() const { return m_vertical; }
    // A reference to the live member: copy it if the old rectangle is still needed after the thumb
    // changes.
    const ControlRect& GetThumbRect() const { return m_thumbRect; }
    const ControlRect& GetTrack() const { return m_track; }
    uint16_t GetThumbLength() const { return m_thumbLength; }
    const Sprite& GetThumbSprite() const { return m_thumb.sprite; }
    uint8_t GetState() const { return m_state; }

private:
    // With a total of 100 and a page of 10 the last position is 90. When the page covers the whole
    // total the answer is 0; without that test the unsigned subtraction would wrap to a huge
    // number.
    uint32_t MaxPosition() const { return m_total > m_page ? m_total - m_page : 0; }
    int32_t TrackStart() const { return m_vertical ? m_track.top : m_track.left; }
    int32_t TrackEnd() const { return m_vertical ? m_track.bottom : m_track.right; }
    int32_t TrackLength() const { return TrackEnd() - TrackStart(); }
    // Read from the sprite itself and not from m_thumbRect, so it follows whatever position the
    // sprite was last given.
    int32_t ThumbStart() const { return m_vertical ? m_thumb.sprite.GetY() : m_thumb.sprite.GetX(); }
    void CountSlices();
    void BuildThumb(const SkinImageSlot& image);
    // Puts the thumb sprite's start along the bar, clamped to the track.
    void PlaceThumb(int32_t start);
    uint32_t ThumbToPosition() const;
    void StepToward(int32_t direction);

    StateLayer m_background;
    StateLayer m_thumb;
    SkinImageSlot m_guide;
    ControlRect m_track;
    bool m_dragging = false;
    int32_t m_grabX = 0;
    int32_t m_grabY = 0;
    HoverTracker m_hover;
    bool m_vertical = false;
    uint16_t m_startLength = 0;
    uint16_t m_tileLength = 0;
    uint16_t m_endLength = 0;
    uint16_t m_thumbLength = 0;
    ControlRect m_thumbRect;
    uint32_t m_total = 100;
    uint32_t m_page = 10;
    uint32_t m_position = 0;
    // These start at 0, unlike m_total and m_page, so the two pairs differ in a new object.
    uint32_t m_builtTotal = 0;
    uint32_t m_builtPage = 0;
    TimerSwitch m_delay;
    TimerSwitch m_repeat;
    ControlRef<SkinControl> m_up;
    ControlRef<SkinControl> m_down;
    uint8_t m_state = kStateNormal;
};
