/*
 * Turns a piece's effect settings and its two flags into a fixed-size byte record and back.
 * Writing and reading go through one table of offsets, so both directions have to change together
 * with it. Store writes the values as they stand; limits are applied only when a record is read.
 * Load fills a fresh set of blocks and assigns it near the end, so it takes nothing from the
 * settings held before.
 */
#include "jigsaw-plugin/engine/PieceEffects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "framework/base/ByteOrder.h"

namespace {

// Offsets of the stored record.
enum : uint32_t {
    // Bytes 3, 5 to 7, 39, 43 and 69 to 71 belong to no field and are the fillers. Moving an
    // offset makes records already stored read wrongly.
    kBcEnabled = 0,
    kBcBrightness = 1,
    kBcContrast = 2,
    kBevelEnabled = 4,
    kBevelLightX = 8,
    kBevelLightY = 12,
    kBevelLightZ = 16,
    kBevelHighlightOpacity = 20,
    kBevelHighlight = 21,
    kBevelShadowOpacity = 29,
    kBevelShadow = 30,
    kBevelSize = 38,
    kBevelDepth = 40,
    kBevelSoften = 42,
    kBlurEnabled = 44,
    kBlurRadius = 45,
    kOverlayEnabled = 46,
    kOverlayOpacity = 47,
    kOverlayColor = 48,
    kHslEnabled = 56,
    kHslReserved = 57,
    kHslHue = 58,
    kHslSaturation = 60,
    kHslLightness = 61,
    kMotionEnabled = 62,
    kMotionAngle = 63,
    kMotionRadius = 64,
    kOpacityEnabled = 65,
    kOpacityValue = 66,
    kSelected = 67,
    kShown = 68,
};

// The float goes out as its bit pattern, so 1.0f (0x3F800000) is stored as 3F 80 00 00. memcpy
// takes the bits without aliasing a float as an integer.
void StoreFloat(uint8_t* p, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    StoreBigEndian32(p, bits);
}

// Every bit pattern is accepted here, NaN and infinity included, so the caller has to test the
// result.
float LoadFloat(const uint8_t* p)
{
    const uint32_t bits = LoadBigEndian32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void StoreColor(uint8_t* p, const HostColor& c)
{
    const uint8_t bytes[8] = {c.grey, c.red, c.green, c.blue, c.cyan, c.magenta, c.yellow, c.black};
    std::memcpy(p, bytes, sizeof bytes);
}

HostColor LoadColor(const uint8_t* p)
{
    // The braces fill HostColor in its declared order, which has to match the byte order
    // StoreColor writes.
    return HostColor{p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]};
}

uint8_t Flag(uint8_t byte)
{
    return byte != 0 ? 1 : 0;
}

// The byte is read as signed before clamping: with limit 100, 0x80 is -128 and becomes -100, and
// 0x7F becomes 100. The limit must not exceed 127 for the result to fit.
int8_t ClampSigned(uint8_t byte, int limit)
{
    return static_cast<int8_t>(std::clamp<int>(static_cast<int8_t>(byte), -limit, limit));
}

uint8_t ClampUnsigned(uint8_t byte, int limit)
{
    return static_cast<uint8_t>(std::min<int>(byte, limit));
}

}  // namespace

// `out` needs room for kStoredSize bytes, since the whole record is cleared before the fields go
// in.
void PieceEffects::Store(uint8_t* out) const
{
    std::memset(out, 0, kStoredSize);
    const EffectBlocks& b = blocks;
    out[kBcEnabled] = b.brightnessContrast.enabled;
    out[kBcBrightness] = static_cast<uint8_t>(b.brightnessContrast.brightness);
    out[kBcContrast] = static_cast<uint8_t>(b.brightnessContrast.contrast);
    out[kBevelEnabled] = b.bevel.enabled;
    StoreFloat(out + kBevelLightX, b.bevel.lightX);
    StoreFloat(out + kBevelLightY, b.bevel.lightY);
    StoreFloat(out + kBevelLightZ, b.bevel.lightZ);
    out[kBevelHighlightOpacity] = b.bevel.highlightOpacity;
    StoreColor(out + kBevelHighlight, b.bevel.highlight);
    out[kBevelShadowOpacity] = b.bevel.shadowOpacity;
    StoreColor(out + kBevelShadow, b.bevel.shadow);
    out[kBevelSize] = b.bevel.size;
    StoreBigEndian16(out + kBevelDepth, b.bevel.depth);
    out[kBevelSoften] = b.bevel.soften;
    out[kBlurEnabled] = b.blur.enabled;
    out[kBlurRadius] = b.blur.radius;
    out[kOverlayEnabled] = b.overlay.enabled;
    out[kOverlayOpacity] = b.overlay.opacity;
    StoreColor(out + kOverlayColor, b.overlay.color);
    out[kHslEnabled] = b.hsl.enabled;
    out[kHslReserved] = b.hsl.reserved;
    // Hue takes two bytes because 180 does not fit a signed byte. The cast keeps the bits of a
    // negative value: -180 is stored as FF 4C.
    StoreBigEndian16(out + kHslHue, static_cast<uint16_t>(b.hsl.hue));
    out[kHslSaturation] = static_cast<uint8_t>(b.hsl.saturation);
    out[kHslLightness] = static_cast<uint8_t>(b.hsl.lightness);
    out[kMotionEnabled] = b.motionBlur.enabled;
    out[kMotionAngle] = static_cast<uint8_t>(b.motionBlur.angle);
    out[kMotionRadius] = b.motionBlur.radius;
    out[kOpacityEnabled] = b.opacity.enabled;
    out[kOpacityValue] = b.opacity.opacity;
    out[kSelected] = selected;
    out[kShown] = shown;
}

void PieceEffects::Load(const uint8_t* in)
{
    const float light[3] = {LoadFloat(in + kBevelLightX), LoadFloat(in + kBevelLightY), LoadFloat(in + kBevelLightZ)};
    // A light without a direction gives way to a new piece's light, as a
    // value beyond its range is clamped.
    const bool lit = std::all_of(std::begin(light), std::end(light), [](float c) { return std::isfinite(c); });
    // Starts from default blocks, so a light that is skipped below keeps its default values.
    EffectBlocks b;
    b.brightnessContrast.enabled = Flag(in[kBcEnabled]);
    b.brightnessContrast.brightness = ClampSigned(in[kBcBrightness], 100);
    b.brightnessContrast.contrast = ClampSigned(in[kBcContrast], 100);
    b.bevel.enabled = Flag(in[kBevelEnabled]);
    // The finite test has to come first because std::clamp passes NaN through. One bad component
    // drops all three, so that no direction is mixed from stored and default parts.
    if (lit) {
        b.bevel.lightX = std::clamp(light[0], -1.0f, 1.0f);
        b.bevel.lightY = std::clamp(light[1], -1.0f, 1.0f);
        b.bevel.lightZ = std::clamp(light[2], -1.0f, 1.0f);
    }
    // Opacities use the whole range of a byte, so they need no clamp.
    b.bevel.highlightOpacity = in[kBevelHighlightOpacity];
    b.bevel.highlight = LoadColor(in + kBevelHighlight);
    b.bevel.shadowOpacity = in[kBevelShadowOpacity];
    b.bevel.shadow = LoadColor(in + kBevelShadow);
    b.bevel.size = ClampUnsigned(in[kBevelSize], 200);
    b.bevel.depth = std::min<uint16_t>(LoadBigEndian16(in + kBevelDepth), 999);
    b.bevel.soften = ClampUnsigned(in[kBevelSoften], 20);
    b.blur.enabled = Flag(in[kBlurEnabled]);
    b.blur.radius = ClampUnsigned(in[kBlurRadius], 100);
    b.overlay.enabled = Flag(in[kOverlayEnabled]);
    b.overlay.opacity = in[kOverlayOpacity];
    b.overlay.color = LoadColor(in + kOverlayColor);
    b.hsl.enabled = Flag(in[kHslEnabled]);
    // Kept as read, so the byte survives a load followed by a store.
    b.hsl.reserved = in[kHslReserved];
    // The cast to int16_t has to precede the clamp: FF 4C reads as -180, whereas unsigned it would
    // be 65356 and end as 180.
    b.hsl.hue = static_cast<int16_t>(std::clamp<int>(static_cast<int16_t>(LoadBigEndian16(in + kHslHue)), -180, 180));
    b.hsl.saturation = ClampSigned(in[kHslSaturation], 100);
    b.hsl.lightness = ClampSigned(in[kHslLightness], 100);
    b.motionBlur.enabled = Flag(in[kMotionEnabled]);
    b.motionBlur.angle = ClampSigned(in[kMotionAngle], 90);
    b.motionBlur.radius = ClampUnsigned(in[kMotionRadius], 100);
    b.opacity.enabled = Flag(in[kOpacityEnabled]);
    b.opacity.opacity = in[kOpacityValue];
    blocks = b;
    selected = Flag(in[kSelected]);
    shown = Flag(in[kShown]);
}
