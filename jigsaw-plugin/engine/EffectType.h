#pragma once
#include <cstdint>

// The seven piece effects. Each effect window carries the effect's mask
// (1 << type) and its short name.
enum EffectType : uint8_t {
    kEffectBlur = 0,
    kEffectBevel = 1,
    kEffectHsl = 2,
    kEffectColorOverlay = 3,
    kEffectBrightnessContrast = 4,
    kEffectMotionBlur = 5,
    kEffectOpacity = 6,
};

constexpr int kEffectTypeCount = 7;

constexpr uint32_t EffectMask(EffectType type)
{
    return 1u << type;
}

// "blur", "bevel", "hsl", "covr", "bc", "mblur", "opac"; null outside 0..6.
const char* EffectShortName(int type);
