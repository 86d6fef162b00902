/*
 * Keeps a layer as separate planes behind shared pointers, and gives an image a plane of its own
 * only when it asks to write one that another image also holds. The creating calls pass through
 * Shape, which checks the request and lets the old planes go, then allocate plane by plane and end
 * with the full set or none. Writers get their bytes through OwnPlane, readers through the const
 * overloads, which never copy. Pixel work goes to RowBands::Run in bands of rows from top up to,
 * but not including, bottom, so a band touches only its own rows.
 */
#include "tools/filterhost/HostImage.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "framework/base/TryGrow.h"
#include "framework/imaging/ImageDocument.h"
#include "tools/filterhost/HostColorMath.h"
#include "tools/filterhost/PixelRows.h"
#include "tools/filterhost/PlaneMemory.h"
#include "tools/filterhost/RowBands.h"

namespace {

uint8_t Blend(uint8_t over, uint8_t under, uint8_t alpha)
{
    // Adding 127 rounds the quotient to the nearest value instead of down. Over 200, under 100 and
    // alpha 128 give 25600 + 12700 + 127 = 38427, and divided by 255 that is 150. Alpha 255 yields
    // over and alpha 0 yields under, both exactly.
    return static_cast<uint8_t>((over * alpha + under * (255u - alpha) + 127u) / 255u);
}

// Plane pointers (null ones stay null) advanced to the pixel `first`.
template <typename Pointer>
void Advance(const Pointer (&planes)[4], size_t first, Pointer (&out)[4])
{
    for (int k = 0; k < 4; ++k) {
        out[k] = planes[k] != nullptr ? planes[k] + first : nullptr;
    }
}

}  // namespace

HostImage::PlaneBytes HostImage::Shared(uint8_t* bytes)
{
    // The sharing count is a small block of its own: without memory for it
    // the plane is freed and none is made.
    return bytes != nullptr ? TryShareArray(bytes, std::free) : PlaneBytes();
}

HostImage::PlaneBytes HostImage::NewPlane() const
{
    // Left unset until written, where a vector would clear it first.
    return Shared(PlaneMemory::Allocate(PixelCount()));
}

HostImage::PlaneBytes HostImage::FilledPlane(uint8_t value) const
{
    if (value == 0) {
        // calloc skips clearing the pages the kernel hands out cleared.
        return Shared(static_cast<uint8_t*>(std::calloc(PixelCount(), 1)));
    }
    PlaneBytes plane = NewPlane();
    if (plane != nullptr) {
        uint8_t* bytes = plane.get();
        const size_t width = size_t(m_width);
        RowBands::Run(m_height, width, [&](int32_t top, int32_t bottom) {
            std::memset(bytes + size_t(top) * width, value, size_t(bottom - top) * width);
        });
    }
    return plane;
}

bool HostImage::Shape(int16_t imageMode, int32_t width, int32_t height)
{
    const int colorPlanes = ColorPlaneCount(imageMode);
    // The checks come before the first change, so a refused request leaves the old picture, mode
    // and size as they were.
    if (colorPlanes == 0 || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        return false;
    }
    m_mode = imageMode;
    m_width = width;
    m_height = height;
    m_colorPlanes = colorPlanes;
    DropPlanes();
    return true;
}

void HostImage::DropPlanes()
{
    m_planes = {};
    m_planeCount = 0;
}

bool HostImage::CreateUnset(int16_t imageMode, int32_t width, int32_t height, bool withAlpha)
{
    if (!Shape(imageMode, width, height)) {
        return false;
    }
    for (int k = 0; k < m_colorPlanes + (withAlpha ? 1 : 0); ++k) {
        m_planes[size_t(k)] = NewPlane();
        if (m_planes[size_t(k)] == nullptr) {
            // A failure here drops the planes already made, but the new mode and size stay set. Go
            // by the result or IsEmpty() afterwards, not by PixelCount().
            DropPlanes();
            return false;
        }
        m_planeCount = k + 1;
    }
    return true;
}

bool HostImage::Create(int16_t imageMode, int32_t width, int32_t height, bool withAlpha)
{
    if (!Shape(imageMode, width, height)) {
        return false;
    }
    for (int k = 0; k < m_colorPlanes + (withAlpha ? 1 : 0); ++k) {
        m_planes[size_t(k)] = FilledPlane(255);
        if (m_planes[size_t(k)] == nullptr) {
            DropPlanes();
            return false;
        }
        m_planeCount = k + 1;
    }
    return true;
}

bool HostImage::CreateFromRgba(int16_t imageMode, int32_t width, int32_t height, const uint8_t* red,
                               const uint8_t* green, const uint8_t* blue, const uint8_t* alpha, bool withAlpha)
{
    // The source planes must not be this image's own, since its old planes are let go here before
    // a source byte is read.
    if (!CreateUnset(imageMode, width, height, withAlpha)) {
        return false;
    }
    uint8_t* colour[4] = {};
    for (int k = 0; k < m_colorPlanes; ++k) {
        // The planes were just made and have one holder, so Plane() neither copies nor fails.
        // Entries past the colour planes stay null, and Advance keeps them null.
        colour[k] = Plane(k);
    }
    uint8_t* const transparency = Alpha();
    const size_t w = size_t(width);
    RowBands::Run(height, w * size_t(PlaneCount()), [&](int32_t top, int32_t bottom) {
        // With a width of 100, rows 20 up to 30 start at byte 2000 and cover 1000 bytes of each
        // plane.
        const size_t first = size_t(top) * w;
        const size_t count = size_t(bottom - top) * w;
        const uint8_t* const from[3] = {red + first, green + first, blue + first};
        uint8_t* to[4];
        Advance(colour, first, to);
        PixelRows::FileToMode(kColorModeRgb, from, imageMode, to, count);
        // The image has this plane only if withAlpha asked for it; without it a given alpha is
        // ignored.
        if (transparency != nullptr) {
            PixelRows::Spread(alpha != nullptr ? alpha + first : nullptr, count, transparency + first, 1);
        }
    });
    return true;
}

uint8_t* HostImage::Plane(int index)
{
    return OwnPlane(index, true);
}

uint8_t* HostImage::PlaneToOverwrite(int index)
{
    return OwnPlane(index, false);
}

uint8_t* HostImage::OwnPlane(int index, bool keepPixels)
{
    PlaneBytes& plane = m_planes[static_cast<size_t>(index)];
    // A count of one means no other image sees the bytes, so they can be written in place. The
    // index is not checked and must lie within the plane array.
    if (plane.use_count() > 1) {
        PlaneBytes own = NewPlane();
        if (own == nullptr) {
            return nullptr;
        }
        if (keepPixels) {
            const uint8_t* from = plane.get();
            uint8_t* to = own.get();
            const size_t width = size_t(m_width);
            RowBands::Run(m_height, width, [&](int32_t top, int32_t bottom) {
                const size_t first = size_t(top) * width;
                std::memcpy(to + first, from + first, size_t(bottom - top) * width);
            });
        }
        // The old plane is let go only now, after the copy has read from it; its other holders
        // keep it unchanged. When no memory was left, the image still holds the shared plane.
        plane = std::move(own);
    }
    return plane.get();
}

bool HostImage::SharesPlane(int index, const HostImage& other, int otherIndex) const
{
    // Both sides use the const overload, as the other one would split a shared plane before the
    // comparison. Two absent planes are both null and count as shared.
    return Plane(index) == other.Plane(otherIndex);
}

uint8_t HostImage::Pixel(int plane, int32_t x, int32_t y) const
{
    return Plane(plane)[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
}

bool HostImage::Flatten(const uint8_t modeColor[4])
{
    if (!HasAlpha()) {
        return true;
    }
    // Each plane is blended into a new one, as the old may be shared; the
    // image changes only once all are made.
    std::array<PlaneBytes, kMaxPlanes> flats;
    // Read through a const view: the non-const Alpha() would first copy a shared plane, which
    // costs memory and can return null.
    const uint8_t* alpha = std::as_const(*this).Alpha();
    const size_t width = size_t(m_width);
    for (int k = 0; k < m_colorPlanes; ++k) {
        PlaneBytes& flat = flats[size_t(k)];
        flat = NewPlane();
        if (flat == nullptr) {
            return false;
        }
        const uint8_t* from = std::as_const(*this).Plane(k);
        uint8_t* to = flat.get();
        const uint8_t under = modeColor[k];
        RowBands::Run(m_height, width, [&](int32_t top, int32_t bottom) {
            for (size_t i = size_t(top) * width; i < size_t(bottom) * width; ++i) {
                to[i] = Blend(from[i], under, alpha[i]);
            }
        });
    }
    for (int k = 0; k < m_colorPlanes; ++k) {
        m_planes[size_t(k)] = std::move(flats[size_t(k)]);
    }
    // The transparency plane sits right behind the colours, so in RGB slots 0 to 2 take the new
    // planes, slot 3 is cleared and the count goes from 4 to 3.
    m_planes[size_t(m_colorPlanes)] = nullptr;
    m_planeCount = m_colorPlanes;
    return true;
}

bool HostImage::AddAlpha(uint8_t value)
{
    // An existing transparency plane is kept as it is and value is ignored; an empty image stays
    // empty. Both count as success.
    if (HasAlpha() || IsEmpty()) {
        return true;
    }
    PlaneBytes alpha = FilledPlane(value);
    if (alpha == nullptr) {
        return false;
    }
    // Without transparency the plane count equals the colour count, so the new plane lands in the
    // slot where Alpha() looks for it.
    m_planes[size_t(m_planeCount++)] = std::move(alpha);
    return true;
}

bool HostImage::ToRgba(std::vector<uint8_t>& red, std::vector<uint8_t>& green, std::vector<uint8_t>& blue,
                       std::vector<uint8_t>& alpha) const
{
    const size_t count = PixelCount();
    // Sized up front, so that the bands write into fixed memory. After a failure some of the
    // vectors may already have their new size.
    if (!TryResize(red, count) || !TryResize(green, count) || !TryResize(blue, count) || !TryResize(alpha, count)) {
        return false;
    }
    const uint8_t* colour[4] = {};
    for (int k = 0; k < m_colorPlanes; ++k) {
        colour[k] = Plane(k);
    }
    const uint8_t* const transparency = Alpha();
    const size_t width = size_t(m_width);
    RowBands::Run(m_height, width * 4, [&](int32_t top, int32_t bottom) {
        const size_t first = size_t(top) * width;
        const size_t n = size_t(bottom - top) * width;
        const uint8_t* from[4];
        Advance(colour, first, from);
        PixelRows::ModeToRgb(m_mode, from, n, red.data() + first, green.data() + first, blue.data() + first, 1);
        PixelRows::Spread(transparency != nullptr ? transparency + first : nullptr, n, alpha.data() + first, 1);
    });
    return true;
}
