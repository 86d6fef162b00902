#pragma once
#include "jigsaw-plugin/ui/EffectWindow.h"

// The hue/saturation/lightness effect window ("FXhsl", RGB documents only):
// hue -180..180 on sliders of 0..360, saturation and lightness -100..100 on
// sliders of 0..200, each with its A box.
class HueSaturationWindow : public EffectWindow {
public:
    enum Row {
        kHue = 0,
        kSaturation = 1,
        kLightness = 2
    };

    HueSaturationWindow();

    bool OnCreate(Compositor* compositor, uint16_t width, uint16_t height) override;
    void RenderPreview() override;

protected:
    void CopyEffect(EffectBlocks& to, const EffectBlocks& from) const override { to.hsl = from.hsl; }
    void SetEnabled(EffectBlocks& blocks) const override
    {
        blocks.hsl.enabled = 1;
        blocks.hsl.reserved = 0;
    }
    int32_t GetParam(const EffectBlocks& blocks, int row) const override;
    void SetParam(EffectBlocks& blocks, int row, int32_t value) const override;
};
