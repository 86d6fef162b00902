#pragma once
#include "jigsaw-plugin/ui/EffectWindow.h"

// The Gaussian blur effect window ("FXblur"): one radius 0..100 (the sigma
// in pixels) that follows the Auto Adjustments box alone.
class GaussianBlurWindow : public EffectWindow {
public:
    GaussianBlurWindow();

    bool OnCreate(Compositor* compositor, uint16_t width, uint16_t height) override;
    void RenderPreview() override;

protected:
    void CopyEffect(EffectBlocks& to, const EffectBlocks& from) const override { to.blur = from.blur; }
    void SetEnabled(EffectBlocks& blocks) const override { blocks.blur.enabled = 1; }
    int32_t GetParam(const EffectBlocks& blocks, int /*row*/) const override { return blocks.blur.radius; }
    void SetParam(EffectBlocks& blocks, int /*row*/, int32_t value) const override
    {
        blocks.blur.radius = uint8_t(value);
    }
};
