/*
 * Converts between image and view pixels by powers of two and derives the visible part, stroke
 * widths and the fitting zoom from that. At zoom 6 a length of 100 becomes 400, at zoom 2 it
 * becomes 25.
 */
#include "jigsaw-plugin/ui/ViewScale.h"

#include <algorithm>

#include "framework/base/Arith.h"

namespace {

constexpr double kMaxStrokeWidth = 1600.0;

}  // namespace

int32_t ViewScale::Zoomed(int32_t v) const
{
    return zoom >= 4 ? v * (1 << (zoom - 4)) : ShiftRightArith(v, 4u - zoom);
}

int32_t ViewScale::Unzoomed(int32_t v) const
{
    // Below zoom 4 this does not fully undo Zoomed: 101 at zoom 2 becomes 25 and comes back as
    // 100.
    return zoom >= 4 ? ShiftRightArith(v, zoom - 4u) : v * (1 << (4 - zoom));
}

void ViewScale::VisiblePart(int32_t imageWidth, int32_t imageHeight, int32_t viewWidth, int32_t viewHeight,
                            PixelRect& view, PixelRect& image) const
{
    // A negative scroll means the image starts inside the view: scrollX -20 leaves 20 empty
    // columns, and image.left is then 0.
    view.left = std::max(0, -scrollX);
    view.top = std::max(0, -scrollY);
    view.right = std::min(viewWidth, Zoomed(imageWidth) - scrollX);
    view.bottom = std::min(viewHeight, Zoomed(imageHeight) - scrollY);
    if (view.IsEmpty()) {
        view = PixelRect::Unset();
        image = PixelRect::Unset();
        return;
    }
    image.left = scrollX < 0 ? 0 : Unzoomed(scrollX);
    image.top = scrollY < 0 ? 0 : Unzoomed(scrollY);
    image.right = image.left + Unzoomed(view.Width());
    image.bottom = image.top + Unzoomed(view.Height());
}

void ViewScale::ViewOffsets(const PixelRect& view, const PixelRect& image, double& x, double& y) const
{
    x = double(Zoomed(image.left)) - view.left;
    y = double(Zoomed(image.top)) - view.top;
    if (zoom > 4) {
        const int32_t step = 1 << (zoom - 4);
        // At zoom 6 and scrollX 10, image.left is 2, which zooms to 8; the remainder 10 % 4 = 2
        // restores the full offset of 10.
        if (scrollX > 0)
            x += scrollX % step;
        if (scrollY > 0)
            y += scrollY % step;
    }
}

double ViewScale::StrokeWidth(uint32_t thickness) const
{
    if (thickness == 0)
        return 1.0;
    const int64_t wide = thickness;
    // Shifted in 64 bits, so a large thickness cannot overflow before the cap applies.
    const int64_t zoomed = zoom >= 4 ? wide << (zoom - 4) : wide >> (4 - zoom);
    const double width = std::min(double(zoomed), kMaxStrokeWidth);
    // A thin knife can shift down to nothing, as 5 does at zoom 1, and still gets a width of 1.
    return width == 0.0 ? 1.0 : width;
}

int32_t ViewScale::FittingZoom(int64_t imageWidth, int64_t imageHeight, int64_t viewWidth, int64_t viewHeight)
{
    // Tried from the largest down: 1000 x 800 in a 600 x 500 view fails at 4 and fits at 3 as 500
    // x 400.
    for (int32_t n = kMaxZoom; n >= 1; --n) {
        const bool fits = n >= 4 ? (imageWidth << (n - 4)) <= viewWidth && (imageHeight << (n - 4)) <= viewHeight
                                 : (imageWidth >> (4 - n)) <= viewWidth && (imageHeight >> (4 - n)) <= viewHeight;
        if (fits)
            return n;
    }
    return 0;
}
