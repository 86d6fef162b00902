#pragma once
#include <cstdint>

class JigsawMainWindow;

// The main window's one entry of buttons, the zoom slider, the image view,
// accelerators and menu choices, with when each command is refused (an
// effect window is open: false) or ignored (true, nothing done).
class MainCommands {
public:
    explicit MainCommands(JigsawMainWindow& main) : m_main(main) {}

    bool OnControlNotify(uint16_t code, int32_t id, uint8_t type, void* extra);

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

    JigsawMainWindow& m_main;
};
