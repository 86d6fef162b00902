#pragma once
#include <cstdint>

class SkinWindow;

// The menu of a plug-in window's Help button: "About Plug-in..." and
// "Help...". The choice comes back to the window as a menu command, which
// Handle answers. Menus are built best-effort: an item that cannot be added
// (out of memory) is left out.
class HelpMenu {
public:
    enum Command : uint16_t {
        kAbout = 1,
        kHelp = 2
    };

    // Dropped at a point of the window.
    static void Show(SkinWindow& window, int32_t x, int32_t y);
    // Dropped below a dialog's Help button, a little in from its left edge.
    static void ShowBelow(SkinWindow& window, int32_t helpButton);
    // The About window over the window, or the plug-in's help; false for a
    // command that is not the menu's.
    static bool Handle(SkinWindow& window, uint16_t command);
};
