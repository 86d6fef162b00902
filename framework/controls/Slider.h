#pragma once
#include <cstdint>

#include "framework/controls/HoverTracker.h"
#include "framework/controls/SkinImageSlot.h"
#include "framework/controls/SliderPath.h"
#include "framework/controls/StateLayer.h"
#include "framework/windows/SkinControl.h"

// A slider whose thumb moves along a path of points laid down in the skin:
// a straight line, a curve or a closed loop (a dial). Its value is always
// the value of the point the thumb stands on.
class Slider : public SkinControl {
public:
    Slider();
    ~Slider() override;

    void Enable(bool enable) override;
    [[nodiscard]] bool Create(SkinWindow* owner, int32_t id, const String& name, ResourceContainer* skin) override;
    void Redraw() override;
    bool OnTimer(uint16_t timer) override;
    bool OnMouseMove(int16_t x, int16_t y, uint8_t flags) override;
    bool OnLButtonDown(int16_t x, int16_t y, uint8_t flags) override;
    bool OnLButtonUp(int16_t x, int16_t y, uint8_t flags) override;
    bool OnMouseWheel(int16_t x, int16_t y, uint8_t flags, int16_t notches) override;
    bool HitTestShape(int16_t x, int16_t y) override;

    virtual void SetValue(int32_t value, bool notify);
    virtual int32_t GetValue() const { return m_value; }
    [[nodiscard]] virtual bool SetClosed(bool closed);
    virtual bool IsClosed() const { return m_closed; }

    bool SetIndex(uint16_t index, bool notify);
    bool JumpToNearestPoint(int16_t x, int16_t y);
    void ShowState(uint8_t state);

    uint16_t GetIndex() const { return m_index; }
    const SliderPath& GetPath() const { return m_path; }
    const Sprite& GetThumbSprite() const { return m_thumb.sprite; }
    uint8_t GetThumbState() const { return m_thumb.lastState; }

private:
    void ShowLayer(StateLayer& layer, uint8_t state, ControlRect& repaint);

    SliderPath m_path;
    bool m_closed = false;
    StateLayer m_background;
    StateLayer m_thumb;
    SkinImageSlot m_hotZone;
    bool m_dragging = false;
    HoverTracker m_hover;
    int32_t m_hotSpotX = 0;
    int32_t m_hotSpotY = 0;
    uint16_t m_index = 0;
    int32_t m_value = 0;
};
