/*
 * Passes each selection command to PieceSelection with the piece set fetched at that moment from
 * PieceDisplay, and redraws only when the result reports a change to show. Rectangles and lassos
 * given in view or window coordinates are first converted to image pixels, then follow the same
 * path as those given in image pixels. The random, lasso and channel selections also show their
 * progress in the status line and fade it back when they finish. A drag copies the preview into
 * the selected knife layer, shows that layer while the outline is drawn in it, and hides it at the
 * end.
 */
#include "jigsaw-plugin/ui/PiecePicker.h"

#include <vector>

#include "framework/base/UInt32Array.h"
#include "framework/windows/SkinWindow.h"
#include "jigsaw-plugin/engine/KnifeLayout.h"
#include "jigsaw-plugin/ui/ChannelListWindow.h"
#include "jigsaw-plugin/ui/EditMode.h"
#include "jigsaw-plugin/ui/KnifeGrid.h"
#include "jigsaw-plugin/ui/MainFrame.h"
#include "jigsaw-plugin/ui/MainStatusLine.h"
#include "jigsaw-plugin/ui/MainView.h"
#include "jigsaw-plugin/ui/PieceDisplay.h"
#include "jigsaw-plugin/ui/StatusProgress.h"

namespace {

constexpr const char* kSelectingLabel = "Selecting is in progress:";

}  // namespace

// Only references are kept, so every object passed in has to outlive the picker.
PiecePicker::PiecePicker(PieceSelection& selection, PieceDisplay& pieces, MainView& view, const KnifeLayout& layout,
                         const EditMode& mode, KnifeGrid& grid, SkinWindow& window, MainStatusLine& status,
                         MainFrame& frame)
    : m_selection(selection), m_pieces(pieces), m_view(view), m_layout(layout), m_mode(mode), m_grid(grid),
      m_window(window), m_status(status), m_frame(frame)
{}

void PiecePicker::Redraw()
{
    // The extras come on before the refresh, so that the refreshed view already includes them.
    m_pieces.ShowExtras();
    m_view.imageView.RefreshView(true, true);
}

void PiecePicker::SelectAll()
{
    if (m_selection.SelectAll(m_pieces.Pieces()))
        Redraw();
}

void PiecePicker::DeselectAll()
{
    if (m_selection.DeselectAll(m_pieces.Pieces()))
        Redraw();
}

void PiecePicker::Select(uint32_t piece, Combine combine)
{
    if (m_selection.Select(m_pieces.Pieces(), piece, combine))
        Redraw();
}

void PiecePicker::Inverse()
{
    const PieceSelection::Redraw changed = m_selection.Inverse(m_pieces.Pieces());
    // kSelection means that some pieces are now selected. kView means that the inversion left
    // none, so the view is refreshed without switching the extras on. kNothing matches neither
    // branch and draws nothing.
    if (changed == PieceSelection::Redraw::kSelection)
        Redraw();
    else if (changed == PieceSelection::Redraw::kView)
        m_view.imageView.RefreshView(true, false);
}

void PiecePicker::SelectByVisibility(bool hidden)
{
    if (m_selection.SelectByVisibility(m_pieces.Pieces(), hidden))
        Redraw();
}

void PiecePicker::SelectRandom(bool add)
{
    const PieceSelection::Pieces pieces = m_pieces.Pieces();
    // Tested before the progress is created, so a selection that cannot run leaves the status line
    // alone.
    if (!m_selection.IsReady(pieces))
        return;
    StatusProgress progress(kSelectingLabel);
    progress.SetLine(&m_status);
    if (m_selection.SelectRandom(pieces, add, &progress))
        Redraw();
    // The selection reports 85 at most, and stops at 5 when there is no candidate piece, so the
    // bar is completed here in both cases.
    progress.OnProgress(100, nullptr);
    m_status.Fade().FadeBack();
}

void PiecePicker::SelectRange(Combine combine, uint32_t first, uint32_t second)
{
    if (m_selection.SelectRange(m_pieces.Pieces(), combine, first, second))
        Redraw();
}

void PiecePicker::SelectSplitter(bool add)
{
    // Adds or removes rather than replaces, so the other pieces keep their state.
    if (m_layout.knifeThickness > 0 && !m_mode.layout && m_frame.PieceCount() > 0)
        Select(0, add ? Combine::kAdd : Combine::kRemove);
}

void PiecePicker::SelectInRect(const PixelRect& image, Combine combine)
{
    if (m_selection.SelectInRect(m_pieces.Pieces(), image, combine))
        Redraw();
}

void PiecePicker::SelectInViewRect(const PixelRect& view, Combine combine)
{
    // The two corners are converted separately and may lie outside the image;
    // PieceSelection::SelectInRect clips the result.
    const ImageViewPoint a = m_view.imageView.ViewToImageRaw(view.left, view.top);
    const ImageViewPoint b = m_view.imageView.ViewToImageRaw(view.right, view.bottom);
    SelectInRect(PixelRect{a.x, a.y, b.x, b.y}, combine);
}

void PiecePicker::SelectInLasso(const int32_t* xs, const int32_t* ys, int32_t count, Combine combine)
{
    const PieceSelection::Pieces pieces = m_pieces.Pieces();
    if (!m_selection.IsReady(pieces) || count <= 0)
        return;
    StatusProgress progress(kSelectingLabel);
    progress.SetLine(&m_status);
    if (m_selection.SelectInLasso(pieces, xs, ys, count, combine, &progress))
        Redraw();
    m_status.Fade().FadeBack();
}

void PiecePicker::SelectInViewLasso(const UInt32Array& points, Combine combine)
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
        // The points are relative to the window, while the conversion expects them relative to the
        // preview. With the preview at left 200, a point at x 260 becomes 60, and one at x 190
        // becomes -10.
        const ImageViewPoint p = m_view.imageView.ViewToImageRaw(x - m_view.preview.left, y - m_view.preview.top);
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    SelectInLasso(xs.data(), ys.data(), int32_t(count), combine);
}

void PiecePicker::SelectByChannel(const uint8_t* channel, ChannelSelectMode mode, bool invert)
{
    const PieceSelection::Pieces pieces = m_pieces.Pieces();
    if (!m_selection.IsReady(pieces) || channel == nullptr)
        return;
    StatusProgress progress(kSelectingLabel);
    progress.SetLine(&m_status);
    if (m_selection.SelectByChannel(pieces, channel, mode, invert, &progress))
        Redraw();
    m_status.Fade().FadeBack();
}

void PiecePicker::SelectByChannelList()
{
    ChannelChoice choice;
    // The list is told whether any piece is selected at present; a false result ends the command
    // with the selection unchanged.
    if (!m_frame.RunChannelList(State() != 0, choice))
        return;
    // The selection reads one channel byte per image pixel and gets no length with the pointer, so
    // a shorter channel is turned away here: 1000 by 800 pixels need 800000 bytes. Widening before
    // the multiplication keeps the product from wrapping.
    const uint64_t size = uint64_t(m_view.puzzle.GetWidth()) * m_view.puzzle.GetHeight();
    if (choice.channel.GetSize() < size)
        return;
    SelectByChannel(choice.channel.GetData(), choice.mode, choice.invert);
}

uint8_t PiecePicker::State() const
{
    return PieceSelection::State(m_pieces.Pieces());
}

void PiecePicker::StartDrag(bool lasso, int32_t x, int32_t y)
{
    // The overlay has to be prepared before the first outline is drawn, since the outline goes on
    // top of it.
    PrepareOverlay();
    m_drag.Start(lasso, x, y);
    m_grid.Layers().GetSelectedLayer().SetVisible(true);
    DrawOutline(x, y);
}

void PiecePicker::EndDrag()
{
    // Selects nothing itself; it ends the drag, and the repaint after hiding the layer removes the
    // outline from the screen.
    m_drag.End();
    m_grid.Layers().GetSelectedLayer().SetVisible(false);
    m_frame.Repaint(m_view.preview);
}

void PiecePicker::PrepareOverlay()
{
    DragSelection::PrepareOverlay(m_grid.Layers().GetSelectedLayer(), m_window.GetSprite(0), m_view.preview.left,
                                  m_view.preview.top);
}

void PiecePicker::DrawOutline(int32_t x, int32_t y)
{
    // Repaints only when the drag reports that it has drawn something.
    if (m_drag.DrawOutline(m_grid.Layers().GetSelectedLayer(), m_view.preview, x, y))
        m_frame.Repaint(m_view.preview);
}
