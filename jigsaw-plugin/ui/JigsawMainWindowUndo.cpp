// JigsawMainWindow: the layout undo step's brackets. A step that cannot be
// stored for lack of memory says so and ends the dialog; a whole layout
// that cannot be written has said so itself and changes nothing.
#include "jigsaw-plugin/ui/CutterBase.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

bool JigsawMainWindow::SnapshotLayout(uint32_t kind)
{
    if (m_layoutUndo.Snapshot(kind, m_knifeSelection.Anchor()))
        return true;
    ShowNoMemory();
    EndDialog();
    return false;
}

bool JigsawMainWindow::CommitLayoutUndo(uint32_t kind, uint32_t tag)
{
    if (kind == kUndoWhole)
        return m_layoutUndo.CommitWhole(
            tag, [this](MemoryBuffer& buffer, uint32_t& length) { return WriteLayoutBlob(buffer, length); });
    if (m_layoutUndo.CommitPartial(kind))
        return true;
    ShowNoMemory();
    EndDialog();
    return false;
}

void JigsawMainWindow::LayoutUndo()
{
    if (m_layoutUndo.IsEmpty())
        return;
    const uint32_t kind = m_layoutUndo.GetKind();
    if (kind == kUndoWhole) {
        const auto write = [this](MemoryBuffer& buffer, uint32_t& length) { return WriteLayoutBlob(buffer, length); };
        const auto restore = [this](const uint8_t* data, uint32_t length) {
            std::vector<PieceEffects> records;
            if (!ParseLayoutBlob(data, length, records, true))
                return false;
            if (m_cutter && m_mode.layout) {
                m_cutter->TakeLayoutSettings(m_layout);
                m_cutter->UpdateControls();
            }
            return true;
        };
        m_layoutUndo.UndoWhole(write, restore);
        return;
    }
    // A step of another grid (lines inserted or deleted since) is refused.
    if (!m_layoutUndo.FitsGrid() || !SnapshotLayout(kind) || !m_layoutUndo.RestorePartial(m_knifeSelection.Anchor()))
        return;
    if (kind == kUndoFlags)
        UpdateAnyKnifeSelected();
    CommitLayoutUndo(kind, 0);
    m_grid.RefreshKnives();
    ComposeAndPaintPreview();
}
