#pragma once
#include "jigsaw-plugin/engine/BevelParams.h"
#include "jigsaw-plugin/engine/BlurParams.h"
#include "jigsaw-plugin/engine/BrightnessContrastParams.h"
#include "jigsaw-plugin/engine/ColorOverlayParams.h"
#include "jigsaw-plugin/engine/HslParams.h"
#include "jigsaw-plugin/engine/MotionBlurParams.h"
#include "jigsaw-plugin/engine/OpacityParams.h"

// The seven effect blocks of one piece, in the engine's block order. A
// default-constructed set is what a new piece receives: the bevel on,
// every other effect off.
struct EffectBlocks {
    ColorOverlayParams overlay;
    HslParams hsl;
    OpacityParams opacity;
    BlurParams blur;
    MotionBlurParams motionBlur;
    BrightnessContrastParams brightnessContrast;
    BevelParams bevel;
};
