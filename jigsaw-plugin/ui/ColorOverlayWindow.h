#pragma once
#include "jigsaw-plugin/ui/EffectWindow.h"

// The colour overlay effect window ("FXcovr"): a colour from the colour
// picker on a start and an end swatch, and an opacity in percent (stored as
// 0..255). In Auto Adjustments mode the colour (every mode's components
// separately) and the opacity each vary when their A box is on.
class ColorOverlayWindow : public EffectWindow {
public:
    enum AutoBoxes {
        kColourBox = 0,
        kOpacityBox = 1
    };

    ColorOverlayWindow();

    bool OnCreate(Compositor* compositor, uint16_t width, uint16_t height) override;
    bool OnLButtonDown(int16_t x, int16_t y, uint8_t flags) override;
    void RenderPreview() override;
    void DrawSwatches();

    const Sprite& GetSwatch(bool end) const { return end ? m_endSwatch : m_startSwatch; }

protected:
    void CopyEffect(EffectBlocks& to, const EffectBlocks& from) const override { to.overlay = from.overlay; }
    void SetEnabled(EffectBlocks& blocks) const override { blocks.overlay.enabled = 1; }
    int32_t GetParam(const EffectBlocks& blocks, int /*row*/) const override { return blocks.overlay.opacity; }
    void SetParam(EffectBlocks& blocks, int /*row*/, int32_t value) const override
    {
        blocks.overlay.opacity = uint8_t(value);
    }
    void InterpolateExtra(double t, EffectBlocks& out) const override;
    void MergeVaried(const EffectBlocks& interpolated, const EffectBlocks& saved, EffectBlocks& out) const override;
    void OnAutoBoxChanged(int box, bool on) override;
    void OnAutoControlsEnabled(bool on) override;
    void OnLoaded() override { DrawSwatches(); }

private:
    bool AddSwatch(const char* suffix, ControlRef<StaticImage>& image, Sprite& swatch, ControlRect& rect);
    void FillSwatch(Sprite& swatch, const HostColor& colour);
    void ShowSwatches();
    bool PickColour(bool end);

    ControlRef<StaticImage> m_startSwatchImage;
    ControlRef<StaticImage> m_endSwatchImage;
    Sprite m_startSwatch;
    Sprite m_endSwatch;
    ControlRect m_startSwatchRect;
    ControlRect m_endSwatchRect;
};
