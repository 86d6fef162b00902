/*
 * Edits a colour overlay whose colour and opacity can each vary from piece to piece. The opacity
 * is an ordinary row of the shared effect window, while the colour has no row and is handled here:
 * two swatch sprites lie over skin images, and the enabled state of those images decides which
 * swatch shows and can be clicked. PickColour writes into the start or end block, and the swatches
 * and the preview are redrawn from there. InterpolateExtra and MergeVaried bring the colour into
 * the blocks of the single pieces.
 */
#include "jigsaw-plugin/ui/ColorOverlayWindow.h"

#include "framework/controls/StaticImage.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/EffectHost.h"

namespace {

constexpr uint8_t kSwatchPlanes = 0x0F;
constexpr uint8_t kDisabledSwatchOpacity = 50;
// There are two A boxes but just one row, which is why the row names kOpacityBox. The edit works
// in percent and the block in bytes, so 100 percent is stored as 255.
constexpr EffectRows::Desc kOverlayRows[] = {
    {"_Opacity",
     "_Opacity2",
     "_Opacity",
     nullptr,
     "_RangeOpacity",
     ColorOverlayWindow::kOpacityBox,
     {.range = {0.0, 100.0}},
     true,
     100,
     0,
     255},
};
constexpr const char* kOverlayBoxes[] = {"_AColor", "_AOpacity"};

// Gives access to the colour as a run of bytes. This holds only while grey is the first member of
// HostColor and all its components are single bytes; InterpolateExtra walks sizeof(HostColor)
// bytes from here.
uint8_t* ColourBytes(HostColor& c)
{
    return &c.grey;
}

const uint8_t* ColourBytes(const HostColor& c)
{
    return &c.grey;
}

}  // namespace

ColorOverlayWindow::ColorOverlayWindow() : EffectWindow("covr", 8) {}

bool ColorOverlayWindow::OnCreate(Compositor* compositor, uint16_t width, uint16_t height)
{
    return EffectWindow::OnCreate(compositor, width, height) && AddRows(kOverlayRows, 1, kOverlayBoxes, 2) &&
           AddSwatch("_Color1", m_startSwatchImage, m_startSwatch, m_startSwatchRect) &&
           AddSwatch("_Color2", m_endSwatchImage, m_endSwatch, m_endSwatchRect) && FinishCreate();
}

bool ColorOverlayWindow::AddSwatch(const char* suffix, ControlRef<StaticImage>& image, Sprite& swatch,
                                   ControlRect& rect)
{
    if (!AddControl(ElementName(suffix).CStr(), kControlStaticImage, image))
        return false;
    image->SetDisabledOpacity(kDisabledSwatchOpacity);
    // The sprite takes the rectangle of the image control, so the colour covers it exactly and the
    // same rectangle serves for hit tests.
    if (!GetSkinRect(ElementName(suffix).CStr(), rect.left, rect.top, rect.right, rect.bottom) ||
        !swatch.CreateRect(rect.left, rect.top, rect.right, rect.bottom, kRgba))
        return false;
    return AddSprite(&swatch) >= 0;
}

void ColorOverlayWindow::FillSwatch(Sprite& swatch, const HostColor& c)
{
    // The fill value has alpha in the top byte, then blue, green and red. In a grey image the
    // multiplication repeats the level in all three: 128 gives 0xFF808080.
    const uint32_t colour = GetImageMode() == 0 ? 0xFF000000u + c.grey * 0x010101u
                                                : 0xFF000000u | uint32_t(c.blue) << 16 | uint32_t(c.green) << 8 | c.red;
    swatch.Fill(colour, kSwatchPlanes);
}

void ColorOverlayWindow::DrawSwatches()
{
    FillSwatch(m_startSwatch, m_start.overlay.color);
    FillSwatch(m_endSwatch, m_end.overlay.color);
    for (const ControlRect* r : {&m_startSwatchRect, &m_endSwatchRect}) {
        ComposeRect(r->left, r->top, r->right, r->bottom);
        PaintRect(r->left, r->top, r->right, r->bottom);
    }
}

// A swatch shows while its control is enabled.
void ColorOverlayWindow::ShowSwatches()
{
    m_startSwatch.SetVisible(m_startSwatchImage->IsEnabled());
    m_endSwatch.SetVisible(m_endSwatchImage->IsEnabled());
    DrawSwatches();
}

void ColorOverlayWindow::OnAutoBoxChanged(int box, bool on)
{
    // The opacity box needs nothing here, as only the colour has controls outside the rows.
    if (box != kColourBox)
        return;
    m_startSwatchImage->Enable(on);
    m_endSwatchImage->Enable(on);
    ShowSwatches();
}

void ColorOverlayWindow::OnAutoControlsEnabled(bool on)
{
    // The call can come before AddSwatch has bound the images, and then there is nothing to
    // switch.
    if (!m_startSwatchImage)
        return;
    // Outside Auto Adjustments a single colour applies, so the start swatch is always usable and
    // the end swatch is off. When the mode is on, the enabled states are left to OnAutoBoxChanged.
    if (!on) {
        m_startSwatchImage->Enable(true);
        m_endSwatchImage->Enable(false);
    }
    ShowSwatches();
}

void ColorOverlayWindow::InterpolateExtra(double t, EffectBlocks& out) const
{
    const uint8_t* s = ColourBytes(m_start.overlay.color);
    const uint8_t* e = ColourBytes(m_end.overlay.color);
    uint8_t* o = ColourBytes(out.overlay.color);
    // Every component is interpolated, whatever the image mode, so the grey and RGB values of a
    // piece stay in step.
    for (size_t k = 0; k < sizeof(HostColor); ++k)
        o[k] = uint8_t(Interpolate(s[k], e[k], t, 0, 255));
}

void ColorOverlayWindow::MergeVaried(const EffectBlocks& interpolated, const EffectBlocks& saved,
                                     EffectBlocks& out) const
{
    // The base merge runs first; the colour, which belongs to no row, is then replaced as a whole
    // if its box is on.
    EffectWindow::MergeVaried(interpolated, saved, out);
    if (IsBoxOn(kColourBox))
        out.overlay.color = interpolated.overlay.color;
}

bool ColorOverlayWindow::OnLButtonDown(int16_t x, int16_t y, uint8_t /*flags*/)
{
    if (m_startSwatchRect.Contains(x, y) && m_startSwatchImage->IsEnabled())
        return PickColour(false);
    if (m_endSwatchRect.Contains(x, y) && m_endSwatchImage->IsEnabled())
        return PickColour(true);
    return false;
}

// A cancelled picker changes nothing; either way the preview shows the
// side of the swatch.
bool ColorOverlayWindow::PickColour(bool end)
{
    EffectBlocks& block = end ? m_end : m_start;
    // Without a host or a filter the picker is skipped, and the click only switches the preview
    // side.
    JigsawFilter* filter = GetHost() != nullptr ? GetHost()->GetEffectFilter() : nullptr;
    HostColor colour{};
    colour.red = block.overlay.color.red;
    colour.green = block.overlay.color.green;
    colour.blue = block.overlay.color.blue;
    if (filter != nullptr && filter->PickCustomColor(&colour)) {
        block.overlay.color = colour;
        DrawSwatches();
        RenderPreview();
        ScheduleUpdate(kUpdateLater);
    }
    EnsureShowEnd(end);
    return true;
}

void ColorOverlayWindow::RenderPreview()
{
    if (Engine() == nullptr)
        return;
    EffectBlocks block;
    PreviewBlock(block);
    // With the colour box off the swatch colours are not given to the pieces, so the preview shows
    // the engine's default colour instead of them.
    if (IsAutoAdjust() && !IsBoxOn(kColourBox))
        block.overlay.color = EngineDefaults().overlay.color;
    const HostColor& c = block.overlay.color;
    // The overlay pass takes three components, so a grey image passes its level three times.
    const uint8_t colour[3] = {GetImageMode() == 0 ? c.grey : c.red, GetImageMode() == 0 ? c.grey : c.green,
                               GetImageMode() == 0 ? c.grey : c.blue};
    (void)Resampler().ColorOverlay(colour, block.overlay.opacity);  // a failed pass leaves the preview as it was
    RedrawPreviewArea();
}
