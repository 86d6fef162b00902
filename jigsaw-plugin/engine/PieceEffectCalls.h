#pragma once
#include <cstdint>

#include "framework/imaging/ImageResampler.h"

// The effect operations a piece's rendering runs on the resampler, from its
// source to its destination. Until ImageResampler carries an operation, its
// call here copies the source to the destination unchanged (a marked
// pass-through), so that the rendering's alternation between the two
// sides stays the same.
class PieceEffectCalls {
public:
    static bool ColorOverlay(ImageResampler& resampler, const uint8_t* color, uint8_t opacity);
    static bool HueSaturationLightness(ImageResampler& resampler, int16_t hue, int16_t saturation, int16_t lightness,
                                       uint8_t lightnessFirst);
    static bool BrightnessContrast(ImageResampler& resampler, int8_t brightness, int8_t contrast, uint8_t mid);
    static bool MotionBlur(ImageResampler& resampler, double angle, double length, bool includeAlpha, bool masked);
    static bool GaussianBlur(ImageResampler& resampler, double radius, bool includeAlpha, bool masked);
    static bool Bevel(ImageResampler& resampler, uint16_t size, uint16_t depth, double soften, float lightX,
                      float lightY, float lightZ, const uint8_t* highlight, uint8_t highlightOpacity,
                      const uint8_t* shadow, uint8_t shadowOpacity);

    // Copies every plane of the resampler's source to its destination.
    static bool PassThrough(ImageResampler& resampler);
};
