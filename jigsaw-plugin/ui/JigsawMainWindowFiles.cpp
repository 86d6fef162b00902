// JigsawMainWindow: the layout's files: the layout (with the pieces'
// effects in Puzzle mode) as a document and a document loaded, the knives
// as EPS or Illustrator drawings, the selected pieces as a layered PSD.
#include <utility>

#include "framework/host/HostImageInfo.h"
#include "jigsaw-plugin/ui/CutterBase.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"
#include "jigsaw-plugin/ui/MainFileDialogs.h"

namespace {

constexpr const char* kDocumentReadErrorText = "Error reading data file...";

}  // namespace

void JigsawMainWindow::SaveLayoutPostScript(bool illustrator)
{
    const HostImageInfo* info = ImageInfo();
    // The menu offers the drawings only with lines and a resolution.
    if ((m_layout.vLineCount == 0 && m_layout.hLineCount == 0) || info == nullptr ||
        !(info->horizontalResolution > 0.0))
        return;
    MainFileDialogs(*this, m_statusLine)
        .SaveDrawing(m_layout, m_view.working.GetWidth(), m_view.working.GetHeight(), info->horizontalResolution,
                     illustrator);
}

void JigsawMainWindow::SavePiecesPsdDialog()
{
    JigsawEngine* engine = Engine();
    if (engine == nullptr || m_view.puzzle.IsEmpty())
        return;
    MainFileDialogs(*this, m_statusLine)
        .SavePiecesPsd(
            *engine, m_view.puzzle, ImageInfo(),
            [this](int32_t left, int32_t top, int32_t right, int32_t bottom, bool refresh, uint8_t from, uint8_t to) {
                m_pieces.RenderRegion(PixelRect{left, top, right, bottom}, refresh, from, to);
            });
}

void JigsawMainWindow::SaveDocument()
{
    MainFileDialogs(*this, m_statusLine).SaveDocument([this](MemoryBuffer& blob, uint32_t& length) {
        return m_history.WriteBlob(blob, length);
    });
}

// A document is loaded into Layout mode: from Puzzle mode the window first
// relayouts, and the Cutter takes the loaded counts, knife settings and
// the pieces' effects for its next cut.
void JigsawMainWindow::LoadDocument()
{
    MainFileDialogs dialogs(*this, m_statusLine);
    MemoryBuffer blob;
    if (!dialogs.ReadDocument(blob))
        return;
    if (!m_mode.layout && !m_modes.Relayout())
        return;
    if (!m_cutter)
        return;
    std::vector<PieceEffects> records;
    if (!m_history.ParseBlob(blob.GetData(), blob.GetSize(), records, true)) {
        dialogs.ShowError(kDocumentReadErrorText);
        return;
    }
    m_cutter->TakeLayoutSettings(m_layout);
    m_cutter->UpdateControls();
    if (!records.empty())
        m_cutter->documentEffects = std::move(records);
}
