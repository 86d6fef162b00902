/*
 * Keeps two buffers and moves state between them: the store holds the step that undo would use,
 * the scratch holds a state written aside before it is known to be needed. A whole step enters by
 * swapping the buffers. A partial one goes through Snapshot before the change and CommitPartial
 * after it, which copies the scratch into the store only if the layout really differs. StateSize,
 * WriteState and ReadState must agree on one byte layout per kind, because the state carries no
 * header of its own. FitsGrid belongs before RestorePartial.
 */
#include "jigsaw-plugin/ui/LayoutUndoStep.h"

#include <cstring>

#include "jigsaw-plugin/engine/KnifeLayout.h"

namespace {

// WriteState and ReadState use one byte per flag, so a fifth flag needs this raised along with
// both of them.
constexpr uint32_t kFlagBytes = 4;

// Compares by value and not by bytes, so 0.0 and -0.0 count as the same, while a NaN differs even
// from itself and makes the states unequal. Bytes after the last whole float are ignored.
bool SameFloats(const uint8_t* a, const uint8_t* b, uint32_t bytes)
{
    for (uint32_t at = 0; at + sizeof(float) <= bytes; at += sizeof(float)) {
        float x, y;
        std::memcpy(&x, a + at, sizeof x);
        std::memcpy(&y, b + at, sizeof y);
        if (!(x == y))
            return false;
    }
    return true;
}

// A range test, which relies on the three partial kinds having consecutive values, 1 to 3.
bool IsPartial(uint32_t kind)
{
    return kind >= LayoutUndoStep::kUndoLines && kind <= LayoutUndoStep::kUndoFlags;
}

}  // namespace

bool LayoutUndoStep::HoldsWhole(uint32_t tag) const
{
    return !m_empty && m_kind == kUndoWhole && !m_partial && m_tag == tag;
}

// The blob just written in the scratch becomes the step without a copy, and the old step's buffer
// becomes the next scratch. Its length is set to 0 so that a later CommitPartial cannot take those
// leftover bytes for a snapshot.
void LayoutUndoStep::StoreWhole(uint32_t tag, uint32_t length)
{
    m_store.Swap(m_scratch);
    m_length = length;
    m_scratchLength = 0;
    m_tag = tag;
    m_kind = kUndoWhole;
    m_partial = 0;
    m_empty = 0;
}

// Kind and tag stay as they were, so the swapped step can be undone again. Setting m_partial makes
// HoldsWhole false, so the next change with the same tag stores a new step instead of joining this
// one.
void LayoutUndoStep::SwapWhole(uint32_t length)
{
    m_store.Swap(m_scratch);
    m_length = length;
    m_scratchLength = 0;
    m_partial = 1;
}

// The size follows the layout's present counts. With 3 vertical and 2 horizontal lines, the lines
// kind needs 4 * 5 = 20 bytes.
uint32_t LayoutUndoStep::StateSize(uint32_t kind) const
{
    switch (kind) {
    case kUndoLines: return uint32_t(sizeof(float)) * (m_layout.vLineCount + m_layout.hLineCount);
    case kUndoKnots: return uint32_t(2 * sizeof(float) * m_layout.knots.size());
    case kUndoFlags: return uint32_t(kFlagBytes * (m_layout.vSegments.size() + m_layout.hSegments.size()));
    default: return 0;
    }
}

// Lines: the horizontal positions, then the vertical ones. Knots: dx, dy
// row by row. Flags: flip H, flip U, selected, hidden per knife, vertical
// knives first.
void LayoutUndoStep::WriteState(uint32_t kind, uint8_t* out) const
{
    // Nothing here checks the room in the buffer: the caller provides at least StateSize(kind)
    // bytes.
    switch (kind) {
    case kUndoLines:
        std::memcpy(out, m_layout.hLinePos, sizeof(float) * m_layout.hLineCount);
        std::memcpy(out + sizeof(float) * m_layout.hLineCount, m_layout.vLinePos, sizeof(float) * m_layout.vLineCount);
        break;
    case kUndoKnots:
        for (const GridNode& knot : m_layout.knots) {
            std::memcpy(out, &knot.dx, sizeof(float));
            std::memcpy(out + sizeof(float), &knot.dy, sizeof(float));
            out += 2 * sizeof(float);
        }
        break;
    case kUndoFlags:
        for (const std::vector<KnifeSegment>* knives : {&m_layout.vSegments, &m_layout.hSegments}) {
            for (const KnifeSegment& knife : *knives) {
                out[0] = knife.flipH;
                out[1] = knife.flipU;
                out[2] = knife.selected;
                out[3] = knife.hidden;
                out += kFlagBytes;
            }
        }
        break;
    default: break;
    }
}

void LayoutUndoStep::ReadState(uint32_t kind, const uint8_t* in)
{
    // Mirrors WriteState field by field; a change of order in one must be made in the other.
    switch (kind) {
    case kUndoLines:
        std::memcpy(m_layout.hLinePos, in, sizeof(float) * m_layout.hLineCount);
        std::memcpy(m_layout.vLinePos, in + sizeof(float) * m_layout.hLineCount, sizeof(float) * m_layout.vLineCount);
        break;
    case kUndoKnots:
        for (GridNode& knot : m_layout.knots) {
            std::memcpy(&knot.dx, in, sizeof(float));
            std::memcpy(&knot.dy, in + sizeof(float), sizeof(float));
            in += 2 * sizeof(float);
        }
        break;
    case kUndoFlags:
        for (std::vector<KnifeSegment>* knives : {&m_layout.vSegments, &m_layout.hSegments}) {
            for (KnifeSegment& knife : *knives) {
                knife.flipH = in[0];
                knife.flipU = in[1];
                knife.selected = in[2];
                knife.hidden = in[3];
                in += kFlagBytes;
            }
        }
        break;
    default: break;
    }
}

bool LayoutUndoStep::Snapshot(uint32_t kind, const KnifeAnchor& anchor)
{
    if (!IsPartial(kind))
        return true;
    const uint32_t size = StateSize(kind);
    // Buffers are grown only when too small. The step in the store is still the valid one at this
    // point.
    if ((m_scratch.GetSize() < size && m_scratch.Allocate(size) == nullptr) ||
        (m_store.GetSize() < size && !m_store.Resize(size)))
        return false;
    WriteState(kind, m_scratch.GetData());
    m_scratchLength = size;
    // The counts are kept beside the state because its size alone does not identify a grid.
    m_scratchLines[0] = m_layout.vLineCount;
    m_scratchLines[1] = m_layout.hLineCount;
    if (kind == kUndoFlags)
        m_scratchAnchor = anchor;
    return true;
}

bool LayoutUndoStep::CommitPartial(uint32_t kind)
{
    if (!IsPartial(kind))
        return true;
    const uint32_t size = StateSize(kind);
    // A state of another grid, or one too small, is no step of this one.
    if (m_scratchLines[0] != m_layout.vLineCount || m_scratchLines[1] != m_layout.hLineCount ||
        m_scratchLength < size || m_scratch.GetSize() < size)
        return true;
    // The state after the change gets its own buffer: the scratch still holds the state before it,
    // and the store must keep the old step until a difference is found.
    MemoryBuffer current;
    if (size > 0 && current.Allocate(size) == nullptr)
        return false;
    if (size > 0)
        WriteState(kind, current.GetData());
    const uint8_t* before = m_scratch.GetData();
    // An empty state counts as unchanged, so a grid without lines gives no lines step. Flags are
    // compared as bytes, positions and offsets as floats.
    const bool equal = size == 0 || (kind == kUndoFlags ? std::memcmp(before, current.GetData(), size) == 0
                                                        : SameFloats(before, current.GetData(), size));
    if (equal)
        return true;
    // The store may have been swapped for a smaller buffer since the snapshot. If it cannot grow,
    // the step is given up as empty.
    if (m_store.GetSize() < size && m_store.Allocate(size) == nullptr) {
        m_empty = 1;
        return false;
    }
    // The state from before the change is what undo needs; the current one served only for the
    // comparison.
    std::memcpy(m_store.GetData(), before, size);
    m_length = size;
    m_kind = kind;
    m_storedLines[0] = m_scratchLines[0];
    m_storedLines[1] = m_scratchLines[1];
    if (kind == kUndoFlags)
        m_storedAnchor = m_scratchAnchor;
    m_partial = 1;
    // No Tag has the value 0, so a partial step never matches a whole-layout change.
    m_tag = 0;
    m_empty = 0;
    return true;
}

bool LayoutUndoStep::FitsGrid() const
{
    return m_storedLines[0] == m_layout.vLineCount && m_storedLines[1] == m_layout.hLineCount;
}

bool LayoutUndoStep::RestorePartial(KnifeAnchor& anchor)
{
    // The size test cannot replace FitsGrid: 3 vertical and 2 horizontal lines need 20 bytes, and
    // so do 2 and 3, but the positions would land on the wrong lines.
    const uint32_t size = StateSize(m_kind);
    if (m_store.GetSize() < size || m_length < size)
        return false;
    // The state overwritten here is not kept. To make the undo itself undoable, a Snapshot has to
    // come before this call and a CommitPartial after it.
    ReadState(m_kind, m_store.GetData());
    if (m_kind == kUndoFlags)
        anchor = m_storedAnchor;
    return true;
}
