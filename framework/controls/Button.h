#pragma once
#include <cstdint>

#include "framework/controls/HoverTracker.h"
#include "framework/controls/SkinImageSlot.h"
#include "framework/controls/TimerSwitch.h"
#include "framework/imaging/Sprite.h"
#include "framework/windows/SkinControl.h"

// A push button drawn from state images with a hit mask. It can repeat
// while held (scroll arrows) or report on the press (menu buttons).
class Button : public SkinControl {
public:
    enum Slot : uint8_t {
        kNormal,
        kHighlighted,
        kPressed,
        kPressedOut,
        kDisabled,
        kData,
        kSlotCount
    };
    static constexpr uint32_t kRepeatDelay = 500;
    static constexpr uint32_t kRepeatPeriod = 50;

    Button();
    ~Button() override;

    void Enable(bool enable) override;
    [[nodiscard]] bool Create(SkinWindow* owner, int32_t id, const String& name, ResourceContainer* skin) override;
    void GetRect(ControlRect& rect) override { rect = m_area; }
    void Redraw() override;
    bool OnTimer(uint16_t timer) override;
    bool OnMouseMove(int16_t x, int16_t y, uint8_t flags) override;
    bool OnLButtonDown(int16_t x, int16_t y, uint8_t flags) override;
    bool OnLButtonUp(int16_t x, int16_t y, uint8_t flags) override;
    bool HitTestShape(int16_t x, int16_t y) override;

    virtual void ShowState(uint8_t state);
    void SetAutoRepeat(bool on) { m_autoRepeat = on; }
    void SetNotifyOnPress(bool on) { m_notifyOnPress = on; }

    uint8_t GetShownState() const { return m_shownState; }
    const Sprite& GetSprite() const { return m_sprite; }

protected:
    struct ImageName {
        const char* suffix;
        SkinImageSlot* slot;
        bool required;
        uint32_t planes;
    };
    // Loads the images in order into the area; false with error 192 when a
    // required one is missing (a missing first image stops at once).
    [[nodiscard]] bool LoadImages(const ImageName* names, int count);
    // Creates and registers the sprite, marks the control created.
    [[nodiscard]] bool FinishCreate();
    // Draws one image (null: nothing) as the given state.
    void ShowImage(uint8_t state, const SkinImageSlot* image, uint8_t opacity);
    // The opacity of a disabled state drawn from its own image `own` (255),
    // or from a borrowed one (the disabled opacity). A disabled opacity of 0
    // hides the control whichever image it would show.
    uint8_t DisabledOpacity(const SkinImageSlot& own) const
    {
        return own.IsPresent() && m_disabledOpacity != 0 ? 255 : m_disabledOpacity;
    }
    // The un-hovered state the hover check falls back to.
    virtual uint8_t RestingState() const { return kStateNormal; }

    SkinImageSlot m_images[kSlotCount];
    Sprite m_sprite;
    ControlRect m_area;
    uint8_t m_shownState = 255;
    bool m_pressed = false;
    HoverTracker m_hover;
    bool m_autoRepeat = false;
    TimerSwitch m_delay;
    TimerSwitch m_repeat;
    bool m_notifyOnPress = false;
};
