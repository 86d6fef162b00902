/*
 * Fetches host pixels plane by plane through the plug-in object and leaves them as an RGBA image.
 * Both public reads take the same path: create the image, let ReadColor fill red, green and blue,
 * then write the alpha plane last, because ReadColor may use that plane as working space. A false
 * return can leave the image created and partly filled, so its content counts only after true.
 */
#include "curl-plugin/ui/HostPlaneReader.h"

#include <cstring>

#include "curl-plugin/filter/CurlPlugin.h"
#include "framework/host/HostImageInfo.h"
#include "framework/imaging/PlanarImage.h"

namespace {

// The percentages reported after each colour plane of the active layer.
constexpr uint8_t kGreySteps[] = {30};
constexpr uint8_t kRgbSteps[] = {30, 50, 70};
constexpr uint8_t kCmykSteps[] = {30, 40, 50, 60};

}  // namespace

// The return value does double duty: 0 means failure, and otherwise it is the index of the plane
// after the colour planes, which ReadActiveLayer reads as transparency.
uint8_t HostPlaneReader::ReadColor(const PixelRect& area, PlanarImage& image, ProgressSink* progress)
{
    uint8_t* const planes[4] = {image.GetPlane(0), image.GetPlane(1), image.GetPlane(2), image.GetPlane(3)};
    const uint32_t stride = image.GetWidth();
    // At 65535 on both sides this is 4294836225, which still fits 32 bits.
    const uint32_t count = stride * image.GetHeight();
    const auto read = [&](uint8_t plane, uint8_t* into, uint8_t percent) {
        const bool ok = m_plugin.ReadPlane(plane, area.left, area.top, area.right, area.bottom, into, stride);
        if (progress != nullptr)
            progress->OnProgress(percent, nullptr);
        return ok;
    };
    switch (m_plugin.GetImageInfo()->colorMode) {
    case kHostColorGrey: {
        // The grey plane waits in the alpha plane.
        const uint8_t* const source[4] = {planes[3], nullptr, nullptr, nullptr};
        return read(0, planes[3], kGreySteps[0]) && m_plugin.PlanesToRgb(source, planes, count) ? 1 : 0;
    }
    case kHostColorRgb:
        for (uint8_t k = 0; k < 3; ++k)
            if (!read(k, planes[k], kRgbSteps[k]))
                return 0;
        return 3;
    case kHostColorCmyk:
        for (uint8_t k = 0; k < 4; ++k)
            if (!read(k, planes[k], kCmykSteps[k]))
                return 0;
        // The conversion runs in place, ink planes in and colour planes out, so plane 3 holds no
        // valid alpha until the caller writes it.
        return m_plugin.PlanesToRgb(planes, planes, count) ? 4 : 0;
    default: return 0;
    }
}

bool HostPlaneReader::ReadFilterArea(PlanarImage& image)
{
    const HostImageInfo& info = *m_plugin.GetImageInfo();
    const HostRect& r = info.filterRect;
    // Widened before subtracting, so extreme host coordinates cannot overflow 32 bits.
    const int64_t width = int64_t(r.right) - r.left;
    const int64_t height = int64_t(r.bottom) - r.top;
    if (width <= 0 || height <= 0 || width > UINT16_MAX || height > UINT16_MAX) {
        SetError(kErrorBadArgument);
        return false;
    }
    if (!image.Create(static_cast<uint16_t>(width), static_cast<uint16_t>(height), kRgba)) {
        SetError(image.GetError());
        return false;
    }
    if (info.colorMode != kHostColorGrey && info.colorMode != kHostColorRgb && info.colorMode != kHostColorCmyk) {
        m_plugin.SetResultBadParameters();
        return false;
    }
    if (ReadColor(r, image, nullptr) == 0)
        return false;
    const uint8_t* mask = m_plugin.GetMask();
    // The mask is copied as one packed block, which is right only when its page has exactly the
    // area's size; otherwise its rows would not line up, and the area becomes opaque instead.
    if (mask != nullptr && m_plugin.GetPageWidth() == width && m_plugin.GetPageHeight() == height)
        std::memcpy(image.GetPlane(3), mask, static_cast<size_t>(width * height));
    else
        image.Fill(0xFF000000u, kAlphaPlaneBit);
    return true;
}

bool HostPlaneReader::ReadActiveLayer(PlanarImage& image, uint16_t width, uint16_t height, ProgressSink& progress)
{
    if (!image.Create(width, height, kRgba))
        return false;
    progress.OnProgress(20, nullptr);
    const HostRect whole{0, 0, width, height};
    const uint8_t colourPlanes = ReadColor(whole, image, &progress);
    if (colourPlanes == 0)
        return false;
    progress.OnProgress(80, nullptr);
    // Transparency follows the colour planes: index 1 for grey, 3 for RGB, 4 for CMYK.
    if (m_plugin.GetImageInfo()->hasTransparency != 0) {
        if (!m_plugin.ReadPlane(colourPlanes, 0, 0, width, height, image.GetPlane(3), width))
            return false;
    } else {
        image.Fill(0xFF000000u, kAlphaPlaneBit);
    }
    progress.OnProgress(90, nullptr);
    return true;
}
