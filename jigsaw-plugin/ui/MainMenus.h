#pragma once
#include <cstdint>

class PopupMenu;
class SkinWindow;

// The main window's popup menus: what each lists, ticks and disables for
// the state it is shown with, and where it opens: under its button, or at
// the pointer for the context menus. The choice comes back to the window
// as a menu command (MainCommand.h). Menus are built best-effort: an item
// that cannot be added (out of memory) is left out.
class MainMenus {
public:
    // What the menus show.
    struct State {
        bool layout = false;
        bool adjust = false;
        bool effectOpen = false;
        bool rgb = false;
        bool undoEmpty = true;
        // No EPS or AI drawing of the layout: no lines, no resolution, or
        // Adjust mode.
        bool drawingsOff = true;
        // Of the knives in Layout mode, the pieces in Puzzle mode: 0 none
        // selected, 1 all, 2 some.
        uint8_t selection = 0;
        // The knives have a thickness: piece 0 is the splitter.
        bool splitter = false;
        bool extras = false;
        bool knifeClipboardEmpty = true;
        bool effectsClipboardEmpty = true;
    };

    explicit MainMenus(SkinWindow& window) : m_window(window) {}

    void ShowMain(const State& state);
    void ShowSelect(const State& state);
    // In Puzzle mode with the EffectMask bits of the pieces it acts on.
    void ShowAdjust(const State& state, uint8_t effectFlags);
    // A piece's menu at a point.
    void ShowPiece(const State& state, int32_t x, int32_t y, bool selected, bool shown, uint8_t effectFlags);
    // The menu of the knives under a point (`knives` of them, maybe none)
    // and of a knot there: -1 none, 0 moved, 1 at its crossing.
    void ShowKnives(const State& state, int32_t x, int32_t y, uint32_t knives, int32_t knot);
    // The view menu, at a point or under the ruler button.
    void ShowView(const State& state, int32_t x, int32_t y);
    void ShowViewUnderButton(const State& state);
    // A split ruler's menu at a point: on a marker, or elsewhere on the strip.
    void ShowMarker(int32_t x, int32_t y);
    void ShowStrip(int32_t x, int32_t y, bool noLines, bool canInsert);
    // The rulers' units at a point, the unit in use ticked (1 pixels ..
    // 5 percent).
    void ShowUnits(int32_t x, int32_t y, uint8_t unit);

private:
    void AddEnableItems(PopupMenu& menu, uint8_t flags, bool rgb);
    void AddViewItems(PopupMenu& menu, const State& state);
    void Track(PopupMenu& menu, int32_t x, int32_t y, bool leftButtonOnly);

    SkinWindow& m_window;
};
