#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/base/Arith.h"
#include "framework/imaging/ImageResampler.h"
#include "framework/imaging/LaneFilter.h"

namespace {

// Height-field blur per unit of bevel size: size / 3.32.
constexpr double kSizeToSigma = 0.30120481927710846;
// The light of a new piece, used in place of a light that has no direction.
constexpr float kDefaultLight[3] = {-0.468293f, 0.749269f, 0.468293f};

// The direction towards the light as the shading uses it (x mirrored), of
// unit length. A zero or non-finite vector (a damaged file) has no
// direction: the default light stands in for it.
void NormaliseLight(float x, float y, float z, float light[3])
{
    double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    if (!std::isfinite(length) || !(length > 0.0)) {
        x = kDefaultLight[0];
        y = kDefaultLight[1];
        z = kDefaultLight[2];
        length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    }
    light[0] = float(-x / length);
    light[1] = float(y / length);
    light[2] = float(z / length);
}

// An amount map value: through single precision, truncated toward zero, held
// to a byte (NaN counts as 0).
int32_t AmountOf(double value)
{
    const auto single = float(value);
    if (!(single > 0.0f)) {
        return 0;
    }
    return single < 255.0f ? int32_t(single) : 255;
}

}  // namespace

bool ImageResampler::BevelHeightMap(uint16_t size, float*& map)
{
    const int32_t width = m_source.width + 2;
    const int32_t height = m_source.height + 2;
    map = reinterpret_cast<float*>(GrowWork(kWorkHeightMap, uint64_t(width) * height * sizeof(float)));
    double* lanes = LaneBuffer(std::max(width, height));
    if (!map || !lanes) {
        return false;
    }
    const uint8_t* alpha = SourceMask();
    std::fill(map, map + width, 0.0f);
    std::fill(map + int64_t(height - 1) * width, map + int64_t(height) * width, 0.0f);
    for (int32_t y = 0; y < m_source.height; ++y) {
        float* cells = map + int64_t(y + 1) * width;
        const uint8_t* row = alpha ? alpha + int64_t(y) * m_source.stride : nullptr;
        cells[0] = 0.0f;
        for (int32_t x = 0; x < m_source.width; ++x) {
            cells[x + 1] = row ? float(row[x]) : 255.0f;
        }
        cells[width - 1] = 0.0f;
    }
    // The world outside the map lies at height 0.
    RecursiveGaussianState state;
    RecursiveGaussianCoefficients(size * kSizeToSigma, state, &m_work[kWorkExtension], 1, 0);
    FilterRows(state, lanes, map, width, width, height);
    FilterColumns(state, lanes, map, width, width, height);
    return true;
}

bool ImageResampler::BevelAmounts(uint16_t depth, const float light[3], uint8_t highlightOpacity, uint8_t shadowOpacity,
                                  const float* map)
{
    const int32_t width = m_source.width;
    const int32_t height = m_source.height;
    const uint64_t cells = uint64_t(width) * height;
    uint8_t* highlight = GrowWork(kWorkHighlight, cells);
    uint8_t* shadow = GrowWork(kWorkShadow, cells);
    if (!highlight || !shadow) {
        return false;
    }
    const double k = depth * 0.01;
    const double flat = std::max(double(light[2]), 1e-6);
    const double lx = light[0];
    const double ly = light[1];
    const double lz = light[2];
    const int32_t mapWidth = width + 2;
    for (int32_t y = 0; y < height; ++y) {
        // Rows y - 1 and y of the image in map cells; column x - 1 of the image is map column x.
        const float* above = map + int64_t(y) * mapWidth;
        const float* here = above + mapWidth;
        uint8_t* highlightRow = highlight + int64_t(y) * width;
        uint8_t* shadowRow = shadow + int64_t(y) * width;
        for (int32_t x = 0; x < width; ++x) {
            const auto dx = float(k * (double(above[x + 1]) - above[x]));
            const auto dy = float(k * (double(here[x + 1]) - above[x + 1]));
            const double z = 1.0 / std::sqrt(double(dx) * dx + double(dy) * dy + 1.0);
            const auto nx = float(dx * z);
            const auto ny = float(dy * z);
            const double intensity = std::max(0.0, lz * z + ly * ny + lx * nx);
            // Held to a byte: with the light straight above, rounding in the
            // normal can push the highlight past the opacity.
            if (intensity > flat) {
                highlightRow[x] = uint8_t(AmountOf(highlightOpacity / (1.0 - flat) * (intensity - flat)));
                shadowRow[x] = 0;
            } else {
                highlightRow[x] = 0;
                shadowRow[x] =
                    uint8_t(std::clamp(shadowOpacity - AmountOf(intensity * (shadowOpacity / flat)), 0, 255));
            }
        }
    }
    return true;
}

bool ImageResampler::SoftenAmounts(double soften)
{
    const int32_t width = m_source.width;
    const int32_t height = m_source.height;
    double* lanes = LaneBuffer(std::max(width, height));
    if (!lanes) {
        return false;
    }
    RecursiveGaussianState state;
    RecursiveGaussianCoefficients(soften, state, &m_work[kWorkExtension], 1, 0);
    uint8_t* highlight = m_work[kWorkHighlight].GetData();
    uint8_t* shadow = m_work[kWorkShadow].GetData();
    FilterRows(state, lanes, highlight, width, width, height);
    FilterRows(state, lanes, shadow, width, width, height);
    FilterColumns(state, lanes, highlight, width, width, height);
    FilterColumns(state, lanes, shadow, width, width, height);
    return true;
}

void ImageResampler::BevelBlend(const uint8_t* highlightColour, const uint8_t* shadowColour)
{
    const int32_t width = m_source.width;
    const uint8_t* highlight = m_work[kWorkHighlight].GetData();
    const uint8_t* shadow = m_work[kWorkShadow].GetData();
    for (int p = 0; p < ColourPlanes(); ++p) {
        const int32_t lit = highlightColour[p];
        const int32_t dark = shadowColour[p];
        for (int32_t y = 0; y < m_source.height; ++y) {
            const uint8_t* from = m_source.planes[p] + int64_t(y) * m_source.stride;
            uint8_t* to = m_destination.planes[p] + int64_t(y) * m_destination.stride;
            const uint8_t* a = highlight + int64_t(y) * width;
            const uint8_t* b = shadow + int64_t(y) * width;
            for (int32_t x = 0; x < width; ++x) {
                const int32_t v = from[x];
                int32_t out = v;
                if (a[x] > b[x]) {
                    out = v + ShiftRightArith((a[x] - b[x]) * (lit - v), 8);
                } else if (b[x] > a[x]) {
                    out = v + ShiftRightArith((b[x] - a[x]) * (dark - v), 8);
                }
                to[x] = uint8_t(out);
            }
        }
    }
}

bool ImageResampler::Bevel(uint16_t size, uint16_t depth, double soften, float lightX, float lightY, float lightZ,
                           const uint8_t* highlightColour, uint8_t highlightOpacity, const uint8_t* shadowColour,
                           uint8_t shadowOpacity)
{
    if (!CheckEffectSides()) {
        return false;
    }
    if ((ColourPlanes() > 0 && (!highlightColour || !shadowColour)) || m_source.width + 2 > UINT16_MAX ||
        m_source.height + 2 > UINT16_MAX) {
        SetError(kErrorBadArgument);
        return false;
    }
    float light[3];
    NormaliseLight(lightX, lightY, lightZ, light);
    float* map = nullptr;
    // Every map is made before the destination is touched: a failure leaves it as it was.
    if (!BevelHeightMap(size, map) || !BevelAmounts(depth, light, highlightOpacity, shadowOpacity, map)) {
        return false;
    }
    if (soften > 0 && !SoftenAmounts(soften)) {
        return false;
    }
    BevelBlend(highlightColour, shadowColour);
    if (ColourPlanes() < m_source.count) {
        CopyPlane(ColourPlanes());
    }
    return true;
}
