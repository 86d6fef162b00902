/*
 * Records layout changes for undo and converts the layout to and from blobs. A partial step needs
 * Snapshot before the change and Commit after it, while a whole step is written by Commit alone,
 * ahead of the change. Undo runs through the same paths, so that undoing leaves a step that
 * redoes. Blobs are read by one shared routine that swaps the layout in, and its callers decide
 * about the default layout and the redraw.
 */
#include "jigsaw-plugin/ui/LayoutHistory.h"

#include <utility>

#include "jigsaw-plugin/engine/LayoutBlob.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/CutterBase.h"
#include "jigsaw-plugin/ui/EditMode.h"
#include "jigsaw-plugin/ui/KnifeGrid.h"
#include "jigsaw-plugin/ui/KnifeSelection.h"
#include "jigsaw-plugin/ui/MainFrame.h"
#include "jigsaw-plugin/ui/MainView.h"

// The Cutter is held as a reference to its owning pointer, so it may come and go during this
// object's life and is tested at each use.
LayoutHistory::LayoutHistory(KnifeLayout& layout, KnifeSelection& selection, KnifeGrid& grid, const EditMode& mode,
                             const MainView& view, const std::unique_ptr<CutterBase>& cutter, MainFrame& frame)
    : m_layout(layout), m_selection(selection), m_grid(grid), m_mode(mode), m_view(view), m_cutter(cutter),
      m_frame(frame), m_step(layout)
{}

bool LayoutHistory::Snapshot(uint32_t kind)
{
    if (m_step.Snapshot(kind, m_selection.Anchor()))
        return true;
    m_frame.ShowNoMemory();
    m_frame.EndDialog();
    return false;
}

// The whole branch serialises the layout as it is now, so calling it after the change would store
// the wrong state. Its failure needs no message here because WriteBlob has shown one. The tag is
// used by whole steps only.
bool LayoutHistory::Commit(uint32_t kind, uint32_t tag)
{
    if (kind == kUndoWhole)
        return m_step.CommitWhole(tag,
                                  [this](MemoryBuffer& buffer, uint32_t& length) { return WriteBlob(buffer, length); });
    if (m_step.CommitPartial(kind))
        return true;
    m_frame.ShowNoMemory();
    m_frame.EndDialog();
    return false;
}

void LayoutHistory::Undo()
{
    if (m_step.IsEmpty())
        return;
    const uint32_t kind = m_step.GetKind();
    if (kind == kUndoWhole) {
        const auto write = [this](MemoryBuffer& buffer, uint32_t& length) { return WriteBlob(buffer, length); };
        const auto restore = [this](const uint8_t* data, uint32_t length) {
            std::vector<PieceEffects> records;
            // The piece records are dropped here, as undo brings back only the layout and, in
            // Layout mode, the Cutter's settings.
            if (!LoadBlob(data, length, records))
                return false;
            if (m_cutter && m_mode.layout) {
                m_cutter->TakeLayoutSettings(m_layout);
                m_cutter->UpdateControls();
            }
            return true;
        };
        m_step.UndoWhole(write, restore);
        return;
    }
    // A step of another grid (lines inserted or deleted since) is refused.
    if (!m_step.FitsGrid() || !Snapshot(kind) || !m_step.RestorePartial(m_selection.Anchor()))
        return;
    // Restored flags can change which knives are selected, so the cached answer is read again.
    if (kind == kUndoFlags)
        m_selection.Update();
    Commit(kind, 0);
    m_grid.RefreshKnives();
    m_frame.Repaint(m_view.preview);
}

bool LayoutHistory::WriteBlob(MemoryBuffer& buffer, uint32_t& length)
{
    length = 0;
    const bool puzzle = !m_mode.layout;
    std::vector<PieceEffects> records;
    // Records follow the engine's piece order. In Layout mode, or without an engine, the list
    // stays empty.
    if (JigsawEngine* engine = puzzle ? m_frame.Engine() : nullptr) {
        records.resize(engine->GetPieceCount());
        for (uint32_t i = 0; i < engine->GetPieceCount(); ++i) {
            const PieceRecord* piece = engine->GetPiece(i);
            records[i].blocks = piece->rendered;
            records[i].selected = piece->selected;
            records[i].shown = piece->shown;
        }
    }
    if (!LayoutBlob::Write(m_layout, puzzle, records.data(), uint32_t(records.size()), buffer, length)) {
        m_frame.ShowNoMemory();
        return false;
    }
    return true;
}

bool LayoutHistory::TakeBlob(const uint8_t* data, uint32_t length, std::vector<PieceEffects>& records)
{
    records.clear();
    // Reading goes into a temporary, so a malformed blob leaves the layout untouched.
    LayoutBlob::Contents contents;
    if (!LayoutBlob::Read(data, length, contents))
        return false;
    const bool countsChanged =
        contents.layout.vLineCount != m_layout.vLineCount || contents.layout.hLineCount != m_layout.hLineCount;
    // Curves are released while the old knives are still in place, before the move replaces them.
    m_grid.ReleaseSegmentCurves();
    m_layout = std::move(contents.layout);
    m_grid.Handles().Reserve(m_layout.knots.size());
    m_grid.Handles().Clear();
    // The anchor is an index into arrays sized by the line counts, so with other counts it could
    // name a different knife or none.
    if (countsChanged)
        m_selection.Anchor().index = -1;
    m_selection.Update();
    if (contents.listsPieces && !contents.recordsDropped)
        records = std::move(contents.records);
    return true;
}

bool LayoutHistory::LoadBlob(const uint8_t* data, uint32_t length, std::vector<PieceEffects>& records)
{
    if (!TakeBlob(data, length, records))
        return m_grid.DefaultLayout();
    m_grid.RefreshKnives();
    m_frame.Repaint(m_view.preview);
    return true;
}

bool LayoutHistory::SaveLastData()
{
    JigsawFilter* filter = m_frame.Filter();
    if (filter == nullptr)
        return false;
    MemoryBuffer blob;
    uint32_t length = 0;
    if (!WriteBlob(blob, length))
        return false;
    return filter->WriteLastData(blob.GetData(), length);
}

// Without stored data `effects` keeps its contents; a malformed blob that falls back to the
// default layout empties it. Nothing is redrawn here.
bool LayoutHistory::LoadLastData(std::vector<PieceEffects>& effects)
{
    MemoryBuffer blob;
    JigsawFilter* filter = m_frame.Filter();
    if (filter == nullptr || !filter->ReadLastData(blob) || blob.GetSize() == 0)
        return m_grid.DefaultLayout();
    std::vector<PieceEffects> records;
    if (!TakeBlob(blob.GetData(), blob.GetSize(), records) && !m_grid.DefaultLayout())
        return false;
    effects = std::move(records);
    return true;
}
