/*
 * Runs an effect on just the mostly opaque part of a picture and leaves the rest of the preview as
 * it was drawn. Run has Take copy the piece's bounding box into packed planes, points its own
 * resampler from that copy to the same place in the preview, and calls the effect. ShowSurround
 * then puts back the pixels outside the piece, which the effect may have overwritten within the
 * box. The copy and its box are members, so the buffer is reused from one run to the next.
 */
#include "jigsaw-plugin/ui/PreviewPiece.h"

#include <algorithm>
#include <cstring>

#include "framework/imaging/Planes.h"

namespace {

constexpr int kPlanes = 4;

// The row offset is computed in 64 bits so that a large picture cannot overflow it. Coordinates
// are not checked.
uint8_t* At(const PlaneSet& side, int plane, int32_t x, int32_t y)
{
    return side.planes[plane] + int64_t(y) * side.stride + x;
}

}  // namespace

bool PreviewPiece::Take(const PlaneSet& picture)
{
    // Starts inverted, so a picture without an inside pixel leaves the box empty. A single one at
    // (3, 2) gives left 3, top 2, right 4, bottom 3.
    PixelRect box{picture.width, picture.height, 0, 0};
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x)
            if (*At(picture, kAlphaPlaneIndex, x, y) >= kInsideAlpha) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x + 1);
                box.top = std::min(box.top, y);
                box.bottom = y + 1;
            }
    if (box.IsEmpty())
        return false;
    const uint64_t planeSize = uint64_t(box.Width()) * uint64_t(box.Height());
    // An earlier, larger buffer is kept. The planes are always spaced by the current planeSize, so
    // any surplus lies unused at the end.
    if (m_planes.GetSize() < planeSize * kPlanes && m_planes.Allocate(uint32_t(planeSize * kPlanes)) == nullptr)
        return false;
    m_box = box;
    const int32_t w = box.Width();
    for (int32_t y = 0; y < box.Height(); ++y) {
        for (int k = 0; k < kPlanes; ++k)
            std::memcpy(m_planes.GetData() + k * planeSize + uint64_t(y) * w, At(picture, k, box.left, box.top + y),
                        size_t(w));
        uint8_t* alpha = m_planes.GetData() + kAlphaPlaneIndex * planeSize + uint64_t(y) * w;
        // The box can also hold pixels outside the piece. An alpha of 127 becomes 0, while 128 and
        // above keep their value.
        for (int32_t x = 0; x < w; ++x)
            alpha[x] = alpha[x] >= kInsideAlpha ? alpha[x] : 0;
    }
    return true;
}

// Uses the exact opposite of Take's test, so every pixel belongs either to the effect or to the
// picture.
void PreviewPiece::ShowSurround(const PlaneSet& picture, const PlaneSet& preview) const
{
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x)
            if (*At(picture, kAlphaPlaneIndex, x, y) < kInsideAlpha)
                for (int k = 0; k < kPlanes; ++k)
                    *At(preview, k, x, y) = *At(picture, k, x, y);
}

bool PreviewPiece::Run(const ImageResampler& window, const std::function<bool(ImageResampler&)>& effect)
{
    const PlaneSet& picture = window.GetSource();
    const PlaneSet& preview = window.GetDestination();
    if (picture.count != kPlanes || preview.count != kPlanes || picture.width != preview.width ||
        picture.height != preview.height)
        return false;
    if (!Take(picture))
        return m_resampler.SetSource(picture.planes, picture.stride, kPlanes, 1, picture.width, picture.height) &&
               m_resampler.SetDestination(preview.planes, preview.stride, kPlanes, 1, preview.width, preview.height) &&
               effect(m_resampler);
    const uint64_t planeSize = uint64_t(m_box.Width()) * uint64_t(m_box.Height());
    uint8_t* source[PlaneSet::kMaxPlanes] = {};
    uint8_t* destination[PlaneSet::kMaxPlanes] = {};
    for (int k = 0; k < kPlanes; ++k) {
        source[k] = m_planes.GetData() + k * planeSize;
        destination[k] = At(preview, k, m_box.left, m_box.top);
    }
    // The strides differ: the source is packed to the box's width, while the destination lies
    // inside the preview and keeps the preview's stride.
    const bool done =
        m_resampler.SetSource(source, m_box.Width(), kPlanes, 1, m_box.Width(), m_box.Height()) &&
        m_resampler.SetDestination(destination, preview.stride, kPlanes, 1, m_box.Width(), m_box.Height()) &&
        effect(m_resampler);
    // Runs even when the effect fails, so the surround is still shown as drawn.
    ShowSurround(picture, preview);
    return done;
}
