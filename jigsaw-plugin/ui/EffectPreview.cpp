/*
 * Builds two sprites over one rectangle, then aims the resampler at the part of a picture that
 * overlaps it. Create must succeed before AttachPicture, which clips against m_rect and takes
 * plane pointers from the preview sprite.
 */
#include "jigsaw-plugin/ui/EffectPreview.h"

#include <algorithm>

namespace {}  // namespace

bool EffectPreview::Create(const PixelRect& rect, uint32_t checker1, uint32_t checker2)
{
    m_rect = rect;
    if (!m_backdrop.CreateRect(rect.left, rect.top, rect.right, rect.bottom, kRgba) ||
        !m_preview.CreateRect(rect.left, rect.top, rect.right, rect.bottom, kRgba))
        return false;
    m_backdrop.FillChecker(kCheckerCell, kCheckerCell, checker1, checker2);
    m_preview.Fill(0, kAlphaPlaneBit);
    return true;
}

bool EffectPreview::AttachPicture(uint8_t* pixels, const PixelRect& pictureRect)
{
    const PixelRect& p = pictureRect;
    const int32_t left = std::max(p.left, m_rect.left);
    const int32_t top = std::max(p.top, m_rect.top);
    const int32_t right = std::min(p.right, m_rect.right);
    const int32_t bottom = std::min(p.bottom, m_rect.bottom);
    // An overlap of zero width or height counts as a miss, so pictures that only touch the
    // preview's edge are refused.
    if (pixels == nullptr || left >= right || top >= bottom)
        return false;
    const int32_t width = p.Width();
    const size_t planeSize = size_t(width) * p.Height();
    // With p at (10, 0), width 50, and the overlap starting at (30, 5), this is 5 * 50 + 20 = 270.
    // The planes lie one after another, so the same offset serves each.
    const size_t pictureOffset = size_t(top - p.top) * width + (left - p.left);
    const int32_t spriteWidth = m_preview.GetWidth();
    const size_t spriteOffset = size_t(top - m_rect.top) * spriteWidth + (left - m_rect.left);
    uint8_t* source[PlaneSet::kMaxPlanes] = {};
    uint8_t* destination[PlaneSet::kMaxPlanes] = {};
    for (int k = 0; k < 4; ++k) {
        source[k] = pixels + k * planeSize + pictureOffset;
        destination[k] = m_preview.GetPlane(k) + spriteOffset;
    }
    return m_resampler.SetSource(source, width, 4, 1, right - left, bottom - top) &&
           m_resampler.SetDestination(destination, spriteWidth, 4, 1, right - left, bottom - top);
}
