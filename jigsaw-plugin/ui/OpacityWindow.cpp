/*
 * Previews an opacity on the picture's own sprite instead of rendering a piece: OnCreate hides the
 * usual preview sprite and shows the picture, and RenderPreview then only changes that sprite's
 * opacity and redraws the area.
 */
#include "jigsaw-plugin/ui/OpacityWindow.h"

#include "framework/controls/StaticImage.h"

namespace {

constexpr EffectRows::Desc kOpacityRow[] = {
    {"_Opacity",
     "_Opacity2",
     "_Opacity",
     nullptr,
     "_RangeOpacity",
     EffectRows::kNoAutoBox,
     {.range = {0.0, 100.0}},
     true,
     100,
     0,
     255},
};

}  // namespace

OpacityWindow::OpacityWindow() : EffectWindow("opac", 64) {}

bool OpacityWindow::OnCreate(Compositor* compositor, uint16_t width, uint16_t height)
{
    if (!EffectWindow::OnCreate(compositor, width, height) || !AddRows(kOpacityRow, 1, nullptr, 0))
        return false;
    // The picture itself is the preview, composed at the shown opacity.
    PreviewSprite().SetVisible(false);
    Picture()->GetSprite().SetVisible(true);
    return FinishCreate();
}

void OpacityWindow::RenderPreview()
{
    if (Picture() == nullptr)
        return;
    // The stored 0..255 value goes to the sprite unconverted.
    Picture()->GetSprite().SetOpacity((IsShowingEnd() ? m_end : m_start).opacity.opacity);
    RedrawPreviewArea();
}
