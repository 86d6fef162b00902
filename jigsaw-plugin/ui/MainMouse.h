#pragma once
#include <cstdint>

class JigsawMainWindow;

// The main window's mouse and keys: the split rulers' markers (drag, select,
// insert and delete a line), knife clicks and knot drags in Layout and Adjust
// mode, piece clicks, the rubber band and the lasso in Puzzle mode, the show
// and hide keys, Escape, the context menus of the preview and the rulers and
// the hint of the zone under the cursor.
class MainMouse {
public:
    explicit MainMouse(JigsawMainWindow& main) : m_main(main) {}

    bool OnMouseMove(int16_t x, int16_t y, uint8_t flags);
    bool OnLButtonDown(int16_t x, int16_t y, uint8_t flags);
    bool OnLButtonUp(int16_t x, int16_t y);
    bool OnKeyDown(uint8_t key);
    bool OnContextMenu(int16_t x, int16_t y);

private:
    void UpdateHoverPiece(int32_t x, int32_t y);
    void EndDragSelection();
    bool PuzzleButtonDown(int16_t x, int16_t y, uint8_t flags);
    bool PuzzleMouseMove(int16_t x, int16_t y, uint8_t flags);
    bool LayoutButtonDown(int16_t x, int16_t y, uint8_t flags);
    bool StripButtonDown(bool left, int16_t x, int16_t y, uint8_t flags);
    void UpdateZoneHint(int32_t x, int32_t y);
    void DragMarker(int32_t x, int32_t y);
    void DragKnot(int32_t x, int32_t y);
    void ShowRulerMenu(bool left, int32_t x, int32_t y);

    JigsawMainWindow& m_main;
};
