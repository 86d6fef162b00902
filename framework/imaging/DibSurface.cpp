/*
 * Keeps a bottom-up 24-bit DIB section whose pixels are written through memory and drawn through
 * GDI. Create makes the section, CopyFromImage merges the planes of an image into its BGR rows,
 * and BlitToDC draws a part of it through a temporary memory context. Both transfers pass their
 * rectangle through ClipToSurface and treat an empty result as success, so calls before Create do
 * nothing. The pixel pointer belongs to the bitmap and is valid only while m_bitmap holds it.
 */
#include "framework/imaging/DibSurface.h"

#include <algorithm>
#include <utility>

DibSurface::~DibSurface()
{
    Release();
}

void DibSurface::Release()
{
    m_bitmap.Reset();
    m_bits = nullptr;
    m_width = 0;
    m_height = 0;
    m_stride = 0;
    m_rowTail = 0;
}

bool DibSurface::Create(uint16_t width, uint16_t height)
{
    ClearError();
    if (width == 0 || height == 0) {
        SetError(kErrorBadArgument);
        return false;
    }
    // The old section goes first, so a failure further down leaves an empty surface, while the
    // argument check above leaves the old one in place.
    Release();
    BITMAPINFO info = {};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // positive: bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // Clears any older error code, so that the test after a failed GetDC does not read a stale
    // one.
    SetLastError(0);
    const auto screen = GdiHandle<HDC>::WindowDc(nullptr);
    if (!screen) {
        // A context the system has no memory for is out of memory as the section is.
        SetError(GetLastError() == ERROR_NOT_ENOUGH_MEMORY ? kErrorOutOfMemory : kErrorNoDeviceContext);
        return false;
    }
    void* bits = nullptr;
    GdiHandle<HBITMAP> bitmap(CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    m_bitmap = std::move(bitmap);
    m_bits = static_cast<uint8_t*>(bits);
    m_width = width;
    m_height = height;
    // DIB rows are padded to four bytes: width 5 needs 15 bytes, (120 + 31) / 32 x 4 gives 16, and
    // the row tail is 1.
    m_stride = ((int32_t(width) * 24 + 31) / 32) * 4;
    m_rowTail = m_stride - 3 * int32_t(width);
    return true;
}

bool DibSurface::ClipToSurface(Rect& rect) const
{
    if (rect.IsUnset())
        rect = Rect{0, 0, int32_t(m_width), int32_t(m_height)};
    rect.left = std::max(rect.left, 0);
    rect.top = std::max(rect.top, 0);
    rect.right = std::min(rect.right, int32_t(m_width));
    rect.bottom = std::min(rect.bottom, int32_t(m_height));
    // An inverted rectangle counts as empty too.
    return rect.left < rect.right && rect.top < rect.bottom;
}

bool DibSurface::CopyFromImage(const PlanarImage& source, int32_t sourceX, int32_t sourceY, int32_t left, int32_t top,
                               int32_t right, int32_t bottom)
{
    Rect given{left, top, right, bottom};
    if (given.IsUnset())
        given = Rect{0, 0, int32_t(m_width), int32_t(m_height)};
    Rect rect = given;
    if (!m_bits || source.IsEmpty() || !ClipToSurface(rect))
        return true;
    // A start left of or above the image is clamped to the image's edge;
    // the surface start stays.
    const int32_t imageX = std::max(sourceX + rect.left - given.left, 0);
    // What is clipped off at the surface edge moves the image start along: top = -10 with sourceY
    // = 0 begins at image row 10.
    const int32_t imageY = std::max(sourceY + rect.top - given.top, 0);
    const int32_t columns = std::min(rect.right - rect.left, int32_t(source.GetWidth()) - imageX);
    const int32_t rows = std::min(rect.bottom - rect.top, int32_t(source.GetHeight()) - imageY);
    if (columns <= 0 || rows <= 0)
        return true;
    const size_t imageWidth = source.GetWidth();
    const uint8_t* red = source.GetPlane(0);
    const uint8_t* green = source.GetPlane(1);
    const uint8_t* blue = source.GetPlane(2);
    for (int32_t r = 0; r < rows; ++r) {
        const size_t in = size_t(imageY + r) * imageWidth + size_t(imageX);
        // Rows are stored bottom-up: at height 100, surface row 0 goes to memory row 99.
        uint8_t* out = m_bits + size_t(m_height - 1 - (rect.top + r)) * size_t(m_stride) + size_t(rect.left) * 3;
        const uint8_t* rr = red + in;
        const uint8_t* gg = green + in;
        const uint8_t* bb = blue + in;
        for (int32_t c = 0; c < columns; ++c) {
            out[0] = bb[c];
            out[1] = gg[c];
            out[2] = rr[c];
            out += 3;
        }
    }
    return true;
}

bool DibSurface::BlitToDC(HDC dc, int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    ClearError();
    Rect given{left, top, right, bottom};
    if (given.IsUnset())
        given = Rect{0, 0, int32_t(m_width), int32_t(m_height)};
    Rect rect = given;
    if (!ClipToSurface(rect))
        return true;
    if (!dc) {
        SetError(kErrorBadArgument);
        return false;
    }
    const GdiHandle<HDC> memory(CreateCompatibleDC(dc));
    if (!memory) {
        SetError(kErrorNoDeviceContext);
        return false;
    }
    HGDIOBJ previous = SelectObject(memory.Get(), m_bitmap.Get());
    if (!previous) {
        SetError(kErrorNoDeviceContext);
        return false;
    }
    GdiFlush();
    const BOOL blitted = BitBlt(dc, x + rect.left - given.left, y + rect.top - given.top, rect.right - rect.left,
                                rect.bottom - rect.top, memory.Get(), rect.left, rect.top, SRCCOPY);
    // Puts the original bitmap back before the context is deleted, so that m_bitmap is selected
    // nowhere and can be deleted or selected again later.
    SelectObject(memory.Get(), previous);
    if (!blitted) {
        SetError(kErrorBlitFailed);
        return false;
    }
    return true;
}
