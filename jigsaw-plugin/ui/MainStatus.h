#pragma once
#include <cstdint>

#include "framework/base/String.h"
#include "jigsaw-plugin/filter/HintMode.h"

class JigsawMainWindow;

// The main window's cursor by zone, mode and keys; its info line (image
// size, the cursor's image position in the chosen unit, the piece under it,
// a dragged marker's geometry); the hints and progress texts of its status
// line; the units menu and the piece under an image point.
class MainStatus {
public:
    explicit MainStatus(JigsawMainWindow& main) : m_main(main) {}

    HintMode CurrentHintMode() const;
    bool UpdateCursor(int16_t x, int16_t y);
    int32_t PieceAtPoint(int32_t x, int32_t y) const;
    String InfoLineText(int32_t x, int32_t y, bool imageSize);
    void UpdateInfoLine(int32_t x, int32_t y, bool imageSize);
    bool OnHoverControl(int32_t id);
    void ShowUnitsMenu(int32_t x, int32_t y);

private:
    uint16_t CursorFor(int16_t x, int16_t y);

    JigsawMainWindow& m_main;
    // The image point the info line shows when it is given none.
    int32_t m_infoPoint[2] = {-1, -1};
};
