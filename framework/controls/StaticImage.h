#pragma once
#include <cstdint>

#include "framework/controls/SkinImageSlot.h"
#include "framework/imaging/Sprite.h"
#include "framework/windows/SkinControl.h"

// A picture with an optional disabled variant. The program may draw into
// its sprite. As the child of another control it hands the mouse to it.
class StaticImage : public SkinControl {
public:
    enum State : uint8_t {
        kStateNormal = 1,
        kStateDisabled = 8
    };
    // The extra of a wheel turn handed to the parent (kNotifyMouseWheel):
    // the point in window coordinates and the notches.
    struct WheelPoint {
        int32_t x;
        int32_t y;
        int16_t notches;
    };

    StaticImage();
    ~StaticImage() override;

    void Enable(bool enable) override;
    [[nodiscard]] bool Create(SkinWindow* owner, int32_t id, const String& name, ResourceContainer* skin) override;
    void GetRect(ControlRect& rect) override;
    void Redraw() override;
    bool OnMouseMove(int16_t x, int16_t y, uint8_t flags) override;
    bool OnLButtonDown(int16_t x, int16_t y, uint8_t flags) override;
    bool OnLButtonUp(int16_t x, int16_t y, uint8_t flags) override;
    bool OnMouseWheel(int16_t x, int16_t y, uint8_t flags, int16_t notches) override;
    // Hit while disabled as well.
    bool HitTest(int16_t x, int16_t y) override { return HitTestShape(x, y); }
    bool HitTestShape(int16_t x, int16_t y) override;

    void ShowState(uint8_t state, bool force);
    void Reshow() { ShowState(m_shownState, true); }
    // The rectangle and planes of a state's image; null for other states or before Create.
    const uint8_t* GetStateRect(uint8_t state, ControlRect& rect) const;
    // The same planes (R, G, B, A) for drawing on; Reshow shows the change.
    uint8_t* GetStateRect(uint8_t state, ControlRect& rect);
    Sprite& GetSprite() { return m_sprite; }
    uint8_t GetShownState() const { return m_shownState; }

protected:
    const SkinImageSlot* StateImage(uint8_t state) const;
    // Sends a mouse event to the parent control; false without one.
    bool ForwardToParent(uint16_t code, void* extra);

    SkinImageSlot m_normal;
    SkinImageSlot m_disabled;
    Sprite m_sprite;
    ControlRect m_area;
    uint8_t m_shownState = 255;
};
