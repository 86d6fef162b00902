/*
 * Connects the thumbnail painter to four sprites of the window. Create must succeed first, because
 * Layout takes its box size from the front sprite and showing needs the sprites' indexes; Layout
 * then has to precede any thumbnail painting.
 */
#include "curl-plugin/ui/ThumbnailSprites.h"

#include "framework/windows/SkinWindow.h"

namespace {

constexpr uint8_t kLevelPageOpacity = 128;

}  // namespace

bool ThumbnailSprites::Create()
{
    if (!m_levelPage.Create(m_window, "Main_Zone"))
        return false;
    m_levelPage.sprite.SetOpacity(kLevelPageOpacity);
    // The band copies the level page's rectangle, so that sprite has to exist already.
    return m_levelBand.CreateAt(m_window, m_levelPage.rect) && m_front.Create(m_window, "Main_Front") &&
           m_back.Create(m_window, "Main_Back");
}

bool ThumbnailSprites::Layout(int32_t sourceWidth, int32_t sourceHeight)
{
    // The front's size stands for all the thumbnail sprites.
    if (m_thumbnails.Layout(m_front.rect.Width(), m_front.rect.Height(), sourceWidth, sourceHeight))
        return true;
    m_window.SetError(m_thumbnails.GetError());
    return false;
}

void ThumbnailSprites::Paint(PlanarImage& side, SkinSprite& sprite)
{
    m_thumbnails.Paint(side, sprite.sprite);
    sprite.Show(m_window);
}

void ThumbnailSprites::PaintSide(bool front, PlanarImage& side)
{
    Paint(side, front ? m_front : m_back);
}

void ThumbnailSprites::PaintLevelPage(PlanarImage& front)
{
    Paint(front, m_levelPage);
}

void ThumbnailSprites::DrawLevel(double angle, double level, int32_t width, int32_t height, bool redraw)
{
    // Calls before the sprite has an image are ignored.
    if (m_levelBand.sprite.IsEmpty())
        return;
    PreviewThumbnails::DrawLevel(m_levelBand.sprite, angle, level, width, height);
    if (redraw)
        m_levelBand.Show(m_window);
}
