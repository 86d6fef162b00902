#pragma once
#include <cstdint>

#include "framework/controls/Button.h"

// A check box: the button's machine on two planes, on and off. The
// button's slots hold the On images; the Off images have slots of their own.
class CheckBox : public Button {
public:
    enum OffSlot : uint8_t {
        kNormalOff,
        kHighlightedOff,
        kPressedOff,
        kPressedOutOff,
        kDisabledOff,
        kOffCount
    };
    // The checked states; each unchecked one follows its checked one.
    enum CheckState : uint8_t {
        kCheckNormal = 1,
        kCheckHighlighted = 3,
        kCheckPressed = 5,
        kCheckPressedOut = 7,
        kCheckDisabled = 9,
    };

    CheckBox();
    ~CheckBox() override;

    void Enable(bool enable) override;
    void SetCheck(uint8_t value, bool notify) override;
    [[nodiscard]] bool Create(SkinWindow* owner, int32_t id, const String& name, ResourceContainer* skin) override;
    bool OnMouseMove(int16_t x, int16_t y, uint8_t flags) override;
    bool OnLButtonDown(int16_t x, int16_t y, uint8_t flags) override;
    bool OnLButtonUp(int16_t x, int16_t y, uint8_t flags) override;

    // A CheckState, or one more for the unchecked image.
    void ShowState(uint8_t state) override;

protected:
    uint8_t RestingState() const override { return ByCheck(kCheckNormal); }

private:
    uint8_t ByCheck(CheckState onState) const { return m_check ? uint8_t(onState) : uint8_t(onState + 1); }

    SkinImageSlot m_off[kOffCount];
};
