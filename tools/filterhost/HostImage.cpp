#include "tools/filterhost/HostImage.h"

#include <algorithm>

#include "tools/filterhost/HostColorMath.h"

namespace {

constexpr int32_t kMaxSide = 30000;

uint8_t Blend(uint8_t over, uint8_t under, uint8_t alpha)
{
    return static_cast<uint8_t>((over * alpha + under * (255u - alpha) + 127u) / 255u);
}

}  // namespace

bool HostImage::Create(int16_t imageMode, int32_t width, int32_t height, bool withAlpha)
{
    const int colorPlanes = ColorPlaneCount(imageMode);
    if (colorPlanes == 0 || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        return false;
    }
    m_mode = imageMode;
    m_width = width;
    m_height = height;
    m_colorPlanes = colorPlanes;
    m_planes.assign(static_cast<size_t>(colorPlanes + (withAlpha ? 1 : 0)), std::vector<uint8_t>(PixelCount(), 255));
    return true;
}

bool HostImage::CreateFromRgba(int16_t imageMode, int32_t width, int32_t height, const uint8_t* red,
                               const uint8_t* green, const uint8_t* blue, const uint8_t* alpha, bool withAlpha)
{
    if (!Create(imageMode, width, height, withAlpha)) {
        return false;
    }
    for (size_t i = 0; i < PixelCount(); ++i) {
        const uint8_t rgb[3] = {red[i], green[i], blue[i]};
        uint8_t mode[4];
        RgbToModeColor(imageMode, rgb, mode);
        for (int k = 0; k < m_colorPlanes; ++k) {
            m_planes[static_cast<size_t>(k)][i] = mode[k];
        }
    }
    if (withAlpha && alpha != nullptr) {
        std::copy(alpha, alpha + PixelCount(), Alpha());
    }
    return true;
}

uint8_t HostImage::Pixel(int plane, int32_t x, int32_t y) const
{
    return Plane(plane)[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
}

void HostImage::Flatten(const uint8_t modeColor[4])
{
    if (!HasAlpha()) {
        return;
    }
    const uint8_t* alpha = Alpha();
    for (int k = 0; k < m_colorPlanes; ++k) {
        uint8_t* plane = Plane(k);
        for (size_t i = 0; i < PixelCount(); ++i) {
            plane[i] = Blend(plane[i], modeColor[k], alpha[i]);
        }
    }
    m_planes.pop_back();
}

void HostImage::AddAlpha(uint8_t value)
{
    if (!HasAlpha() && !IsEmpty()) {
        m_planes.emplace_back(PixelCount(), value);
    }
}

void HostImage::ToRgba(std::vector<uint8_t>& red, std::vector<uint8_t>& green, std::vector<uint8_t>& blue,
                       std::vector<uint8_t>& alpha) const
{
    const size_t count = PixelCount();
    red.resize(count);
    green.resize(count);
    blue.resize(count);
    alpha.assign(count, 255);
    for (size_t i = 0; i < count; ++i) {
        uint8_t mode[4] = {0, 0, 0, 0};
        for (int k = 0; k < m_colorPlanes; ++k) {
            mode[k] = m_planes[static_cast<size_t>(k)][i];
        }
        uint8_t rgb[3] = {0, 0, 0};
        // The host makes only grey, RGB and CMYK images; any other stays black.
        (void)ModeColorToRgb(m_mode, mode, rgb);
        red[i] = rgb[0];
        green[i] = rgb[1];
        blue[i] = rgb[2];
    }
    if (HasAlpha()) {
        std::copy(Alpha(), Alpha() + count, alpha.begin());
    }
}
