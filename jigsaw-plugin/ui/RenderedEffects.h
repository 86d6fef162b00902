#pragma once
#include <cstdint>

#include "jigsaw-plugin/engine/EffectType.h"

class PieceRecord;
struct EffectBlocks;

// What a piece's effect blocks say: which effects its image shows, whether
// the blocks the next rendering applies would change it, and an effect
// switched on or off for the next rendering.
class RenderedEffects {
public:
    // The EffectMask bits of the enabled blocks.
    static uint8_t Flags(const EffectBlocks& blocks);
    // Whether the current blocks differ from the rendered ones in anything
    // the image shows (hue/saturation counts only in RGB).
    static bool NeedsRender(const PieceRecord& piece, uint8_t imageMode);
    // The effect's current block becomes the rendered one, switched on
    // (state 1) or off; false when the rendered block already is.
    static bool Switch(PieceRecord& piece, EffectType effect, uint8_t state);
};
