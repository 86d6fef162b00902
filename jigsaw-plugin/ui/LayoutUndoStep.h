#pragma once
#include <cstdint>

#include "framework/base/MemoryBuffer.h"
#include "jigsaw-plugin/ui/KnifeAnchor.h"

class KnifeLayout;

// The one step of layout undo over a layout (Undo again redoes). A step
// holds the whole layout as a blob, or only what a small change can touch:
// the line positions, the knot offsets or the knife flags with the anchor
// knife. A partial step keeps the line counts it was taken with and applies
// only to that grid; a partial change that changes nothing keeps the step
// before it. The blob of a whole step is the owner's to write and read
// (it may carry more than the layout).
class LayoutUndoStep {
public:
    // What a step holds.
    enum Kind : uint32_t {
        kUndoWhole = 0,
        kUndoLines = 1,
        kUndoKnots = 2,
        kUndoFlags = 3
    };
    // Tags of whole-layout steps: changes of one gesture share one step.
    enum Tag : uint32_t {
        kTagRowsColumns = 1,
        kTagLineInsertDelete = 2,
        kTagCutterShape = 3,
        kTagPasteShape = 5,
    };

    explicit LayoutUndoStep(KnifeLayout& layout) : m_layout(layout) {}

    bool IsEmpty() const { return m_empty != 0; }
    uint32_t GetKind() const { return m_kind; }
    // Nothing to undo (a new Layout mode).
    void Forget() { m_empty = 1; }

    // Before a whole-layout change: the blob `write` (bool (MemoryBuffer&,
    // uint32_t& length)) makes, unless the step already holds the whole
    // layout from a change of the same tag. Written beside the old step, so
    // that a failed write keeps it.
    template <typename Write>
    bool CommitWhole(uint32_t tag, Write&& write)
    {
        if (HoldsWhole(tag))
            return true;
        uint32_t length = 0;
        if (!write(m_scratch, length))
            return false;
        StoreWhole(tag, length);
        return true;
    }
    // Undo of a whole-layout step: the current layout written beside the
    // step, the step handed to `restore` (bool (const uint8_t*, uint32_t));
    // when both succeed the layout from before becomes the step.
    template <typename Write, typename Restore>
    bool UndoWhole(Write&& write, Restore&& restore)
    {
        uint32_t length = 0;
        if (!write(m_scratch, length) || !restore(m_store.GetData(), m_length))
            return false;
        SwapWhole(length);
        return true;
    }

    // Before a partial change: the state of its kind (and for flags the
    // anchor knife) taken aside. The step's store is sized here too, so
    // that the commit after the change cannot fail for memory. False when
    // memory runs out; other kinds take nothing.
    bool Snapshot(uint32_t kind, const KnifeAnchor& anchor);
    // After a partial change: the state taken aside becomes the step when
    // the change changed anything. False when memory runs out.
    bool CommitPartial(uint32_t kind);
    // A partial step applies only to the grid it was taken from.
    bool FitsGrid() const;
    // The partial step's state (and for flags its anchor knife) put back
    // into the layout; false when the step is too small for it.
    bool RestorePartial(KnifeAnchor& anchor);

private:
    bool HoldsWhole(uint32_t tag) const;
    void StoreWhole(uint32_t tag, uint32_t length);
    void SwapWhole(uint32_t length);
    // The bytes of a partial kind's state, and the state to and from them.
    uint32_t StateSize(uint32_t kind) const;
    void WriteState(uint32_t kind, uint8_t* out) const;
    void ReadState(uint32_t kind, const uint8_t* in);

    KnifeLayout& m_layout;
    uint8_t m_empty = 1;
    uint32_t m_kind = kUndoWhole;
    uint32_t m_tag = 0;
    MemoryBuffer m_store;
    uint32_t m_length = 0;
    // Set when a partial kind or an undo wrote the store last.
    uint8_t m_partial = 1;
    MemoryBuffer m_scratch;
    uint32_t m_scratchLength = 0;
    // The line counts (vertical, horizontal) each partial state was taken
    // with.
    uint16_t m_scratchLines[2] = {0, 0};
    uint16_t m_storedLines[2] = {0, 0};
    KnifeAnchor m_scratchAnchor;
    KnifeAnchor m_storedAnchor;
};
