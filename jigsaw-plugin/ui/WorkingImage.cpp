/*
 * Builds the RGBA image the plug-in works on and draws its small picture into the window's
 * background. Load reads the host's colour planes through the filter, converts them to RGB and
 * then fills the alpha plane. DrawThumbnail takes such an image through resizing and sharpening
 * before it copies the result into the navigator.
 */
#include "jigsaw-plugin/ui/WorkingImage.h"

#include <algorithm>

#include "framework/base/MemoryBuffer.h"
#include "framework/host/HostImageInfo.h"
#include "framework/imaging/ImageResampler.h"
#include "framework/imaging/Sprite.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"

namespace {

constexpr uint8_t kThumbnailFill = 64;
// The thumbnail leaves this much of the navigator's frame around it.
constexpr int32_t kNavigatorMargin = 5;
constexpr int32_t kNavigatorInset = 3;

}  // namespace

bool WorkingImage::Load(JigsawFilter& filter, const HostImageInfo& info, PlanarImage& image)
{
    const HostRect& r = info.filterRect;
    // Widened before subtracting, so extreme coordinates cannot overflow; the limit of 0xFFFF
    // keeps the casts to uint16_t from cutting the size.
    const int64_t w = int64_t(r.right) - r.left;
    const int64_t h = int64_t(r.bottom) - r.top;
    if (w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF || !image.Create(uint16_t(w), uint16_t(h), kRgba))
        return false;
    int planes = 0;
    switch (info.colorMode) {
    case kHostColorGrey: planes = 1; break;
    case kHostColorRgb: planes = 3; break;
    case kHostColorCmyk: planes = 4; break;
    default: filter.SetResultBadParameters(); return false;
    }
    const size_t count = image.GetPlaneSize();
    MemoryBuffer source;
    if (source.Allocate(uint32_t(count * planes)) == nullptr)
        return false;
    const uint8_t* sourcePlanes[4] = {};
    for (int p = 0; p < planes; ++p) {
        // The planes lie one after another in a single buffer, for RGB at 0, count and 2 x count.
        // Entries of sourcePlanes beyond the mode's planes stay null.
        uint8_t* plane = source.GetData() + count * p;
        sourcePlanes[p] = plane;
        if (!filter.ReadPlane(uint8_t(p), r.left, r.top, r.right, r.bottom, plane, uint32_t(w)))
            return false;
    }
    uint8_t* const rgb[3] = {image.GetPlane(0), image.GetPlane(1), image.GetPlane(2)};
    if (!filter.PlanesToRgb(sourcePlanes, rgb, uint32_t(count))) {
        filter.SetResultBadParameters();
        return false;
    }
    uint8_t* alpha = image.GetPlane(3);
    const uint8_t* coverage = filter.GetCoverage();
    // The coverage is copied byte for byte, so it is used only when its size matches the image
    // exactly; otherwise the image becomes fully opaque.
    if (coverage != nullptr && filter.GetWorkWidth() == w && filter.GetWorkHeight() == h)
        std::copy(coverage, coverage + count, alpha);
    else
        std::fill(alpha, alpha + count, uint8_t(255));
    return true;
}

bool WorkingImage::DrawThumbnail(PlanarImage& image, const PixelRect& navigator, Sprite* background)
{
    if (image.IsEmpty())
        return false;
    const int32_t w = navigator.Width() - kNavigatorMargin;
    const int32_t h = navigator.Height() - kNavigatorMargin;
    if (w <= 0 || h <= 0)
        return false;
    PlanarImage resized;
    PlanarImage sharpened;
    if (!resized.Create(uint16_t(w), uint16_t(h), kRgba) || !sharpened.Create(uint16_t(w), uint16_t(h), kRgba))
        return false;
    ImageResampler resampler;
    resampler.SetFillValue(kThumbnailFill);
    if (!resampler.SetSourceImage(&image) || !resampler.SetDestinationImage(&resized) || !resampler.Resize(true))
        return false;
    // The resampler is used again with the resized image as its source; a second image takes the
    // output, so sharpening does not overwrite pixels it still reads.
    if (!resampler.SetSourceImage(&resized) || !resampler.SetDestinationImage(&sharpened) || !resampler.Sharpen(false))
        return false;
    // The picture is opaque in the window's background, whatever the image's transparency.
    sharpened.Fill(0xFF000000u, kAlphaPlaneBit);
    if (background == nullptr)
        return false;
    // The inset of 3 and the margin of 5 leave 3 pixels at the left and top and 2 at the right and
    // bottom: a navigator 105 wide gets a picture 100 wide.
    const int32_t x = navigator.left + kNavigatorInset;
    const int32_t y = navigator.top + kNavigatorInset;
    return background->Blit(&sharpened, 0, 0, x, y, x + w, y + h);
}
