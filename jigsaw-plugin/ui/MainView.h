#pragma once
#include <cstdint>

#include "framework/base/PixelRect.h"
#include "framework/controls/RulerViewParams.h"
#include "framework/imaging/PlanarImage.h"
#include "jigsaw-plugin/ui/ImageView.h"
#include "jigsaw-plugin/ui/ViewScale.h"

// The main window's preview: the image view in its rectangle of the window,
// the zoom and scroll the view reported last, the rulers' unit, and the two
// images it shows: the working image (the host's work rectangle, in Layout
// mode) and the rendered puzzle (in Puzzle mode).
struct MainView {
    ImageView imageView;
    PixelRect preview = PixelRect::Unset();
    ViewScale scale;
    uint8_t rulerUnit = kRulerPixels;
    PlanarImage working;
    PlanarImage puzzle;

    // The visible part of the working image in view and image coordinates.
    void VisiblePart(PixelRect& view, PixelRect& image) const
    {
        scale.VisiblePart(working.GetWidth(), working.GetHeight(), preview.Width(), preview.Height(), view, image);
    }
    // The image pixel under a window point.
    ImageViewPoint PixelAt(int32_t x, int32_t y) const
    {
        return imageView.ViewToImage(x - preview.left, y - preview.top);
    }
};
