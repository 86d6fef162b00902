#pragma once
#include <cstdint>

#include "framework/controls/SkinImageSlot.h"
#include "framework/imaging/Sprite.h"
#include "framework/windows/SkinControl.h"

// A picture revealed pixel by pixel as a value rises from the minimum to the
// maximum; a one-plane map gives the order in which the pixels appear.
class ProgressBar : public SkinControl {
public:
    ProgressBar();
    ~ProgressBar() override;

    [[nodiscard]] bool Create(SkinWindow* owner, int32_t id, const String& name, ResourceContainer* skin) override;
    void GetRect(ControlRect& rect) override { rect = m_barRect; }
    void Redraw() override;

    // Stores the value, redraws and reports kNotifyValueChanged with the percent.
    void SetValue(double value);
    void Render();
    // Takes effect with the next SetValue.
    void SetRange(double minimum, double maximum)
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }
    // Shows or hides the bar's sprite and repaints its place: a hidden bar
    // leaves nothing behind. Always true.
    bool SetVisible(bool visible);

    double GetValue() const { return m_value; }
    const Sprite& GetSprite() const { return m_sprite; }

    // (value - minimum) / (maximum - minimum) x scale, truncated toward zero
    // and clamped to 0..scale before any integer conversion (NaN and huge
    // values included); 0 for an empty range.
    static int32_t Level(double value, double minimum, double maximum, int32_t scale);

private:
    SkinImageSlot m_normal;
    SkinImageSlot m_data;
    Sprite m_sprite;
    ControlRect m_barRect;
    double m_minimum = 0.0;
    double m_maximum = 100.0;
    double m_value = 50.0;
    int32_t m_percent = 0;
};
