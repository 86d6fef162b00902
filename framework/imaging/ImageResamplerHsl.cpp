/*
 * Shifts hue, saturation and lightness pixel by pixel. Each pixel goes from bytes to HSL, has its
 * hue and saturation changed, and returns to bytes through HslToRgb, which asks HueToChannel for
 * each channel. Lightness is applied to the bytes through a table, before or after that round trip
 * as the caller chooses. Hue is in degrees, while lightness and saturation run from 0 to 1.
 */
#include <algorithm>

#include "framework/base/Arith.h"
#include "framework/imaging/ImageResampler.h"

namespace {

constexpr double kByteScale = 0.00392156862745098;  // 1 / 255
constexpr double kSixtieth = 0.016666666666666666;

// Through single precision, truncated toward zero; outside 0..255 (or NaN) pinned.
uint8_t ChannelByte(double value)
{
    if (!(value >= 0.0)) {
        return 0;
    }
    // The float step rounds a value such as 199.99999999 up to 200 before truncation, so tiny
    // errors of the round trip do not lose a level. Rounding up to 255 still fits a byte.
    return value < 255.0 ? uint8_t(int32_t(float(value))) : 255;
}

}  // namespace

void ImageResampler::RgbToHsl(uint8_t r, uint8_t g, uint8_t b, double& hue, double& lightness, double& saturation)
{
    const double red = r * kByteScale;
    const double green = g * kByteScale;
    const double blue = b * kByteScale;
    const double high = std::max({red, green, blue});
    const double low = std::min({red, green, blue});
    lightness = (high + low) * 0.5;
    // Compares the bytes so that d is nonzero in the divisions below; greys get hue 0.
    if (r == g && g == b) {
        saturation = 0;
        hue = 0;
        return;
    }
    const double d = high - low;
    // Neither divisor can be zero: the channels differ, so high is above 0 and low is below 1.
    saturation = lightness <= 0.5 ? d / (high + low) : d / (2.0 - high - low);
    // Ties go to the later channel.
    double h = 0;
    if (red == high) {
        h = (green - blue) / d;
    }
    if (green == high) {
        h = 2.0 + (blue - red) / d;
    }
    if (blue == high) {
        h = 4.0 + (red - green) / d;
    }
    h *= 60.0;
    // Reds leaning to blue come out negative: 255, 0, 51 gives -0.2 * 60 = -12, stored as 348.
    hue = h < 0 ? h + 360.0 : h;
}

double ImageResampler::HueToChannel(double m1, double m2, double hue)
{
    // One turn is enough, since HslToRgb passes a hue within 0..360 moved by at most 120.
    double h = hue;
    if (h > 360.0) {
        h -= 360.0;
    } else if (h < 0.0) {
        h += 360.0;
    }
    // The channel climbs from m1 to m2 over 0..60, stays at m2 until 180, falls back by 240 and
    // then rests at m1. At hue 30 it is halfway between them.
    if (h < 60.0) {
        return m1 + (m2 - m1) * h * kSixtieth;
    }
    if (h < 180.0) {
        return m2;
    }
    if (h < 240.0) {
        return m1 + (m2 - m1) * (240.0 - h) * kSixtieth;
    }
    return m1;
}

void ImageResampler::HslToRgb(double hue, double lightness, double saturation, uint8_t& r, uint8_t& g, uint8_t& b)
{
    const double l = lightness;
    if (!(saturation > 0.0)) {
        r = g = b = ChannelByte(l * 255.0);
        return;
    }
    // Raising the saturation can take it past 1, which would push m1 and m2 out of range.
    const double s = std::min(saturation, 1.0);
    double h = hue;
    if (h > 360.0) {
        h -= 360.0;
    } else if (h < 0.0) {
        h += 360.0;
    }
    // Pure red has l = 0.5 and s = 1, giving m2 = 1 and m1 = 0. Red is read at 120 and gets m2,
    // while green at 0 and blue at -120, wrapped to 240, get m1.
    const double m2 = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double m1 = 2.0 * l - m2;
    r = ChannelByte(HueToChannel(m1, m2, h + 120.0) * 255.0);
    g = ChannelByte(HueToChannel(m1, m2, h) * 255.0);
    b = ChannelByte(HueToChannel(m1, m2, h - 120.0) * 255.0);
}

void ImageResampler::LightnessStep(uint8_t* r, uint8_t* g, uint8_t* b, int32_t lightness)
{
    if (lightness == 0) {
        return;
    }
    for (uint8_t* v : {r, g, b}) {
        const int32_t value = *v;
        // Steps by a share of the room left towards white or black, so 100 reaches 255 and -100
        // reaches 0. At 50, 55 becomes 55 + 100 = 155.
        const int32_t step = lightness > 0 ? MulDiv(255 - value, lightness, 100) : MulDiv(value, lightness, 100);
        *v = uint8_t(std::clamp(value + step, 0, 255));
    }
}

bool ImageResampler::HueSaturationLightness(int16_t hue, int16_t saturation, int16_t lightness, uint8_t lightnessFirst)
{
    if (!CheckEffectSides()) {
        return false;
    }
    const bool rgb = m_source.count == 3 || (m_source.count == 4 && m_source.alpha);
    if (!rgb || hue < -180 || hue > 180 || saturation < -100 || saturation > 100 || lightness < -100 ||
        lightness > 100) {
        SetError(kErrorBadArgument);
        return false;
    }
    // A plain copy avoids the rounding of the trip through HSL.
    if (hue == 0 && saturation == 0 && lightness == 0) {
        for (int p = 0; p < m_source.count; ++p) {
            CopyPlane(p);
        }
        return true;
    }
    if (m_source.alpha) {
        CopyPlane(3);
    }
    // The lightness step works on each byte alone: once per value, not per pixel.
    uint8_t lighter[256];
    for (int32_t v = 0; v < 256; ++v) {
        uint8_t r = uint8_t(v), g = uint8_t(v), b = uint8_t(v);
        LightnessStep(&r, &g, &b, lightness);
        lighter[v] = r;
    }
    const double o = saturation * 0.01;
    for (int32_t y = 0; y < m_source.height; ++y) {
        const int64_t from = int64_t(y) * m_source.stride;
        const int64_t to = int64_t(y) * m_destination.stride;
        for (int32_t x = 0; x < m_source.width; ++x) {
            uint8_t r = m_source.planes[0][from + x];
            uint8_t g = m_source.planes[1][from + x];
            uint8_t b = m_source.planes[2][from + x];
            if (lightnessFirst) {
                r = lighter[r];
                g = lighter[g];
                b = lighter[b];
            }
            double h, l, s;
            RgbToHsl(r, g, b, h, l, s);
            h += hue;
            if (o <= 0) {
                s = s + o * s;
            } else if (o < 1) {
                // The factor equals o / (1 - o), so s is divided by 1 - o: at o = 0.5, 0.3 becomes
                // 0.6. The case o = 1 is kept apart because it would divide by zero.
                s = s + (-o / (o - 1)) * s;
            } else {
                s = 1.0;
            }
            HslToRgb(h, l, s, r, g, b);
            if (!lightnessFirst) {
                r = lighter[r];
                g = lighter[g];
                b = lighter[b];
            }
            m_destination.planes[0][to + x] = r;
            m_destination.planes[1][to + x] = g;
            m_destination.planes[2][to + x] = b;
        }
    }
    return true;
}
