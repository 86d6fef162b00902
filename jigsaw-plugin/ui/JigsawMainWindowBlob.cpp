// JigsawMainWindow: the layout as a layout blob (undo steps, last.data,
// documents, the Cutter's snapshot) and back.
#include <utility>

#include "jigsaw-plugin/engine/LayoutBlob.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

bool JigsawMainWindow::WriteLayoutBlob(MemoryBuffer& buffer, uint32_t& length)
{
    length = 0;
    const bool puzzle = !m_mode.layout;
    std::vector<PieceEffects> records;
    // In Layout mode, or without a filter, the list stays empty and the blob is written with a
    // record count of zero.
    if (puzzle && Filter() != nullptr) {
        JigsawEngine& engine = Filter()->GetEngine();
        records.resize(engine.GetPieceCount());
        for (uint32_t i = 0; i < engine.GetPieceCount(); ++i) {
            const PieceRecord* piece = engine.GetPiece(i);
            // Record i describes engine piece i, so the order of the records is what ties effects
            // to pieces.
            records[i].blocks = piece->rendered;
            records[i].selected = piece->selected;
            records[i].shown = piece->shown;
        }
    }
    if (!LayoutBlob::Write(m_layout, puzzle, records.data(), uint32_t(records.size()), buffer, length)) {
        ShowNoMemory();
        return false;
    }
    return true;
}

bool JigsawMainWindow::ParseLayoutBlob(const uint8_t* data, uint32_t length, std::vector<PieceEffects>& records,
                                       bool redraw)
{
    records.clear();
    LayoutBlob::Contents contents;
    // Data that cannot be read falls back to the default layout, and the caller gets that call's
    // result with an empty record list.
    if (!LayoutBlob::Read(data, length, contents))
        return DefaultLayout();
    // The counts have to be compared now, because the move below overwrites the old layout.
    const bool countsChanged =
        contents.layout.vLineCount != m_layout.vLineCount || contents.layout.hLineCount != m_layout.hLineCount;
    m_grid.ReleaseSegmentCurves();
    m_layout = std::move(contents.layout);
    m_grid.Handles().Reserve(m_layout.knots.size());
    m_grid.Handles().Clear();
    // With a different number of lines the anchor's index could point at another knife or past the
    // end, so it is dropped.
    if (countsChanged)
        m_knifeSelection.Anchor().index = -1;
    UpdateAnyKnifeSelected();
    // When the blob lists no pieces or its records were dropped, the caller sees an empty list,
    // not a partial one.
    if (contents.listsPieces && !contents.recordsDropped)
        records = std::move(contents.records);
    if (redraw) {
        m_grid.RefreshKnives();
        ComposeAndPaintPreview();
    }
    return true;
}

bool JigsawMainWindow::SaveLastData()
{
    if (Filter() == nullptr)
        return false;
    MemoryBuffer blob;
    uint32_t length = 0;
    if (!WriteLayoutBlob(blob, length))
        return false;
    return Filter()->WriteLastData(blob.GetData(), length);
}

bool JigsawMainWindow::LoadLastData()
{
    MemoryBuffer blob;
    // No filter, a failed read and an empty file are treated alike: the dialog starts with the
    // default layout.
    if (Filter() == nullptr || !Filter()->ReadLastData(blob) || blob.GetSize() == 0)
        return DefaultLayout();
    // The records wait in a local list, so m_pendingEffects is replaced only after parsing has
    // succeeded. A fallback to the default layout that succeeds leaves it empty.
    std::vector<PieceEffects> records;
    if (!ParseLayoutBlob(blob.GetData(), blob.GetSize(), records, false))
        return false;
    m_pendingEffects = std::move(records);
    return true;
}
