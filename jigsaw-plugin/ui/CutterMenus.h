#pragma once
#include <cstdint>

#include "framework/host/HelpMenu.h"

class SkinWindow;

// The Cutter's popup menus: Save's (a shape file or a drawing), Presets'
// and the preview's context menu (the selection commands and the overlay's
// switches, ticked as they stand). The choice comes back to the window as a
// menu command.
class CutterMenus {
public:
    enum Command : uint16_t {
        kAbout = HelpMenu::kAbout,
        kHelp = HelpMenu::kHelp,
        kAddToPresets = 16,
        kPresetManager = 17,
        kSaveShape = 32,
        kSaveEps = 33,
        kSaveAi = 34,
        kSelectAll = 48,
        kDeselect = 49,
        kInverse = 50,
        kDeleteSelected = 51,
        kExtras = 52,
        kShowAnchors = 53,
    };

    // Beside the Save button.
    static void ShowSave(SkinWindow& window);
    static void ShowPresets(SkinWindow& window, int32_t x, int32_t y);
    // At the pointer; asked from the keyboard (at the preview's corner), it
    // opens as a button's menu does.
    static void ShowContext(SkinWindow& window, int32_t x, int32_t y, bool fromKey, bool extras, bool anchors);
};
