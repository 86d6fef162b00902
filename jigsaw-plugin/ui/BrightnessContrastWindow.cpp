/*
 * Supplies the two value rows, brightness and contrast, that the shared effect window code edits,
 * interpolates and previews. OnCreate hands the row table to the base class, which then reaches
 * the effect's fields through GetParam, SetParam and CopyEffect. Both values are signed bytes, so
 * MergeVaried has to carry them through a merge that works on plain bytes.
 */
#include "jigsaw-plugin/ui/BrightnessContrastWindow.h"

namespace {

constexpr uint8_t kMid = 128;
// The sliders run from 0 to 200 and the offset shifts them to the signed range, so position 130
// stands for 30 and position 100 for 0.
constexpr SliderEditBinding::Options kSigned{.range = {-100.0, 100.0}, .offset = -100.0, .negatives = true};
constexpr EffectRows::Desc kRows[] = {
    {"_Bright1", "_Bright2", "_Bright", nullptr, "_RangeBright", 0, kSigned, false, 200, -100, 100},
    {"_Contrast1", "_Contrast2", "_Contrast", nullptr, "_RangeContrast", 1, kSigned, false, 200, -100, 100},
};
constexpr const char* kAutoBoxes[] = {"_ABrightness", "_AContrast"};

}  // namespace

BrightnessContrastWindow::BrightnessContrastWindow() : EffectWindow("bc", 16) {}

bool BrightnessContrastWindow::OnCreate(Compositor* compositor, uint16_t width, uint16_t height)
{
    // The chain stops at the first step that fails, so FinishCreate runs only once both rows and
    // both A boxes exist.
    return EffectWindow::OnCreate(compositor, width, height) && AddRows(kRows, 2, kAutoBoxes, 2) && FinishCreate();
}

void BrightnessContrastWindow::MergeVaried(const EffectBlocks& interpolated, const EffectBlocks& saved,
                                           EffectBlocks& out) const
{
    const BrightnessContrastParams& i = interpolated.brightnessContrast;
    const BrightnessContrastParams& s = saved.brightnessContrast;
    // The byte order is enabled, brightness, contrast, and the result is unpacked in the same
    // order. A negative value passes as its bit pattern: -30 goes in as 226 and the int8_t cast
    // turns it back into -30.
    const uint8_t a[3] = {i.enabled, uint8_t(i.brightness), uint8_t(i.contrast)};
    const uint8_t b[3] = {s.enabled, uint8_t(s.brightness), uint8_t(s.contrast)};
    uint8_t merged[3] = {};
    MergeThreeByteBlock(IsBoxOn(0), IsBoxOn(1), a, b, merged);
    out.brightnessContrast = {merged[0], int8_t(merged[1]), int8_t(merged[2])};
}

void BrightnessContrastWindow::CopyEffect(EffectBlocks& to, const EffectBlocks& from) const
{
    to.brightnessContrast = from.brightnessContrast;
}

int32_t BrightnessContrastWindow::GetParam(const EffectBlocks& blocks, int row) const
{
    // Every row other than kBrightness counts as contrast, here and in SetParam.
    return row == kBrightness ? blocks.brightnessContrast.brightness : blocks.brightnessContrast.contrast;
}

void BrightnessContrastWindow::SetParam(EffectBlocks& blocks, int row, int32_t value) const
{
    (row == kBrightness ? blocks.brightnessContrast.brightness : blocks.brightnessContrast.contrast) = int8_t(value);
}

void BrightnessContrastWindow::RenderPreview()
{
    if (Engine() == nullptr)
        return;
    EffectBlocks block;
    PreviewBlock(block);
    // A failed pass leaves the preview as it was.
    (void)Resampler().BrightnessContrast(block.brightnessContrast.brightness, block.brightnessContrast.contrast, kMid);
    RedrawPreviewArea();
}
