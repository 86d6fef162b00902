#pragma once
#include <cstdint>

#include "curl-plugin/ui/PreviewThumbnails.h"
#include "curl-plugin/ui/SkinSprite.h"

class PlanarImage;
class SkinWindow;

// The pictures beside the main window's preview, as sprites of the window:
// each side's thumbnail ("Main_Front", "Main_Back"), and the level preview
// ("Main_Zone"), the front's thumbnail at half opacity under the red band
// of the part of the page that turns.
class ThumbnailSprites {
public:
    explicit ThumbnailSprites(SkinWindow& window) : m_window(window) {}

    [[nodiscard]] bool Create();
    // The thumbnails keep the page's aspect inside the sprites.
    [[nodiscard]] bool Layout(int32_t sourceWidth, int32_t sourceHeight);
    // Where the thumbnail lies inside each sprite.
    const PixelRect& GetLayoutRect() const { return m_thumbnails.GetRect(); }

    void PaintSide(bool front, PlanarImage& side);
    void PaintLevelPage(PlanarImage& front);
    // The band over width x height at the angle and level (0..1).
    void DrawLevel(double angle, double level, int32_t width, int32_t height, bool redraw);

    const PixelRect& GetFrontRect() const { return m_front.rect; }
    const PixelRect& GetBackRect() const { return m_back.rect; }
    const PixelRect& GetLevelRect() const { return m_levelPage.rect; }

private:
    void Paint(PlanarImage& side, SkinSprite& sprite);

    SkinWindow& m_window;
    PreviewThumbnails m_thumbnails;
    SkinSprite m_levelPage;
    SkinSprite m_levelBand;
    SkinSprite m_front;
    SkinSprite m_back;
};
