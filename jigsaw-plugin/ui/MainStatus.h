#pragma once
#include <cstdint>

#include "framework/base/String.h"
#include "jigsaw-plugin/ui/ImageView.h"
#include "jigsaw-plugin/ui/PieceHover.h"

class KnifeGrid;
class KnifeLayout;
class LineCommands;
class MainControls;
class MainFrame;
class MainStatusLine;
class PieceDisplay;
class PiecePicker;
class SkinWindow;
struct EditMode;
struct MainView;

// The main window's cursor by zone, mode and keys; its info line (image
// size, the cursor's image position in the chosen unit with the piece
// under it, a dragged marker's geometry); the hints of its status line for
// the control or zone under the pointer; and the status timer that polls a
// cursor moving without mouse messages and fades the status line.
class MainStatus {
public:
    // The window timer that polls the cursor and fades the status line.
    static constexpr uint16_t kTimer = 1;
    static constexpr uint32_t kTimerPeriod = 30;

    // Cursor resources of the module.
    enum Cursor : uint16_t {
        kCursorPanAll = 107,
        kCursorPanVertical = 108,
        kCursorPanHorizontal = 109,
        kCursorZoomIn = 110,
        kCursorZoomOut = 111,
        kCursorNoPan = 112,
        kCursorNavigator = 113,
        kCursorNoPiece = 114,
        kCursorArrow = 115,
        kCursorTranslucentPiece = 116,
        kCursorHiddenPiece = 117,
        kCursorMoveVertical = 118,  // a vertical line's marker: moves left and right
        kCursorMoveHorizontal = 119,
        kCursorInsertLine = 120,
        kCursorDeleteLine = 121,
    };
    // What the info line shows: the image's size, a given pixel, or the
    // pixel under the cursor (the last one shown while the cursor is off the
    // preview), each pixel with the piece there in Puzzle mode. While a
    // marker is dragged it shows the marker's line instead.
    enum class Info : uint8_t {
        kImageSize,
        kPixel,
        kCursorPixel
    };

    MainStatus(SkinWindow& window, MainFrame& frame, const MainControls& controls, MainView& view, const EditMode& mode,
               const KnifeLayout& layout, const KnifeGrid& grid, const LineCommands& lines, const PiecePicker& picker,
               const PieceDisplay& pieces, MainStatusLine& status);

    // Every fifth tick the info line and the cursor follow a cursor that
    // moved without mouse messages; every tick fades the status line.
    bool OnTimer(uint16_t id);
    bool UpdateCursor(int16_t x, int16_t y);
    bool OnHoverControl(int32_t id);
    // The hint of the zone (preview, split rulers, elsewhere) under a
    // window point, when the zone or the mode changed.
    void UpdateZoneHint(int32_t x, int32_t y);
    // The text the info line would show, and the line shown.
    String InfoLineText(Info info, ImageViewPoint pixel = {});
    void UpdateInfoLine(Info info, ImageViewPoint pixel = {});
    // The piece under a window point of the preview, looked for again only
    // when the image pixel there changes; the view moved: look afresh.
    int32_t HoverAt(int32_t x, int32_t y);
    void ForgetHover() { m_hover.Forget(); }

private:
    uint16_t CursorFor(int16_t x, int16_t y);
    void PollCursor();

    SkinWindow& m_window;
    MainFrame& m_frame;
    const MainControls& m_controls;
    MainView& m_view;
    const EditMode& m_mode;
    const KnifeLayout& m_layout;
    const KnifeGrid& m_grid;
    const LineCommands& m_lines;
    const PiecePicker& m_picker;
    const PieceDisplay& m_pieces;
    MainStatusLine& m_status;
    PieceHover m_hover;
    // The image point the info line shows when it is given none.
    int32_t m_infoPoint[2] = {-1, -1};
    uint8_t m_timerTick = 0;
    int32_t m_lastPollX = -1000;
    int32_t m_lastPollY = -1000;
};
