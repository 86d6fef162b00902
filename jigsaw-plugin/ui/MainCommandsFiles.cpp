// MainCommands: the layout's files behind their dialogs.
#include <utility>
#include <vector>

#include "framework/host/HostImageInfo.h"
#include "jigsaw-plugin/engine/KnifeLayout.h"
#include "jigsaw-plugin/ui/LayoutHistory.h"
#include "jigsaw-plugin/ui/MainCommands.h"
#include "jigsaw-plugin/ui/MainFrame.h"
#include "jigsaw-plugin/ui/MainModes.h"
#include "jigsaw-plugin/ui/MainView.h"
#include "jigsaw-plugin/ui/PieceDisplay.h"

namespace {

constexpr const char* kDocumentReadErrorText = "Error reading data file...";

}  // namespace

void MainCommands::SaveLayoutPostScript(bool illustrator)
{
    const HostImageInfo* info = m_frame.ImageInfo();
    // The menu offers the drawings only with lines and a resolution.
    if ((m_layout.vLineCount == 0 && m_layout.hLineCount == 0) || info == nullptr ||
        !(info->horizontalResolution > 0.0))
        return;
    m_files.SaveDrawing(m_layout, m_view.working.GetWidth(), m_view.working.GetHeight(), info->horizontalResolution,
                        illustrator);
}

void MainCommands::SavePiecesPsd()
{
    JigsawEngine* engine = m_frame.Engine();
    if (engine == nullptr || m_view.puzzle.IsEmpty())
        return;
    m_files.SavePiecesPsd(
        *engine, m_view.puzzle, m_frame.ImageInfo(),
        [this](int32_t left, int32_t top, int32_t right, int32_t bottom, bool refresh, uint8_t from, uint8_t to) {
            m_pieces.RenderRegion(PixelRect{left, top, right, bottom}, refresh, from, to);
        });
}

void MainCommands::SaveDocument()
{
    m_files.SaveDocument([this](MemoryBuffer& blob, uint32_t& length) { return m_history.WriteBlob(blob, length); });
}

// A document is loaded into Layout mode: from Puzzle mode the window first
// relayouts, and the Cutter takes the loaded counts, knife settings and
// the pieces' effects for its next cut.
void MainCommands::LoadDocument()
{
    MemoryBuffer blob;
    if (!m_files.ReadDocument(blob) || !m_modes.EnterLayoutMode())
        return;
    std::vector<PieceEffects> records;
    if (!m_history.LoadBlob(blob.GetData(), blob.GetSize(), records)) {
        m_files.ShowError(kDocumentReadErrorText);
        return;
    }
    m_modes.TakeDocument(std::move(records));
}
