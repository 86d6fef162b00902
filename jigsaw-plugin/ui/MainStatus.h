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
    // The window timer that polls the cursor and fades the status line.
    static constexpr uint16_t kTimer = 1;
    static constexpr uint32_t kTimerPeriod = 30;

    explicit MainStatus(JigsawMainWindow& main) : m_main(main) {}

    // Every fifth tick the info line and the cursor follow a cursor that
    // moved without mouse messages; every tick fades the status line.
    bool OnTimer(uint16_t id);

    HintMode CurrentHintMode() const;
    bool UpdateCursor(int16_t x, int16_t y);
    int32_t PieceAtPoint(int32_t x, int32_t y) const;
    String InfoLineText(int32_t x, int32_t y, bool imageSize);
    void UpdateInfoLine(int32_t x, int32_t y, bool imageSize);
    bool OnHoverControl(int32_t id);
    void ShowUnitsMenu(int32_t x, int32_t y);

private:
    uint16_t CursorFor(int16_t x, int16_t y);
    void PollCursor();

    JigsawMainWindow& m_main;
    // The image point the info line shows when it is given none.
    int32_t m_infoPoint[2] = {-1, -1};
    uint8_t m_timerTick = 0;
    int32_t m_lastPollX = -1000;
    int32_t m_lastPollY = -1000;
};
