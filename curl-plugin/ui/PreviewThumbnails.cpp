/*
 * Paints the small pictures: a side image is scaled, sharpened, blended over a checkerboard and
 * set into a framed box, while the level band is drawn straight into its own sprite. Layout must
 * succeed before Paint, since it fixes the rectangle and creates the three working images that
 * Paint overwrites on each call. DrawLevel is static and uses none of them.
 */
#include "curl-plugin/ui/PreviewThumbnails.h"

#include <algorithm>
#include <cmath>

#include "framework/base/Arith.h"
#include "framework/imaging/ImageResampler.h"
#include "framework/imaging/MaskCanvas.h"

namespace {

constexpr uint32_t kBandRed = 0x000000FF;
constexpr uint8_t kBandAlpha = 150;

}  // namespace

bool PreviewThumbnails::Layout(int32_t boxWidth, int32_t boxHeight, int32_t sourceWidth, int32_t sourceHeight)
{
    ClearError();
    // Each box side must exceed 10 because a border of 5 is taken from both ends.
    if (boxWidth <= 10 || boxHeight <= 10 || sourceWidth <= 0 || sourceHeight <= 0) {
        SetError(kErrorBadArgument);
        return false;
    }
    if (sourceWidth > sourceHeight) {
        // A 400 x 200 page in a 100 x 100 box gives t = 90 * 200 / 400 = 45 and the rectangle 5,
        // 27, 95, 72. The product is 64-bit to avoid overflow, and a very thin page still gets one
        // pixel.
        const int32_t t =
            static_cast<int32_t>(std::max<int64_t>(int64_t(boxWidth - 10) * sourceHeight / sourceWidth, 1));
        m_rect = {5, (boxHeight - t) / 2, boxWidth - 5, (boxHeight - t) / 2 + t};
    } else {
        const int32_t t =
            static_cast<int32_t>(std::max<int64_t>(int64_t(boxHeight - 10) * sourceWidth / sourceHeight, 1));
        m_rect = {(boxWidth - t) / 2, 5, (boxWidth - t) / 2 + t, boxHeight - 5};
    }
    const uint16_t w = static_cast<uint16_t>(m_rect.Width());
    const uint16_t h = static_cast<uint16_t>(m_rect.Height());
    if (!m_scaled.Create(w, h, kRgba) || !m_sharp.Create(w, h, kRgba) || !m_checker.Create(w, h, kRgb)) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    return true;
}

bool PreviewThumbnails::Paint(PlanarImage& side, PlanarImage& sprite)
{
    ImageResampler resampler;
    if (!resampler.SetSourceImage(&side) || !resampler.SetDestinationImage(&m_scaled) || !resampler.Resize(false))
        return false;
    ImageResampler sharpener;
    if (!sharpener.SetSourceImage(&m_scaled) || !sharpener.SetDestinationImage(&m_sharp) || !sharpener.Sharpen(false))
        (void)m_sharp.Blit(&m_scaled, 0, 0);  // unsharpened, then: both exist at the thumbnail's size
    sprite.Fill(kBoxColor, kAllPlanes);
    sprite.DrawFrame(m_rect.left - 1, m_rect.top - 1, m_rect.right, m_rect.bottom, kFrameColor);
    m_checker.FillChecker(4, 4, 0xFFFFFFFF, 0xFFCCCCCC);
    // The checkerboard is refilled each time because this blend paints over it; it shows through
    // where the side is transparent.
    if (!m_checker.AlphaBlend(&m_sharp, 0, 0, 0, 0, m_checker.GetWidth(), m_checker.GetHeight(), 100))
        return false;
    return sprite.AlphaBlend(&m_checker, 0, 0, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, 100);
}

void PreviewThumbnails::DrawLevel(PlanarImage& sprite, double angleDegrees, double level, int32_t width, int32_t height)
{
    const int32_t wz = sprite.GetWidth();
    const int32_t hz = sprite.GetHeight();
    // Red everywhere with alpha 0, so nothing shows until the band is drawn.
    sprite.Fill(kBandRed, kAllPlanes);
    MaskCanvas canvas;
    if (canvas.AttachImage(sprite)) {
        canvas.SetSmooth(true);
        canvas.SetDrawValue(kBandAlpha);
        const double a = DegreesToRadians(angleDegrees);
        const double c = std::cos(a);
        const double s = std::sin(a);
        // The page's length measured along the turning direction. At angle 0, width 80 and level
        // 0.25 it is 80, the stroke 22 and the shift 30: the band runs from 19 to 41 right of the
        // centre, the outer quarter of the page plus one pixel on either side.
        const double extent = std::fabs(s) * height + std::fabs(c) * width;
        const double stroke = level * extent + 2.0;
        const double shift = extent * (0.5 - level / 2.0);
        const double cx = (wz - 1) / 2 + c * shift;
        // Minus, because y grows downwards while the angle turns upwards.
        const double cy = hz / 2 - s * shift;
        // Longer each way than the diagonal of a square sprite (1.414 widths), so the segment's
        // ends stay out of sight.
        const double reach = 1.43 * wz;
        canvas.DrawSegment(cx - reach * s, cy - reach * c, cx + reach * s, cy + reach * c, stroke, 0, 1, 0);
    }
    const int32_t left = (wz - width) / 2 - 1;
    const int32_t top = (hz - height) / 2 - 1;
    const int32_t right = left + width + 1;
    const int32_t bottom = top + height + 1;
    sprite.DrawFrame(left, top, right, bottom, kFrameColor);
    // Beyond the page's frame the band is fainter.
    uint8_t* alpha = sprite.GetPlane(3);
    for (int32_t y = 0; y < hz; ++y) {
        uint8_t* row = alpha + size_t(y) * wz;
        const bool rowInside = y >= top && y < bottom;
        for (int32_t x = 0; x < wz; ++x) {
            // Halving takes the band from 150 to 75 and leaves transparent pixels at 0.
            if (!(rowInside && x >= left && x < right))
                row[x] >>= 1;
        }
    }
}
