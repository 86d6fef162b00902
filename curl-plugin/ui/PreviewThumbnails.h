#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/imaging/PlanarImage.h"

// The small pictures beside the preview: each side's content on a
// checkerboard in a frame, and the level preview, a red band over the part of
// the page that turns. The thumbnail keeps the page's aspect inside boxes of
// one size (the front, back and level-preview sprites).
class PreviewThumbnails : public BaseObject {
public:
    // boxWidth x boxHeight: the sprites' size; sourceWidth x sourceHeight: the page.
    [[nodiscard]] bool Layout(int32_t boxWidth, int32_t boxHeight, int32_t sourceWidth, int32_t sourceHeight);
    const PixelRect& GetRect() const { return m_rect; }

    // The side image scaled, sharpened and framed on a checkerboard into a sprite image.
    bool Paint(PlanarImage& side, PlanarImage& sprite);
    // The red band of the level preview into its sprite image (the upper one).
    static void DrawLevel(PlanarImage& sprite, double angleDegrees, double level, int32_t width, int32_t height);

    static constexpr uint32_t kBoxColor = 0xFFC2DDE6;
    static constexpr uint32_t kFrameColor = 0xFF000000;

private:
    PixelRect m_rect;
    PlanarImage m_scaled;
    PlanarImage m_sharp;
    PlanarImage m_checker;
};
