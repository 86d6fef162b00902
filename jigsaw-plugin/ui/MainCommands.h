#pragma once
#include <cstdint>

#include "framework/base/UInt32Array.h"
#include "jigsaw-plugin/ui/MainMenus.h"

class JigsawMainWindow;

// The main window's one entry of buttons, the zoom slider, the image view,
// accelerators and menu choices, with when each command is refused (an
// effect window is open: false) or ignored (true, nothing done); and the
// menus of the menu buttons and the preview's context menu, each shown for
// the window's state of the moment and, for the context menus, what lies
// under the point (a piece, knives, a knot).
class MainCommands {
public:
    explicit MainCommands(JigsawMainWindow& main) : m_main(main) {}

    bool OnControlNotify(uint16_t code, int32_t id, uint8_t type, void* extra);
    void ShowPreviewMenu(int32_t x, int32_t y);

private:
    bool HandleButton(int32_t id);
    bool HandleMenuCommand(uint16_t value);
    bool HandleAccelerator(int32_t id);
    bool HandleSelectionCommand(uint16_t value);
    bool HandleLayoutFlip(uint16_t value);
    bool HandleKnifeMenuCommand(uint16_t value);
    bool HandlePieceMenuCommand(uint16_t value);
    bool HandleViewNotify(uint16_t code, void* extra);
    void SetRulerUnitByMenu(uint8_t unit);
    int32_t FittingZoom() const;
    MainMenus::State MenuState() const;
    uint8_t MenuSelectionState() const;
    void ShowMainMenu();
    void ShowSelectMenu();
    // The Enable items of Puzzle mode act on the targets with the state the
    // menu showed.
    void ShowAdjustMenu();

    JigsawMainWindow& m_main;
    // The knives and the knot under the point of the last preview menu.
    UInt32Array m_contextKnives;
    int32_t m_contextKnot = -1;
};
