// JigsawMainWindow: the one-step layout undo (Undo again redoes). A step
// holds the whole layout as a blob, or only what a small change can touch:
// the line positions, the knot offsets or the knife flags. A partial step
// keeps the line counts it was taken with and applies only to that grid.
#include <cstring>

#include "jigsaw-plugin/ui/JigsawMainWindow.h"

namespace {

constexpr uint32_t kFlagBytes = 4;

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

}  // namespace

uint32_t JigsawMainWindow::PartialStateSize(uint32_t kind) const
{
    switch (kind) {
    case kUndoLines: return uint32_t(sizeof(float)) * (m_layout.vLineCount + m_layout.hLineCount);
    case kUndoKnots: return uint32_t(2 * sizeof(float) * m_layout.knots.size());
    case kUndoFlags: return uint32_t(kFlagBytes * (m_layout.vSegments.size() + m_layout.hSegments.size()));
    default: return 0;
    }
}

void JigsawMainWindow::WritePartialState(uint32_t kind, uint8_t* out) const
{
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

void JigsawMainWindow::ReadPartialState(uint32_t kind, const uint8_t* in)
{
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

// The store is sized here too, so that the commit after the change cannot
// fail for memory: a change goes ahead only with its undo step assured.
bool JigsawMainWindow::SnapshotLayout(uint32_t kind)
{
    if (kind < kUndoLines || kind > kUndoFlags)
        return true;
    const uint32_t size = PartialStateSize(kind);
    if ((m_layoutUndoScratch.GetSize() < size && m_layoutUndoScratch.Allocate(size) == nullptr) ||
        (m_layoutUndoStore.GetSize() < size && !m_layoutUndoStore.Resize(size))) {
        ShowNoMemory();
        EndDialog();
        return false;
    }
    WritePartialState(kind, m_layoutUndoScratch.GetData());
    m_layoutUndoScratchLength = size;
    m_scratchLines[0] = m_layout.vLineCount;
    m_scratchLines[1] = m_layout.hLineCount;
    if (kind == kUndoFlags) {
        m_scratchAnchorKnife = m_anchorKnife;
        m_scratchAnchorVertical = m_anchorKnifeVertical;
    }
    return true;
}

bool JigsawMainWindow::CommitLayoutUndo(uint32_t kind, uint32_t tag)
{
    if (kind == kUndoWhole) {
        if (!m_layoutUndoEmpty && m_layoutUndoKind == kUndoWhole && !m_layoutUndoPartial && m_layoutUndoTag == tag)
            return true;
        // Written beside the old step first: a failed write keeps it.
        uint32_t length = 0;
        if (!WriteLayoutBlob(m_layoutUndoScratch, length))
            return false;
        m_layoutUndoStore.Swap(m_layoutUndoScratch);
        m_layoutUndoLength = length;
        m_layoutUndoScratchLength = 0;
        m_layoutUndoTag = tag;
        m_layoutUndoKind = kUndoWhole;
        m_layoutUndoPartial = 0;
        m_layoutUndoEmpty = 0;
        return true;
    }
    if (kind > kUndoFlags)
        return true;
    const uint32_t size = PartialStateSize(kind);
    // A scratch of another grid, or one too small, is no step of this one.
    if (m_scratchLines[0] != m_layout.vLineCount || m_scratchLines[1] != m_layout.hLineCount ||
        m_layoutUndoScratchLength < size || m_layoutUndoScratch.GetSize() < size)
        return true;
    MemoryBuffer current;
    if (size > 0 && current.Allocate(size) == nullptr) {
        ShowNoMemory();
        EndDialog();
        return false;
    }
    if (size > 0)
        WritePartialState(kind, current.GetData());
    const uint8_t* before = m_layoutUndoScratch.GetData();
    const bool equal = size == 0 || (kind == kUndoFlags ? std::memcmp(before, current.GetData(), size) == 0
                                                        : SameFloats(before, current.GetData(), size));
    if (equal)
        return true;
    if (m_layoutUndoStore.GetSize() < size && m_layoutUndoStore.Allocate(size) == nullptr) {
        m_layoutUndoEmpty = 1;
        ShowNoMemory();
        EndDialog();
        return false;
    }
    std::memcpy(m_layoutUndoStore.GetData(), before, size);
    m_layoutUndoLength = size;
    m_layoutUndoKind = kind;
    m_storedLines[0] = m_scratchLines[0];
    m_storedLines[1] = m_scratchLines[1];
    if (kind == kUndoFlags) {
        m_storedAnchorKnife = m_scratchAnchorKnife;
        m_storedAnchorVertical = m_scratchAnchorVertical;
    }
    m_layoutUndoPartial = 1;
    m_layoutUndoTag = 0;
    m_layoutUndoEmpty = 0;
    return true;
}

void JigsawMainWindow::LayoutUndo()
{
    if (m_layoutUndoEmpty)
        return;
    if (m_layoutUndoKind == kUndoWhole) {
        uint32_t length = 0;
        if (!WriteLayoutBlob(m_layoutUndoScratch, length))
            return;
        std::vector<PieceEffects> records;
        if (!ParseLayoutBlob(m_layoutUndoStore.GetData(), m_layoutUndoLength, records, true))
            return;
        if (m_cutter && m_layoutMode) {
            m_cutter->rows = uint16_t(m_layout.hLineCount + 1);
            m_cutter->columns = uint16_t(m_layout.vLineCount + 1);
            m_cutter->knifeThickness = uint16_t(m_layout.knifeThickness);
            m_cutter->knobSize = uint16_t(m_layout.knobSize);
            m_cutter->antiAliasing = m_layout.antiAliasing;
            m_cutter->UpdateControls();
        }
        m_layoutUndoStore.Swap(m_layoutUndoScratch);
        m_layoutUndoLength = length;
        m_layoutUndoScratchLength = 0;
        m_layoutUndoPartial = 1;
        return;
    }
    const uint32_t kind = m_layoutUndoKind;
    // A step of another grid (lines inserted or deleted since) is refused.
    if (m_storedLines[0] != m_layout.vLineCount || m_storedLines[1] != m_layout.hLineCount)
        return;
    if (!SnapshotLayout(kind))
        return;
    const uint32_t size = PartialStateSize(kind);
    if (m_layoutUndoStore.GetSize() < size || m_layoutUndoLength < size)
        return;
    ReadPartialState(kind, m_layoutUndoStore.GetData());
    if (kind == kUndoFlags) {
        m_anchorKnife = m_storedAnchorKnife;
        m_anchorKnifeVertical = m_storedAnchorVertical;
        UpdateAnyKnifeSelected();
    }
    CommitLayoutUndo(kind, 0);
    RefreshKnives();
    ComposeAndPaintPreview();
}
