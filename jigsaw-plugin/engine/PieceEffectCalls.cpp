/*
 * Runs piece effects on a resampler's source and destination planes, choosing at compile time
 * between the resampler's own operation and a plain copy. A public method hands its arguments to a
 * template above it, which tests whether the resampler accepts such a call; if not, the effect's
 * settings are dropped and PassThrough copies the planes. The resampler must already hold its
 * source and destination, and either path reports failure by returning false.
 */
#include "jigsaw-plugin/engine/PieceEffectCalls.h"

#include <algorithm>
#include <cstring>

// Each operation is called when ImageResampler has it; otherwise the call
// passes the pixels through. PASS-THROUGH until the effect operations land.
namespace {

// This has to be a template although R is just ImageResampler here: the branch not taken is
// dropped uncompiled only when the call depends on a template parameter. In a plain function a
// missing method would stop the build.
template <typename R>
bool CallColorOverlay(R& r, const uint8_t* color, uint8_t opacity)
{
    // The test asks just whether this call would compile. A method with another name or number of
    // parameters therefore fails no build, and the pixels are quietly copied instead.
    if constexpr (requires { r.ColorOverlay(color, opacity); }) {
        return r.ColorOverlay(color, opacity);
    } else {
        return PieceEffectCalls::PassThrough(r);
    }
}

template <typename R>
bool CallHsl(R& r, int16_t hue, int16_t saturation, int16_t lightness, uint8_t first)
{
    // Implicit conversions count as a match, so a method taking int32_t here would be chosen too.
    if constexpr (requires { r.HueSaturationLightness(hue, saturation, lightness, first); }) {
        return r.HueSaturationLightness(hue, saturation, lightness, first);
    } else {
        return PieceEffectCalls::PassThrough(r);
    }
}

template <typename R>
bool CallBrightnessContrast(R& r, int8_t brightness, int8_t contrast, uint8_t mid)
{
    if constexpr (requires { r.BrightnessContrast(brightness, contrast, mid); }) {
        return r.BrightnessContrast(brightness, contrast, mid);
    } else {
        return PieceEffectCalls::PassThrough(r);
    }
}

template <typename R>
bool CallMotionBlur(R& r, double angle, double length, bool includeAlpha, bool masked)
{
    // Angle and length share a type, as do the two flags, so a method declaring either pair in the
    // other order still passes the test and receives them swapped.
    if constexpr (requires { r.MotionBlur(angle, length, includeAlpha, masked); }) {
        return r.MotionBlur(angle, length, includeAlpha, masked);
    } else {
        return PieceEffectCalls::PassThrough(r);
    }
}

template <typename R>
bool CallGaussianBlur(R& r, double radius, bool includeAlpha, bool masked)
{
    if constexpr (requires { r.GaussianBlur(radius, includeAlpha, masked); }) {
        return r.GaussianBlur(radius, includeAlpha, masked);
    } else {
        return PieceEffectCalls::PassThrough(r);
    }
}

template <typename R>
bool CallBevel(R& r, uint16_t size, uint16_t depth, double soften, float x, float y, float z, const uint8_t* highlight,
               uint8_t highlightOpacity, const uint8_t* shadow, uint8_t shadowOpacity)
{
    if constexpr (requires { r.Bevel(size, depth, soften, x, y, z, highlight, highlightOpacity, shadow, shadowOpacity); }) {
        return r.Bevel(size, depth, soften, x, y, z, highlight, highlightOpacity, shadow, shadowOpacity);
    } else {
        return PieceEffectCalls::PassThrough(r);
    }
}

}  // namespace

bool PieceEffectCalls::ColorOverlay(ImageResampler& resampler, const uint8_t* color, uint8_t opacity)
{
    return CallColorOverlay(resampler, color, opacity);
}

bool PieceEffectCalls::HueSaturationLightness(ImageResampler& resampler, int16_t hue, int16_t saturation,
                                              int16_t lightness, uint8_t lightnessFirst)
{
    return CallHsl(resampler, hue, saturation, lightness, lightnessFirst);
}

bool PieceEffectCalls::BrightnessContrast(ImageResampler& resampler, int8_t brightness, int8_t contrast, uint8_t mid)
{
    return CallBrightnessContrast(resampler, brightness, contrast, mid);
}

bool PieceEffectCalls::MotionBlur(ImageResampler& resampler, double angle, double length, bool includeAlpha,
                                  bool masked)
{
    return CallMotionBlur(resampler, angle, length, includeAlpha, masked);
}

bool PieceEffectCalls::GaussianBlur(ImageResampler& resampler, double radius, bool includeAlpha, bool masked)
{
    return CallGaussianBlur(resampler, radius, includeAlpha, masked);
}

bool PieceEffectCalls::Bevel(ImageResampler& resampler, uint16_t size, uint16_t depth, double soften, float lightX,
                             float lightY, float lightZ, const uint8_t* highlight, uint8_t highlightOpacity,
                             const uint8_t* shadow, uint8_t shadowOpacity)
{
    return CallBevel(resampler, size, depth, soften, lightX, lightY, lightZ, highlight, highlightOpacity, shadow,
                     shadowOpacity);
}

bool PieceEffectCalls::PassThrough(ImageResampler& resampler)
{
    const PlaneSet& from = resampler.GetSource();
    const PlaneSet& to = resampler.GetDestination();
    // Strides may differ, but count and size must agree; this is checked before the first write,
    // so a refused call leaves the destination as it was.
    if (from.count != to.count || from.width != to.width || from.height != to.height) {
        resampler.SetError(kErrorBadArgument);
        return false;
    }
    for (int p = 0; p < from.count; ++p) {
        for (int32_t y = 0; y < from.height; ++y) {
            // Copies one byte a sample and leaves row padding alone: with width 5 and a
            // destination stride of 8, row 2 fills bytes 16 to 20. Widening y first keeps the
            // offsets of large planes from overflowing 32 bits. As memcpy requires, the two rows
            // must not overlap.
            std::memcpy(to.planes[p] + int64_t(y) * to.stride, from.planes[p] + int64_t(y) * from.stride,
                        size_t(from.width));
        }
    }
    return true;
}
