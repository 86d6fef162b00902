#pragma once
#include <cstdint>
#include <optional>

#include "framework/base/UInt32Array.h"
#include "jigsaw-plugin/ui/ImageView.h"
#include "jigsaw-plugin/ui/MainFileDialogs.h"
#include "jigsaw-plugin/ui/MainMenus.h"

class KnifeCommands;
class KnifeGrid;
class KnifeLayout;
class LayoutHistory;
class LineCommands;
class MainControls;
class MainFrame;
class MainModes;
class MainStatus;
class MainStatusLine;
class PieceDisplay;
class PiecePicker;
class SkinWindow;
struct EditMode;
struct MainView;

// The main window's commands: its buttons, the zoom slider, the image
// view's reports, accelerators and menu choices, with when each command is
// refused (an effect window is open: false) or ignored (true, nothing
// done); the menus of the menu buttons, the preview, the rulers and the
// split rulers, each shown for the window's state of the moment and, for
// the context menus, what lies under the point (a piece, knives, a knot);
// and the layout's files behind their dialogs.
class MainCommands {
public:
    MainCommands(SkinWindow& window, MainFrame& frame, MainStatusLine& statusLine, MainControls& controls,
                 MainView& view, const EditMode& mode, const KnifeLayout& layout, KnifeGrid& grid,
                 LayoutHistory& history, LineCommands& lines, KnifeCommands& knives, PieceDisplay& pieces,
                 PiecePicker& picker, MainModes& modes, MainStatus& status);

    bool OnAccelerator(int32_t id);
    bool OnMenuCommand(uint16_t value);
    bool OnButton(int32_t id);
    // The zoom slider moved (kNotifyValueChanging) or let go
    // (kNotifyValueChanged) at a value; without one it is read off the
    // slider.
    void OnZoomSlider(uint16_t code, std::optional<int32_t> value);
    // The image view's reports: its zoom, the pixel under the cursor, its
    // scroll offsets after a full redraw or a live one.
    void OnViewZoomed(std::optional<uint8_t> zoom);
    void OnCursorPixel(const ImageViewPoint& pixel);
    void OnViewRedrawn(std::optional<ImageViewPoint> scroll);
    void OnViewScrolling(std::optional<ImageViewPoint> scroll);

    // The preview's context menu at a window point: a piece's, the knives'
    // and knot's, or the view menu; the view menu under the ruler button.
    void ShowPreviewMenu(int32_t x, int32_t y);
    void ShowViewMenu();
    // The rulers' units at a window point.
    void ShowUnitsMenu(int32_t x, int32_t y);
    // A split ruler's menu (the left one's, or the top one's) at a window
    // point: on a marker, or elsewhere on the strip.
    void ShowRulerMenu(bool left, int32_t x, int32_t y);

private:
    bool HandleSelectionCommand(uint16_t value);
    bool HandleLayoutFlip(uint16_t value);
    bool HandleKnifeMenuCommand(uint16_t value);
    bool HandlePieceMenuCommand(uint16_t value);
    void TakeScroll(std::optional<ImageViewPoint> scroll);
    void SetRulerUnitByMenu(uint8_t unit);
    int32_t FittingZoom() const;
    MainMenus::State MenuState() const;
    uint8_t MenuSelectionState() const;
    // The Enable items of Puzzle mode act on the targets with the state the
    // menu showed.
    void ShowAdjustMenu();

    // The layout's files (MainCommandsFiles.cpp): the selected knives (all
    // when none is) as an EPS or Illustrator drawing, the selected pieces
    // as a layered PSD, the layout as a document and a document loaded in
    // Layout mode.
    void SaveLayoutPostScript(bool illustrator);
    void SavePiecesPsd();
    void SaveDocument();
    void LoadDocument();

    SkinWindow& m_window;
    MainFrame& m_frame;
    MainControls& m_controls;
    MainView& m_view;
    const EditMode& m_mode;
    const KnifeLayout& m_layout;
    KnifeGrid& m_grid;
    LayoutHistory& m_history;
    LineCommands& m_lines;
    KnifeCommands& m_knives;
    PieceDisplay& m_pieces;
    PiecePicker& m_picker;
    MainModes& m_modes;
    MainStatus& m_status;
    MainMenus m_menus;
    MainFileDialogs m_files;
    // The knives and the knot under the point of the last preview menu.
    UInt32Array m_contextKnives;
    int32_t m_contextKnot = -1;
};
