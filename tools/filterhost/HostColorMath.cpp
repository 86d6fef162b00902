/*
 * Converts single colours between RGB and the bytes of a document mode, in integers only, adding
 * about half the divisor before dividing so that results round. The two mode functions choose a
 * conversion by image mode and build on the others.
 */
#include "tools/filterhost/HostColorMath.h"

#include <algorithm>

#include "hostapi/HostTypes.h"

int ColorPlaneCount(int16_t imageMode)
{
    switch (imageMode) {
    case kHostModeGrayScale: return 1;
    case kHostModeRGB: return 3;
    case kHostModeCMYK: return 4;
    default: return 0;
    }
}

uint8_t RgbToGrey(uint8_t red, uint8_t green, uint8_t blue)
{
    // The weights add up to 1000, so white stays 255. For 200, 100, 50: (124200 + 500) / 1000 =
    // 124.
    return static_cast<uint8_t>((red * 299u + green * 587u + blue * 114u + 500u) / 1000u);
}

void RgbToCmyk(uint8_t red, uint8_t green, uint8_t blue, uint8_t out[4])
{
    // Black takes what the three share; the colour planes carry the rest so
    // that plane x black / 255 gives the channel back.
    const unsigned black = std::max({red, green, blue});
    out[3] = static_cast<uint8_t>(black);
    // Pure black would divide by zero below; it is stored as black 0 with the other planes free of
    // ink.
    if (black == 0) {
        out[0] = out[1] = out[2] = 255;
        return;
    }
    // For 200, 100, 50 black is 200 and the planes become 255, 128, 64; CmykToRgb turns these back
    // into 200, 100, 50.
    out[0] = static_cast<uint8_t>((red * 255u + black / 2) / black);
    out[1] = static_cast<uint8_t>((green * 255u + black / 2) / black);
    out[2] = static_cast<uint8_t>((blue * 255u + black / 2) / black);
}

void CmykToRgb(const uint8_t cmyk[4], uint8_t out[3])
{
    for (int k = 0; k < 3; ++k) {
        out[k] = static_cast<uint8_t>((cmyk[k] * cmyk[3] + 127u) / 255u);
    }
}

void RgbToModeColor(int16_t imageMode, const uint8_t rgb[3], uint8_t out[4])
{
    out[0] = out[1] = out[2] = out[3] = 0;
    if (imageMode == kHostModeGrayScale) {
        out[0] = RgbToGrey(rgb[0], rgb[1], rgb[2]);
    } else if (imageMode == kHostModeCMYK) {
        RgbToCmyk(rgb[0], rgb[1], rgb[2], out);
    } else {
        // Every mode other than grey and CMYK lands here, including those ModeColorToRgb refuses.
        out[0] = rgb[0];
        out[1] = rgb[1];
        out[2] = rgb[2];
    }
}

bool ModeColorToRgb(int16_t imageMode, const uint8_t mode[4], uint8_t out[3])
{
    switch (imageMode) {
    case kHostModeGrayScale: out[0] = out[1] = out[2] = mode[0]; return true;
    case kHostModeRGB:
        out[0] = mode[0];
        out[1] = mode[1];
        out[2] = mode[2];
        return true;
    case kHostModeCMYK: CmykToRgb(mode, out); return true;
    // The output is left untouched, so callers must check the result.
    default: return false;
    }
}
