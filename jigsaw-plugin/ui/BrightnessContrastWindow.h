#pragma once
#include "jigsaw-plugin/ui/EffectWindow.h"

// The brightness/contrast effect window ("FXbc"): brightness and contrast
// from -100 to 100, each with its A box, its start and end sliders (0..200)
// and its edit.
class BrightnessContrastWindow : public EffectWindow {
public:
    enum Row {
        kBrightness = 0,
        kContrast = 1
    };

    BrightnessContrastWindow();

    bool OnCreate(Compositor* compositor, uint16_t width, uint16_t height) override;
    void RenderPreview() override;

protected:
    void CopyEffect(EffectBlocks& to, const EffectBlocks& from) const override;
    void SetEnabled(EffectBlocks& blocks) const override { blocks.brightnessContrast.enabled = 1; }
    int32_t GetParam(const EffectBlocks& blocks, int row) const override;
    void SetParam(EffectBlocks& blocks, int row, int32_t value) const override;
    void MergeVaried(const EffectBlocks& interpolated, const EffectBlocks& saved, EffectBlocks& out) const override;
};
