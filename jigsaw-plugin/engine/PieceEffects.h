#pragma once
#include <cstdint>

#include "jigsaw-plugin/engine/EffectBlocks.h"

// One piece's effect settings with its selected and shown flags: the unit of
// the piece undo and of the piece list that travels with a layout. Files
// store it as a 72-byte record, big-endian where a field is wider than a
// byte.
struct PieceEffects {
    static constexpr uint32_t kStoredSize = 72;

    EffectBlocks blocks;
    uint8_t selected = 0;
    uint8_t shown = 1;

    // Writes the stored record; fillers are 0.
    void Store(uint8_t* out) const;
    // Reads a stored record into this one. Flags become 0/1 and every value
    // is clamped to the range the effect windows give it; a light vector
    // with a component that is not finite reads as a new piece's light.
    void Load(const uint8_t* in);
};
