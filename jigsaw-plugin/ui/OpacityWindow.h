#pragma once
#include "jigsaw-plugin/ui/EffectWindow.h"

// The opacity effect window ("FXopac"): one opacity in percent, stored as
// 0..255. Its built-in preview is the picture itself at that opacity over
// the backdrop, and a final slider change reaches the main preview at once.
class OpacityWindow : public EffectWindow {
public:
    OpacityWindow();

    bool OnCreate(Compositor* compositor, uint16_t width, uint16_t height) override;
    void RenderPreview() override;

protected:
    void CopyEffect(EffectBlocks& to, const EffectBlocks& from) const override { to.opacity = from.opacity; }
    void SetEnabled(EffectBlocks& blocks) const override { blocks.opacity.enabled = 1; }
    int32_t GetParam(const EffectBlocks& blocks, int /*row*/) const override { return blocks.opacity.opacity; }
    void SetParam(EffectBlocks& blocks, int /*row*/, int32_t value) const override
    {
        blocks.opacity.opacity = uint8_t(value);
    }
    uint16_t SliderUpdateDelay() const override { return 0; }
};
