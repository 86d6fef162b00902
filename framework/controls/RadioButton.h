#pragma once
#include <cstdint>

#include "framework/controls/Button.h"

// A radio button: unselected it runs the button's machine; a completed
// click selects it, clears the rest of its group and reports. A selected
// button ignores the mouse until something deselects it.
class RadioButton : public Button {
public:
    enum RadioState : uint8_t {
        kStateSelected = 1,
        kStateUnselected = 2,
        kStateHover = 4,
        kStateDown = 8,
        kStateDownOut = 16,
        kStateDisabledSelected = 32,
        kStateDisabledUnselected = 64,
    };

    RadioButton();
    ~RadioButton() override;

    void Enable(bool enable) override;
    void SetCheck(uint8_t value, bool notify) override;
    [[nodiscard]] bool Create(SkinWindow* owner, int32_t id, const String& name, ResourceContainer* skin) override;
    bool OnMouseMove(int16_t x, int16_t y, uint8_t flags) override;
    bool OnLButtonDown(int16_t x, int16_t y, uint8_t flags) override;
    bool OnLButtonUp(int16_t x, int16_t y, uint8_t flags) override;

    void ShowState(uint8_t state) override;

protected:
    uint8_t RestingState() const override { return m_check ? kStateSelected : kStateUnselected; }

private:
    SkinImageSlot m_normalOff;
    SkinImageSlot m_disabledOff;
};
