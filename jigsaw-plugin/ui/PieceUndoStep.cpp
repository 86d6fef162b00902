/*
 * Keeps a single undo step in one buffer split into two halves: m_records, the step itself, and
 * m_scratch, a snapshot of the pieces before a change. Reserve must have made room first; Begin
 * then fills the snapshot and End copies it over the step. When the room does not fit the piece
 * count, both mark the step empty instead.
 */
#include "jigsaw-plugin/ui/PieceUndoStep.h"

#include <algorithm>
#include <cstring>

#include "jigsaw-plugin/engine/JigsawEngine.h"
#include "jigsaw-plugin/engine/PieceEffects.h"

namespace {

uint32_t PieceCount(JigsawEngine* engine)
{
    return engine != nullptr ? engine->GetPieceCount() : 0;
}

void Pack(JigsawEngine& engine, uint32_t index, PieceEffects& record)
{
    const PieceRecord* piece = engine.GetPiece(index);
    record.blocks = piece->rendered;
    record.selected = piece->selected;
    record.shown = piece->shown;
}

}  // namespace

bool PieceUndoStep::Reserve(uint32_t pieces)
{
    // Worked out in 64 bits because Allocate takes a 32-bit size; a larger product is refused and
    // leaves the current step alone.
    const uint64_t bytes = uint64_t(pieces) * 2 * sizeof(PieceEffects);
    if (bytes > 0xFFFFFFFFull)
        return false;
    if (m_buffer.GetSize() < bytes) {
        m_empty = 1;
        if (m_buffer.Allocate(uint32_t(bytes)) == nullptr)
            return false;
    }
    m_records = reinterpret_cast<PieceEffects*>(m_buffer.GetData());
    // The snapshot starts right after the step's records: with 100 pieces, at record 100 of 200.
    m_scratch = m_records + pieces;
    return true;
}

bool PieceUndoStep::Fits(uint32_t pieces) const
{
    return m_records != nullptr && m_buffer.GetSize() >= uint64_t(pieces) * 2 * sizeof(PieceEffects);
}

PieceEffects& PieceUndoStep::Record(uint32_t piece)
{
    return m_records[piece];
}

void PieceUndoStep::Begin(JigsawEngine* engine, int32_t anchor)
{
    const uint32_t count = PieceCount(engine);
    if (!Fits(count)) {
        m_empty = 1;
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        Pack(*engine, i, m_scratch[i]);
    m_scratchAnchor = anchor;
}

void PieceUndoStep::End(JigsawEngine* engine, bool compare)
{
    const uint32_t count = PieceCount(engine);
    if (!Fits(count)) {
        m_empty = 1;
        return;
    }
    if (compare) {
        // Compared as stored records: the fields alone, never padding.
        bool same = true;
        uint8_t a[PieceEffects::kStoredSize];
        uint8_t b[PieceEffects::kStoredSize];
        PieceEffects now;
        for (uint32_t i = 0; i < count && same; ++i) {
            Pack(*engine, i, now);
            now.Store(a);
            m_scratch[i].Store(b);
            same = std::memcmp(a, b, sizeof a) == 0;
        }
        // Nothing changed: the earlier step stays available, and a moved anchor alone does not
        // replace it.
        if (same)
            return;
    }
    std::copy(m_scratch, m_scratch + count, m_records);
    m_undoAnchor = m_scratchAnchor;
    m_empty = 0;
}
