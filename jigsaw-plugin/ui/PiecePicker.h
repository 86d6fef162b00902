#pragma once
#include <cstdint>

#include "framework/base/PixelRect.h"
#include "jigsaw-plugin/ui/ChannelSelectMode.h"
#include "jigsaw-plugin/ui/DragSelection.h"
#include "jigsaw-plugin/ui/PieceSelection.h"

class KnifeGrid;
class KnifeLayout;
class MainFrame;
class MainStatusLine;
class PieceDisplay;
class SkinWindow;
class UInt32Array;
struct EditMode;
struct MainView;

// The piece selection of Puzzle mode as the commands and the mouse make
// it, each change followed by the selection's redraw (the stripes shown,
// the view refreshed): all, none, one, inverse, by visibility, at random,
// a range, a rectangle, a lasso, the splitter piece, by a channel. It holds
// the rubber band or lasso being dragged over the preview, its outline
// drawn in the selected knife layer.
class PiecePicker {
public:
    using Combine = PieceSelection::Combine;

    PiecePicker(PieceSelection& selection, PieceDisplay& pieces, MainView& view, const KnifeLayout& layout,
                const EditMode& mode, KnifeGrid& grid, SkinWindow& window, MainStatusLine& status, MainFrame& frame);

    void SelectAll();
    void DeselectAll();
    void Select(uint32_t piece, Combine combine);
    void Inverse();
    void SelectByVisibility(bool hidden);
    void SelectRandom(bool add);
    void SelectRange(Combine combine, uint32_t first, uint32_t second);
    // Piece 0 while the knives have a thickness (Puzzle mode only).
    void SelectSplitter(bool add);
    // The pieces with a pixel in a rectangle of the image, or of the view
    // (relative to the preview).
    void SelectInRect(const PixelRect& image, Combine combine);
    void SelectInViewRect(const PixelRect& view, Combine combine);
    // A lasso of image points, or of window points packed as the drag
    // keeps them.
    void SelectInLasso(const int32_t* xs, const int32_t* ys, int32_t count, Combine combine);
    void SelectInViewLasso(const UInt32Array& points, Combine combine);
    // The pieces that touch a channel (bytes of the work size) where it is
    // dark, combined as the mode says.
    void SelectByChannel(const uint8_t* channel, ChannelSelectMode mode, bool invert);
    // "Load Selection...": the channel list, then the selection by its choice.
    void SelectByChannelList();
    // 0: no piece selected (or none at all), 1: all, 2: some.
    uint8_t State() const;

    // A rubber band (or a lasso) dragged from its press to a window point,
    // drawn over the preview; its end takes the outline away.
    void StartDrag(bool lasso, int32_t x, int32_t y);
    void EndDrag();
    // The drag's overlay taken from the preview as drawn, and its outline
    // drawn to a window point and painted.
    void PrepareOverlay();
    void DrawOutline(int32_t x, int32_t y);
    DragSelection& Drag() { return m_drag; }
    const DragSelection& Drag() const { return m_drag; }

private:
    // The stripes on, the view refreshed.
    void Redraw();

    PieceSelection& m_selection;
    PieceDisplay& m_pieces;
    MainView& m_view;
    const KnifeLayout& m_layout;
    const EditMode& m_mode;
    KnifeGrid& m_grid;
    SkinWindow& m_window;
    MainStatusLine& m_status;
    MainFrame& m_frame;
    DragSelection m_drag;
};
