/*
 * Places a planar image in a back-buffer and works out, row by row, which of its pixels are to be
 * drawn there. Each way of creating the image sets the position first, so the sprite has moved
 * even when the creation then fails. GetRowSpan combines position, size, clip, visibility and
 * opacity into plane pointers and offsets. It copies no pixels, so a span must not outlive the
 * planes it points into.
 */
#include "framework/imaging/Sprite.h"

#include <algorithm>
#include <cstring>

bool Sprite::Create(int16_t x, int16_t y, uint16_t width, uint16_t height, PixelFormat format)
{
    SetPosition(x, y);
    return PlanarImage::Create(width, height, format);
}

bool Sprite::CreateRect(int32_t left, int32_t top, int32_t right, int32_t bottom, PixelFormat format)
{
    const int32_t width = right - left;
    const int32_t height = bottom - top;
    // Checked in 32 bits before narrowing: a width of 65536 would otherwise turn into 0.
    if (width < 0 || height < 0 || width > 0xFFFF || height > 0xFFFF) {
        SetPosition(int16_t(left), int16_t(top));
        SetError(kErrorBadArgument);
        return false;
    }
    return Create(int16_t(left), int16_t(top), uint16_t(width), uint16_t(height), format);
}

bool Sprite::SetPositionAndImage(int16_t x, int16_t y, const PlanarImage* source, uint8_t format)
{
    SetPosition(x, y);
    if (!source || source->IsEmpty()) {
        SetError(kErrorBadArgument);
        return false;
    }
    if (format == 0)
        format = source->GetFormat();
    if (format != kRgb && format != kRgba) {
        SetError(kErrorBadArgument);
        return false;
    }
    if (!PlanarImage::Create(source->GetWidth(), source->GetHeight(), PixelFormat(format)))
        return false;
    const size_t plane = GetPlaneSize();
    const int sourcePlanes = source->GetPlaneCount();
    const int planes = GetPlaneCount();
    // Copies only the planes both formats have: RGBA to RGB drops the alpha, RGB to RGBA leaves
    // plane 3 to be filled below.
    std::memcpy(GetPixels(), source->GetPixels(), plane * size_t(std::min(sourcePlanes, planes)));
    if (planes > sourcePlanes)
        std::memset(GetPlane(3), 255, plane);
    return true;
}

PixelRect Sprite::GetRect() const
{
    return PixelRect{m_x, m_y, int32_t(m_x) + GetWidth(), int32_t(m_y) + GetHeight()};
}

RowSpan Sprite::GetRowSpan(int32_t x, int32_t row, int32_t length) const
{
    // Sums in 32 bits: a wide text sprite may reach past the 16-bit range.
    int32_t top = m_y;
    int32_t bottom = int32_t(m_y) + GetHeight();
    int32_t left = m_x;
    int32_t right = int32_t(m_x) + GetWidth();
    if (clip.on) {
        top = std::max(top, clip.top);
        bottom = std::min(bottom, clip.bottom);
        left = std::max(left, clip.left);
        right = std::min(right, clip.right);
    }
    if (row < top || row >= bottom)
        return RowSpan{};
    left = std::max(left, x);
    right = std::min(right, x + length);
    if (left >= right || !m_visible || m_opacity == 0 || IsEmpty())
        return RowSpan{};

    // The offset counts from the sprite's corner, start and end from the segment's. A sprite at x
    // 10, 20 wide, with a segment from 15 of length 100 gives column 5, start 0 and end 15.
    const size_t offset = size_t(row - m_y) * GetWidth() + size_t(left - m_x);
    RowSpan span;
    span.empty = 0;
    span.red = GetPlane(0) + offset;
    span.green = GetPlane(1) + offset;
    span.blue = GetPlane(2) + offset;
    span.alpha = GetFormat() == kRgba ? GetPlane(3) + offset : nullptr;
    span.start = int16_t(left - x);
    span.end = int16_t(right - x);
    span.opacity = m_opacity;
    return span;
}
