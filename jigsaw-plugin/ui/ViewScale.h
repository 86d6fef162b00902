#pragma once
#include <cstdint>

#include "framework/base/PixelRect.h"

// The preview's zoom and scroll as the image view reports them: lengths in
// image pixels scaled to the view and back, and the part of the image the
// preview shows. Zoom 4 shows one image pixel per view pixel; each step
// above doubles, each step below halves.
class ViewScale {
public:
    static constexpr uint8_t kActualPixels = 4;
    static constexpr int32_t kMaxZoom = 8;

    // v shifted by zoom - 4 (arithmetic shifts).
    int32_t Zoomed(int32_t v) const;
    int32_t Unzoomed(int32_t v) const;
    // The visible part of an image in a view of the given size, in view
    // and in image coordinates; both unset when nothing shows.
    void VisiblePart(int32_t imageWidth, int32_t imageHeight, int32_t viewWidth, int32_t viewHeight, PixelRect& view,
                     PixelRect& image) const;
    // Offsets from zoomed-image to view coordinates for a visible part;
    // above 100 percent the part of a zoomed pixel scrolled off counts too.
    void ViewOffsets(const PixelRect& view, const PixelRect& image, double& x, double& y) const;
    // The width of a knife `thickness` image pixels wide (0: a hairline),
    // capped so that a deep zoom cannot ask for an endless stroke.
    double StrokeWidth(uint32_t thickness) const;
    // The largest zoom at which the whole image fits the view; 0 when none.
    static int32_t FittingZoom(int64_t imageWidth, int64_t imageHeight, int64_t viewWidth, int64_t viewHeight);

    uint8_t zoom = kActualPixels;
    // The view's scroll offsets in zoomed pixels.
    int32_t scrollX = 0;
    int32_t scrollY = 0;
};
