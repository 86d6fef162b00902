/*
 * Describes three rows to the shared effect window and maps their numbers to fields of the HSL
 * block. The base class works on sliders, edits and interpolation through GetParam and SetParam;
 * RenderPreview hands the resulting three values to the resampler in one pass.
 */
#include "jigsaw-plugin/ui/HueSaturationWindow.h"

namespace {

// The offset turns a slider position into a signed value: slider 270 gives 270 - 180 = 90.
constexpr SliderEditBinding::Options kHueOptions{.range = {-180.0, 180.0}, .offset = -180.0, .negatives = true};
constexpr SliderEditBinding::Options kSignedOptions{.range = {-100.0, 100.0}, .offset = -100.0, .negatives = true};
// The order must match the Row enum, because a row's index selects its field.
constexpr EffectRows::Desc kHslRows[] = {
    {"_H1", "_H2", "_H", nullptr, "_RangeH", 0, kHueOptions, false, 360, -180, 180},
    {"_S1", "_S2", "_S", nullptr, "_RangeS", 1, kSignedOptions, false, 200, -100, 100},
    {"_L1", "_L2", "_L", nullptr, "_RangeL", 2, kSignedOptions, false, 200, -100, 100},
};
constexpr const char* kHslBoxes[] = {"_AH", "_AS", "_AL"};
constexpr uint8_t kLightnessFirst = 1;

}  // namespace

HueSaturationWindow::HueSaturationWindow() : EffectWindow("hsl", 4) {}

bool HueSaturationWindow::OnCreate(Compositor* compositor, uint16_t width, uint16_t height)
{
    return EffectWindow::OnCreate(compositor, width, height) && AddRows(kHslRows, 3, kHslBoxes, 3) && FinishCreate();
}

int32_t HueSaturationWindow::GetParam(const EffectBlocks& blocks, int row) const
{
    switch (row) {
    case kHue: return blocks.hsl.hue;
    case kSaturation: return blocks.hsl.saturation;
    default: return blocks.hsl.lightness;
    }
}

void HueSaturationWindow::SetParam(EffectBlocks& blocks, int row, int32_t value) const
{
    switch (row) {
    case kHue: blocks.hsl.hue = int16_t(value); break;
    case kSaturation: blocks.hsl.saturation = int8_t(value); break;
    default: blocks.hsl.lightness = int8_t(value); break;
    }
}

void HueSaturationWindow::RenderPreview()
{
    if (Engine() == nullptr)
        return;
    EffectBlocks block;
    // In auto mode a row that does not vary previews with the engine default.
    PreviewBlock(block);
    // A failed pass leaves the preview as it was.
    (void)Resampler().HueSaturationLightness(block.hsl.hue, block.hsl.saturation, block.hsl.lightness, kLightnessFirst);
    RedrawPreviewArea();
}
