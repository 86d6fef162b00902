#pragma once
#include <cstdint>

#include "framework/controls/Button.h"

// A check box: the button's machine on two planes, on and off. The
// button's slots hold the On images; the Off images have slots of their own.
class CheckBox : public Button {
public:
    enum OffSlot : uint8_t { kNormalOff, kHighlightedOff, kPressedOff, kPressedOutOff, kDisabledOff, kOffCount };

    CheckBox();
    ~CheckBox() override;

    void Enable(bool enable) override;
    void SetCheck(uint8_t value, bool notify) override;
    bool Create(SkinWindow* owner, int32_t id, const String& name, ResourceContainer* skin) override;
    bool OnMouseMove(int16_t x, int16_t y, uint8_t flags) override;
    bool OnLButtonDown(int16_t x, int16_t y, uint8_t flags) override;
    bool OnLButtonUp(int16_t x, int16_t y, uint8_t flags) override;

    // States: 1/2 normal on/off, 3/4 highlighted, 5/6 pressed, 7/8 pressed
    // with the mouse outside, 9/10 disabled.
    void ShowState(uint8_t state) override;

protected:
    uint8_t RestingState() const override { return m_check ? 1 : 2; }

private:
    uint8_t ByCheck(uint8_t onState) const { return m_check ? onState : uint8_t(onState + 1); }

    SkinImageSlot m_off[kOffCount];
};
