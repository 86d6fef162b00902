#pragma once
#include <cstdint>
#include <vector>

#include "jigsaw-plugin/engine/EffectType.h"

class JigsawEngine;
class PieceRecord;
struct EffectBlocks;

// What the effect commands do to the engine's pieces: which pieces they act
// on (the targets: the selected pieces, or every piece while none is
// selected), which effects a piece's image shows, whether its current
// blocks would change that image, and the current blocks set for the next
// rendering. The rendering itself is the caller's.
class EffectCommands {
public:
    static void Targets(JigsawEngine& engine, std::vector<uint32_t>& out);
    // The EffectMask bits of the enabled blocks.
    static uint8_t Flags(const EffectBlocks& blocks);
    // Of one piece's rendered blocks, or (piece -1) ORed over the targets';
    // 0 without pieces.
    static uint8_t PieceFlags(JigsawEngine& engine, int32_t piece);
    // The piece a copy takes its effects from: the given one, or (piece
    // -1) the first selected; null for none.
    static const PieceRecord* CopySource(JigsawEngine& engine, int32_t piece);
    // The targets back to the default effects; hidden ones come back (a
    // rendered bevel unlike the default one makes them render again).
    static void Reset(JigsawEngine& engine, const std::vector<uint32_t>& targets);
    // Whether the current blocks differ from the rendered ones in anything
    // the image shows (hue/saturation counts only in RGB).
    static bool NeedsRender(const PieceRecord& piece, uint8_t imageMode);
    // The effect switched on (state 1) or off in the candidates whose
    // rendered block is not so already: each takes the rendered block of
    // that effect as its current one, switched. The pieces that changed go
    // to `changed`.
    static void Switch(JigsawEngine& engine, const std::vector<uint32_t>& candidates, EffectType effect, uint8_t state,
                       std::vector<uint32_t>& changed);
};
