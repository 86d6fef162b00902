// JigsawMainWindow: piece selection in Puzzle mode (all, none, one, inverse,
// by visibility, random, range, rectangle, lasso, splitter, channel), each
// the piece selection's work and then the selection redraw, and the rubber
// band and lasso outline over the preview.
#include <vector>

#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/ChannelListWindow.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"
#include "jigsaw-plugin/ui/StatusProgress.h"

namespace {

// Shared by the commands here that show progress: random, lasso and channel selection.
constexpr const char* kSelectingLabel = "Selecting is in progress:";

}  // namespace

// Built afresh for each command, so a changed size, filter or knife thickness is picked up by the
// next one. The coverage is null while there is no filter. Commands that use the pieces more than
// once take one copy and pass the same copy to IsReady and to the selection.
PieceSelection::Pieces JigsawMainWindow::PieceContext() const
{
    PieceSelection::Pieces pieces;
    pieces.engine = Engine();
    pieces.width = m_view.puzzle.GetWidth();
    pieces.height = m_view.puzzle.GetHeight();
    pieces.coverage = Filter() != nullptr ? Filter()->GetCoverage() : nullptr;
    // The splitter piece 0 is skipped when the knives have a thickness.
    pieces.splitter = m_layout.knifeThickness > 0;
    return pieces;
}

// The extras are set before the view refresh, so the refresh already draws with them. The commands
// come here only when the selection reports a change and their caller asked for a redraw.
void JigsawMainWindow::RedrawSelection()
{
    SetExtras(true, false);
    m_view.imageView.RefreshView(true, true);
}

void JigsawMainWindow::SelectAllPieces(bool redraw)
{
    // The selection call stands first in the condition because && stops early: with redraw first,
    // a call with redraw false would select nothing. The other commands here keep the same order.
    if (m_pieceSelection.SelectAll(PieceContext()) && redraw)
        RedrawSelection();
}

void JigsawMainWindow::DeselectAllPieces(bool redraw)
{
    if (m_pieceSelection.DeselectAll(PieceContext()) && redraw)
        RedrawSelection();
}

void JigsawMainWindow::SelectPiece(uint32_t piece, bool add, bool remove, bool redraw)
{
    if (m_pieceSelection.Select(PieceContext(), piece, add, remove) && redraw)
        RedrawSelection();
}

void JigsawMainWindow::InversePieceSelection(bool redraw)
{
    // The work is done before redraw is looked at, so a caller that passes false still gets the
    // inverse and only has to draw it later.
    const PieceSelection::Redraw changed = m_pieceSelection.Inverse(PieceContext());
    if (!redraw)
        return;
    // Inverse answers more than yes or no. kSelection takes the full redraw with the extras, kView
    // only refreshes the view, and for another answer nothing is drawn.
    if (changed == PieceSelection::Redraw::kSelection)
        RedrawSelection();
    else if (changed == PieceSelection::Redraw::kView)
        m_view.imageView.RefreshView(true, false);
}

void JigsawMainWindow::SelectPiecesByVisibility(bool hidden, bool redraw)
{
    if (m_pieceSelection.SelectByVisibility(PieceContext(), hidden) && redraw)
        RedrawSelection();
}

void JigsawMainWindow::RandomPieceSelection(bool add, bool redraw)
{
    const PieceSelection::Pieces pieces = PieceContext();
    // Tested before the progress is made, so a call that cannot select leaves the status line
    // alone.
    if (!m_pieceSelection.IsReady(pieces))
        return;
    StatusProgress progress(kSelectingLabel);
    progress.SetLine(&m_statusLine);
    if (m_pieceSelection.SelectRandom(pieces, add, &progress) && redraw)
        RedrawSelection();
    // Sent whether or not the selection changed, so the progress is closed at 100 even when the
    // work reported less.
    progress.OnProgress(100, nullptr);
    m_statusLine.Fade().FadeBack();
}

void JigsawMainWindow::SelectPieceRange(bool add, bool remove, uint32_t first, uint32_t second, bool redraw)
{
    if (m_pieceSelection.SelectRange(PieceContext(), add, remove, first, second) && redraw)
        RedrawSelection();
}

// Works only in Puzzle mode with a knife thickness above 0, as otherwise piece 0 is an ordinary
// piece or there are no pieces to take. Remove is the opposite of add here: true passes add alone,
// false passes remove alone, so SelectPiece never gets both or neither.
void JigsawMainWindow::SelectSplitterPiece(bool add, bool redraw)
{
    if (m_layout.knifeThickness > 0 && !m_mode.layout && PieceCount() > 0)
        SelectPiece(0, add, !add, redraw);
}

// The corners are puzzle pixels. SelectPiecesInViewRect comes here after it has converted its own.
void JigsawMainWindow::SelectPiecesInRect(int32_t left, int32_t top, int32_t right, int32_t bottom, bool add,
                                          bool remove, bool redraw)
{
    if (m_pieceSelection.SelectInRect(PieceContext(), PixelRect{left, top, right, bottom}, add, remove) && redraw)
        RedrawSelection();
}

// The corners must already be relative to the preview, since they go to the conversion as they
// are. SelectPiecesInViewLasso differs: it takes the preview's origin off each point itself.
void JigsawMainWindow::SelectPiecesInViewRect(int32_t left, int32_t top, int32_t right, int32_t bottom, bool add,
                                              bool remove, bool redraw)
{
    const ImageViewPoint a = m_view.imageView.ViewToImageRaw(left, top);
    const ImageViewPoint b = m_view.imageView.ViewToImageRaw(right, bottom);
    SelectPiecesInRect(a.x, a.y, b.x, b.y, add, remove, redraw);
}

void JigsawMainWindow::SelectPiecesInLasso(const int32_t* xs, const int32_t* ys, int32_t count, bool add, bool remove,
                                           bool redraw)
{
    const PieceSelection::Pieces pieces = PieceContext();
    // An empty lasso ends here, before the status line shows any progress.
    if (!m_pieceSelection.IsReady(pieces) || count <= 0)
        return;
    StatusProgress progress(kSelectingLabel);
    progress.SetLine(&m_statusLine);
    if (m_pieceSelection.SelectInLasso(pieces, xs, ys, count, add, remove, &progress) && redraw)
        RedrawSelection();
    m_statusLine.Fade().FadeBack();
}

// Each entry packs one point of the outline. The points are unpacked, made relative to the preview
// and converted to image pixels, then handed on as two parallel arrays of the same length and
// order.
void JigsawMainWindow::SelectPiecesInViewLasso(const UInt32Array& points, bool add, bool remove, bool redraw)
{
    const uint32_t count = points.GetCount();
    if (count == 0)
        return;
    std::vector<int32_t> xs;
    std::vector<int32_t> ys;
    xs.reserve(count);
    ys.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        int32_t x = 0;
        int32_t y = 0;
        PieceSelection::UnpackPoint(points.GetAt(i), x, y);
        // With the preview at (100, 50), a lasso point at (150, 90) enters the conversion as (50,
        // 40).
        const ImageViewPoint p = m_view.imageView.ViewToImageRaw(x - m_view.preview.left, y - m_view.preview.top);
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    // The arrays belong to this method and are gone when it returns, so the pointers are good for
    // the length of the call only.
    SelectPiecesInLasso(xs.data(), ys.data(), int32_t(count), add, remove, redraw);
}

bool JigsawMainWindow::PieceTouchesChannel(uint32_t piece, const uint8_t* channel, int32_t width, int32_t height,
                                           uint8_t threshold, bool invert) const
{
    return PieceSelection::TouchesChannel(PieceContext(), piece, channel, width, height, threshold, invert);
}

// The length of the channel cannot be checked from a bare pointer, so the caller must see to it
// that there is a byte for each puzzle pixel. SelectPiecesByChannel does so before it calls.
void JigsawMainWindow::SelectPiecesByChannelData(const uint8_t* channel, uint8_t mode, bool invert, bool redraw)
{
    const PieceSelection::Pieces pieces = PieceContext();
    if (!m_pieceSelection.IsReady(pieces) || channel == nullptr)
        return;
    StatusProgress progress(kSelectingLabel);
    progress.SetLine(&m_statusLine);
    if (m_pieceSelection.SelectByChannel(pieces, channel, mode, invert, &progress) && redraw)
        RedrawSelection();
    m_statusLine.Fade().FadeBack();
}

uint8_t JigsawMainWindow::PieceSelectionState() const
{
    return PieceSelection::State(PieceContext());
}

// Has to run again after the preview is redrawn, before the next outline is drawn: the view's
// redraw notification does both in that order while a drag is active.
void JigsawMainWindow::PrepareSelectionOverlay()
{
    DragSelection::PrepareOverlay(m_grid.Layers().GetSelectedLayer(), GetSprite(0), m_view.preview.left,
                                  m_view.preview.top);
}

void JigsawMainWindow::DrawSelectionOutline(int32_t x, int32_t y)
{
    // The preview is composed and painted only when DrawOutline answers true, which spares a
    // repaint for calls that draw nothing.
    if (m_dragSelection.DrawOutline(m_grid.Layers().GetSelectedLayer(), m_view.preview, x, y))
        ComposeAndPaintPreview();
}

// The dialog is told whether any piece is selected now. If it answers false, the selection stays
// as it is.
void JigsawMainWindow::SelectPiecesByChannel(bool redraw)
{
    ChannelChoice choice;
    if (!RunChannelList(PieceSelectionState() != 0, choice))
        return;
    // The width is widened before the multiplication, so the product is made in 64 bits: 70000 x
    // 70000 is 4,900,000,000, more than 32 bits hold.
    const uint64_t size = uint64_t(m_view.puzzle.GetWidth()) * m_view.puzzle.GetHeight();
    // A channel shorter than the puzzle would be read past its end, and only the modes 0 to 3 are
    // passed on. Either case leaves the selection unchanged.
    if (choice.channel.GetSize() < size || uint8_t(choice.mode) > 3)
        return;
    SelectPiecesByChannelData(choice.channel.GetData(), uint8_t(choice.mode), choice.invert, redraw);
}
