#pragma once
#include <cstdint>

#include "framework/base/MemoryBuffer.h"

class JigsawEngine;
struct PieceEffects;

// The one step of piece undo in Puzzle mode (Undo again redoes): every
// piece's rendered effects, selected and shown flags, and the anchor piece,
// taken before a change and kept when the change changed anything. The undo
// itself exchanges each piece with its record, so that the record then
// holds the state from before the undo.
class PieceUndoStep {
public:
    bool IsEmpty() const { return m_empty != 0; }
    // Nothing to undo (new pieces).
    void Forget() { m_empty = 1; }
    // Room for the step and the state taken aside for this many pieces;
    // false when memory runs out.
    bool Reserve(uint32_t pieces);
    // Before a change: the pieces' state and the anchor taken aside.
    void Begin(JigsawEngine* engine, int32_t anchor);
    // After it: the state taken aside becomes the step, unless (with
    // compare) the pieces are as they were.
    void End(JigsawEngine* engine, bool compare);
    // Whether the step has room for this many pieces.
    bool Fits(uint32_t pieces) const;
    // A piece's record in the step, and the step's anchor piece.
    PieceEffects& Record(uint32_t piece);
    int32_t GetAnchor() const { return m_undoAnchor; }
    // The records now hold the state from before an undo: a step again.
    void Keep() { m_empty = 0; }

private:
    // Two arrays of one record per piece: the step, then the state taken
    // aside.
    MemoryBuffer m_buffer;
    PieceEffects* m_records = nullptr;
    PieceEffects* m_scratch = nullptr;
    uint8_t m_empty = 1;
    int32_t m_scratchAnchor = -1;
    int32_t m_undoAnchor = -1;
};
