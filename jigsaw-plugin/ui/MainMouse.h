#pragma once
#include <cstdint>

class KnifeCommands;
class KnifeGrid;
class KnifeLayout;
class LayoutHistory;
class LineCommands;
class MainCommands;
class MainControls;
class MainFrame;
class MainStatus;
class PieceDisplay;
class PiecePicker;
class PieceSelection;
struct EditMode;
struct MainView;

// The main window's mouse and keys: the split rulers' markers (drag, select,
// insert and delete a line), knife clicks and knot drags in Layout and Adjust
// mode, piece clicks, the rubber band and the lasso in Puzzle mode, the show
// and hide keys, Escape, and the context menus of the preview and the
// rulers.
class MainMouse {
public:
    MainMouse(MainFrame& frame, const MainControls& controls, MainView& view, const EditMode& mode, KnifeLayout& layout,
              PieceSelection& pieceSelection, KnifeGrid& grid, LayoutHistory& history, LineCommands& lines,
              KnifeCommands& knives, PieceDisplay& pieces, PiecePicker& picker, MainStatus& status,
              MainCommands& commands);

    bool OnMouseMove(int16_t x, int16_t y, uint8_t flags);
    bool OnLButtonDown(int16_t x, int16_t y, uint8_t flags);
    bool OnLButtonUp(int16_t x, int16_t y);
    bool OnKeyDown(uint8_t key);
    bool OnContextMenu(int16_t x, int16_t y);

private:
    bool PuzzleButtonDown(int16_t x, int16_t y, uint8_t flags);
    bool PuzzleMouseMove(int16_t x, int16_t y, uint8_t flags);
    bool LayoutButtonDown(int16_t x, int16_t y, uint8_t flags);
    bool StripButtonDown(bool left, int16_t x, int16_t y, uint8_t flags);
    void DragMarker(int32_t x, int32_t y);
    void DragKnot(int32_t x, int32_t y);

    MainFrame& m_frame;
    const MainControls& m_controls;
    MainView& m_view;
    const EditMode& m_mode;
    KnifeLayout& m_layout;
    PieceSelection& m_pieceSelection;
    KnifeGrid& m_grid;
    LayoutHistory& m_history;
    LineCommands& m_lines;
    KnifeCommands& m_knives;
    PieceDisplay& m_pieces;
    PiecePicker& m_picker;
    MainStatus& m_status;
    MainCommands& m_commands;
};
