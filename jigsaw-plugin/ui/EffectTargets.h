#pragma once
#include <cstdint>
#include <functional>

#include "framework/base/MemoryBuffer.h"
#include "framework/base/UInt32Array.h"
#include "jigsaw-plugin/engine/EffectBlocks.h"

class JigsawEngine;

// The pieces an effect window works on: the selected ones, or every piece
// when none is selected, with the block computed for each (its start
// block, or values between start and end across them), the box of their
// centres that the Auto Adjustments directions measure along, and the
// pushes of the computed or saved blocks into the pieces. Only the
// window's own effect of a block is copied (the copy it gives).
class EffectTargets {
public:
    using CopyEffect = std::function<void(EffectBlocks& to, const EffectBlocks& from)>;

    // Where t runs from 0 to 1 across the targets' centres.
    enum Direction : uint8_t {
        kRandom = 0,
        kTopLeft = 1,
        kTop = 2,
        kTopRight = 3,
        kRight = 4,
        kBottomRight = 5,
        kBottom = 6,
        kBottomLeft = 7,
        kLeft = 8,
    };

    // Takes the targets; their saved and current blocks (and an anchor
    // piece's saved block) take what they show. False without pieces or
    // memory.
    [[nodiscard]] bool Collect(JigsawEngine& engine, int32_t anchor, const CopyEffect& copy);
    // The piece the controls load from: the anchor piece when it exists,
    // else the first target.
    uint32_t ReferencePiece(const JigsawEngine& engine, int32_t anchor) const;
    // The parameter of t along the direction for a piece centre, clamped to
    // 0..1; 0 when the centres give no line to measure along.
    double DirectionParameter(uint8_t direction, double x, double y) const;

    const UInt32Array& Pieces() const { return m_pieces; }
    uint32_t GetCount() const { return m_pieces.GetCount(); }
    // The computed block of the i-th target.
    EffectBlocks& Computed(uint32_t i) { return m_computed[i]; }
    const EffectBlocks& Computed(uint32_t i) const { return m_computed[i]; }

    // Every target's current block: its computed one, or its saved one.
    void ShowComputed(JigsawEngine& engine, bool computed, const CopyEffect& copy) const;

private:
    UInt32Array m_pieces;
    double m_minX = 0.0;
    double m_minY = 0.0;
    double m_maxX = 0.0;
    double m_maxY = 0.0;
    MemoryBuffer m_computedBuffer;
    EffectBlocks* m_computed = nullptr;
};
