/*
 * Sets up one radius row in the shared effect window and previews the piece through the
 * resampler's Gaussian blur, at the start or end radius, whichever side is shown.
 */
#include "jigsaw-plugin/ui/GaussianBlurWindow.h"

namespace {

constexpr EffectRows::Desc kRadiusRow[] = {
    {"_Radius",
     "_Radius2",
     "_Radius",
     nullptr,
     "_RangeRadius",
     EffectRows::kNoAutoBox,
     {.range = {0.0, 100.0}},
     false,
     100,
     0,
     100},
};

}  // namespace

GaussianBlurWindow::GaussianBlurWindow() : EffectWindow("blur", 1) {}

bool GaussianBlurWindow::OnCreate(Compositor* compositor, uint16_t width, uint16_t height)
{
    return EffectWindow::OnCreate(compositor, width, height) && AddRows(kRadiusRow, 1, nullptr, 0) && FinishCreate();
}

void GaussianBlurWindow::RenderPreview()
{
    if (Engine() == nullptr)
        return;
    // The row has no A box, so the shown side's block is read directly, without PreviewBlock's
    // merge.
    const uint8_t radius = (IsShowingEnd() ? m_end : m_start).blur.radius;
    // A failed pass leaves the preview as it was.
    (void)RunOnPiece([radius](ImageResampler& piece) { return piece.GaussianBlur(double(radius), false, true); });
    RedrawPreviewArea();
}
