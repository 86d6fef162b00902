#pragma once
#include "jigsaw-plugin/ui/BevelLight.h"
#include "jigsaw-plugin/ui/EffectWindow.h"

// The bevel effect window ("FXbevel"): size 0..200, depth 0..999 and soften
// 0..20 vary in Auto Adjustments mode by their A boxes; the light direction
// (a thumb dragged on the light zone, or an angle and altitude typed), the
// highlight and shadow colours (swatches that open the colour picker) and
// their opacities in percent are the same for every piece.
class BevelWindow : public EffectWindow {
public:
    enum Row {
        kSize = 0,
        kDepth = 1,
        kSoften = 2
    };
    enum Zone : uint8_t {
        kLightZone = 0,
        kHighlightSwatch = 1,
        kShadowSwatch = 2,
        kNoZone = 255
    };
    static constexpr int32_t kThumbOffset = 10;
    static constexpr double kGrabMargin = 5.0;

    BevelWindow();

    bool OnCreate(Compositor* compositor, uint16_t width, uint16_t height) override;
    bool OnMouseMove(int16_t x, int16_t y, uint8_t flags) override;
    bool OnLButtonDown(int16_t x, int16_t y, uint8_t flags) override;
    bool OnLButtonUp(int16_t x, int16_t y, uint8_t flags) override;
    bool OnControlNotify(uint16_t code, int32_t id, const char* name, uint8_t type, void* extra) override;
    void ClearFocusedControl(int32_t id) override;
    void RenderPreview() override;

    void MoveThumb(const BevelLight::Vector& light);
    void ShowAngleAltitude();
    void DrawSwatches();
    const BevelLight& GetLight() const { return m_light; }
    const Sprite& GetThumb() const { return m_thumb; }
    bool IsDraggingLight() const { return m_draggingLight != 0; }

protected:
    void CopyEffect(EffectBlocks& to, const EffectBlocks& from) const override { to.bevel = from.bevel; }
    void SetEnabled(EffectBlocks& blocks) const override { blocks.bevel.enabled = 1; }
    int32_t GetParam(const EffectBlocks& blocks, int row) const override;
    void SetParam(EffectBlocks& blocks, int row, int32_t value) const override;
    // The light, colours and opacities of every piece are the start block's.
    void AutoBase(const EffectBlocks& /*saved*/, EffectBlocks& out) const override { CopyEffect(out, m_start); }
    void OnLoaded() override;

private:
    enum Setting {
        kHighlightOpacity = 0,
        kShadowOpacity = 1,
        kAngle = 2,
        kAltitude = 3,
        kSettingCount = 4
    };

    bool AddShadingControls();
    int FindSetting(int32_t id, bool slider) const;
    void OnOpacitySlider(int setting, int32_t value, bool dragging);
    void CommitSetting(int setting, const char* text);
    void StoreOpacities();
    void SetLight(const BevelLight::Vector& light, bool bothBlocks);
    void OnZoneHover(int16_t x, int16_t y);
    void OnThumbDragged(int16_t x, int16_t y);
    bool PickColour(bool shadow);

    struct SettingControls {
        ControlRef<Edit> edit;
        ControlRef<Slider> slider;
        SliderEditBinding binding;
    };

    static uint8_t s_lastZone;

    SettingControls m_settings[kSettingCount];
    Sprite m_highlightSwatch;
    Sprite m_shadowSwatch;
    Sprite m_thumb;
    ControlRect m_highlightSwatchRect;
    ControlRect m_shadowSwatchRect;
    ControlRect m_lightZoneRect;
    BevelLight m_light;
    uint8_t m_draggingLight = 0;
};
