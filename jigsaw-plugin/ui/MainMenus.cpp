/*
 * Builds each popup menu from scratch whenever it is shown, so nothing has to be kept in step with
 * the window between two openings. The caller passes a snapshot of the state; the Show methods
 * turn it into items that are left out, greyed or ticked, then Track opens the menu at a fixed
 * place or at the given point. Item and Separator do the adding, and the blocks that two menus
 * share have methods of their own. Nothing is carried out here: the window acts on the command it
 * receives.
 */
#include "jigsaw-plugin/ui/MainMenus.h"

#include <string>

#include "framework/windows/PopupMenu.h"
#include "jigsaw-plugin/engine/EffectType.h"
#include "jigsaw-plugin/ui/MainCommand.h"

namespace {

// Where the menus opened from buttons appear. The skin is not asked where its buttons are, so a
// button that moves needs new numbers here. The main, select and adjust menus share one height;
// the view menu has its own.
constexpr int32_t kMainMenuX = 441;
constexpr int32_t kSelectMenuX = 499;
constexpr int32_t kAdjustMenuX = 569;
constexpr int32_t kButtonMenuY = 37;
constexpr int32_t kViewMenuX = 82;
constexpr int32_t kViewMenuY = 68;

// The chosen command arrives as a command message, so neither an item that
// could not be added nor Track's own result needs handling. Shortcut
// labels: C = Ctrl, S = Shift, A = Alt.
void Item(PopupMenu& menu, const char* text, uint16_t value, bool disabled = false, bool ticked = false,
          const char* mods = nullptr, const char* key = nullptr)
{
    // The key decides whether there is a shortcut: modifiers given without a key are ignored.
    if (key == nullptr) {
        (void)menu.AddItem(text, value, ticked, disabled, nullptr);
        return;
    }
    // Only the presence of each letter counts, not its place: "CS" gives Ctrl and Shift without
    // Alt, and "CAS" gives all three. Null becomes an empty string because std::string cannot be
    // built from a null pointer.
    const std::string m = mods != nullptr ? mods : "";
    (void)menu.AddItemWithShortcut(text, value, ticked, disabled, m.find('C') != std::string::npos,
                                   m.find('S') != std::string::npos, m.find('A') != std::string::npos, key);
}

void Separator(PopupMenu& menu)
{
    (void)menu.AddSeparator();
}

// In Adjust mode the selection state is neither.
bool CanSelect(const MainMenus::State& state)
{
    // State 2, some selected, passes both this test and CanDeselect, so both items are live. State
    // 0 allows only selecting and state 1 only deselecting.
    return !state.adjust && (state.selection == 0 || state.selection == 2);
}

bool CanDeselect(const MainMenus::State& state)
{
    return !state.adjust && (state.selection == 1 || state.selection == 2);
}

}  // namespace

// The menus under buttons pass true for leftButtonOnly, the context menus at a point pass false.
void MainMenus::Track(PopupMenu& menu, int32_t x, int32_t y, bool leftButtonOnly)
{
    (void)menu.Track(&m_window, x, y, leftButtonOnly);
}

// Shared by ShowAdjust and ShowPiece with the same command ids, so the id alone does not tell
// which of the two menus a choice came from.
void MainMenus::AddEnableItems(PopupMenu& menu, uint8_t flags, bool rgb)
{
    // The masked bit turns into the tick by conversion to bool: any nonzero result ticks the item,
    // whatever the bit's position.
    Item(menu, "Enable Bevel", kMenuEnableBevel, false, flags & EffectMask(kEffectBevel));
    // Greyed without RGB, yet still ticked if its bit is set.
    Item(menu, "Enable Hue/Saturation", kMenuEnableHsl, !rgb, flags & EffectMask(kEffectHsl));
    Item(menu, "Enable Brightness/Contrast", kMenuEnableBrightnessContrast, false,
         flags & EffectMask(kEffectBrightnessContrast));
    Item(menu, "Enable Gaussian Blur", kMenuEnableBlur, false, flags & EffectMask(kEffectBlur));
    Item(menu, "Enable Motion Blur", kMenuEnableMotionBlur, false, flags & EffectMask(kEffectMotionBlur));
    Item(menu, "Enable Opacity", kMenuEnableOpacity, false, flags & EffectMask(kEffectOpacity));
    Item(menu, "Enable Color Overlay", kMenuEnableColorOverlay, false, flags & EffectMask(kEffectColorOverlay));
}

void MainMenus::ShowMain(const State& state)
{
    PopupMenu menu;
    // If the menu cannot be created nothing opens and no command follows; the other Show methods
    // do the same.
    if (!menu.Create())
        return;
    const bool layout = state.layout;
    Item(menu, "Undo", kMenuUndo, state.undoEmpty, false, "C", "Z");
    Separator(menu);
    Item(menu, "Save...", kMenuSave, false, false, "C", "S");
    Item(menu, "Load...", kMenuLoad, false, false, "C", "L");
    Separator(menu);
    if (layout) {
        Item(menu, "Save Selected Knives As EPS...", kMenuSaveEps, state.drawingsOff);
        Item(menu, "Save Selected Knives As AI...", kMenuSaveAi, state.drawingsOff);
    } else {
        // Needs both RGB and a selection: RGB with selection 2 gives !(true && true), so the item
        // is live, while selection 0 or another colour mode greys it.
        Item(menu, "Save Selected Pieces As PSD...", kMenuSavePsd, !(state.rgb && state.selection != 0), false, "CS",
             "S");
    }
    Separator(menu);
    Item(menu, "Relayout...", kMenuRelayout, layout);
    Separator(menu);
    // The label and the command id change together with the mode, so the window can tell the two
    // kinds of Apply apart by id.
    Item(menu, layout ? "Apply [Draw Splitter]" : "Apply", layout ? kMenuApplyLayout : kMenuApply);
    Item(menu, "Cancel", kMenuCancel);
    Separator(menu);
    Item(menu, "Preferences...", kMenuPreferences);
    Track(menu, kMainMenuX, kButtonMenuY, true);
}

// With adjust set in Layout mode every item of this menu is greyed, but it still opens.
void MainMenus::ShowSelect(const State& state)
{
    PopupMenu menu;
    if (!menu.Create())
        return;
    const bool layout = state.layout;
    const bool adjust = state.adjust;
    Item(menu, "Select All", kMenuSelectAll, !CanSelect(state), false, "C", "A");
    Item(menu, "Deselect", kMenuDeselect, !CanDeselect(state), false, "C", "D");
    Item(menu, "Inverse Selection", kMenuInverse, adjust, false, "CS", "I");
    Separator(menu);
    Item(menu, "Select All Hidden", kMenuSelectHidden, adjust);
    Item(menu, "Select All Shown", kMenuSelectShown, adjust);
    Separator(menu);
    if (layout) {
        Item(menu, "Select All Vertical", kMenuSelectVertical, adjust);
        Item(menu, "Select All Horizontal", kMenuSelectHorizontal, adjust);
        Separator(menu);
    }
    // The random items follow the same tests as Select All and Deselect: adding needs something
    // unselected, removing needs something selected.
    Item(menu, "Add Random to Selection", kMenuAddRandom, !CanSelect(state), false, "C", "[");
    Item(menu, "Deselect Random", kMenuDeselectRandom, !CanDeselect(state), false, "C", "]");
    Separator(menu);
    // The splitter is a piece, so its items are left out in Layout mode. Outside it they stay in
    // the list and are greyed when the knives have no thickness.
    if (!layout) {
        Item(menu, "Add Splitter to Selection", kMenuAddSplitter, !state.splitter, false, "C", "P");
        Item(menu, "Deselect Splitter", kMenuDeselectSplitter, !state.splitter, false, "CA", "P");
        Separator(menu);
    }
    Item(menu, "Load Selection...", kMenuLoadSelection, adjust);
    // The separator is inside the condition so that the menu does not end in a line in Layout
    // mode.
    if (!layout) {
        Separator(menu);
        Item(menu, "Extras", kMenuExtras, false, state.extras, "C", "H");
    }
    Track(menu, kSelectMenuX, kButtonMenuY, true);
}

// effectFlags is read only outside Layout mode; in Layout mode its value does not matter.
void MainMenus::ShowAdjust(const State& state, uint8_t effectFlags)
{
    PopupMenu menu;
    if (!menu.Create())
        return;
    Item(menu, "Show", kMenuShow);
    Item(menu, "Hide", kMenuHide);
    Separator(menu);
    Item(menu, "Reverse Shown-Hidden", kMenuReverseShown);
    Separator(menu);
    if (state.layout) {
        // Copy and Paste send the same ids here as for effects in the other branch, so the
        // receiver must look at the mode to know what is meant. Each Paste is greyed by its own
        // clipboard's flag.
        Item(menu, "Copy Knife's Shape", kMenuCopy, false, false, "C", "C");
        Item(menu, "Paste Knife's Shape", kMenuPaste, state.knifeClipboardEmpty, false, "C", "V");
        Separator(menu);
        Item(menu, "Flip H", kMenuFlipH, false, false, "C", "F");
        Item(menu, "Flip U", kMenuFlipU, false, false, "CS", "F");
        Item(menu, "Flip HU", kMenuFlipHU, false, false, "CAS", "F");
        Separator(menu);
        Item(menu, "Random Flip H", kMenuRandomFlipH, false, false, "C", "M");
        Item(menu, "Random Flip U", kMenuRandomFlipU, false, false, "CS", "M");
        Item(menu, "Random Flip HU", kMenuRandomFlipHU, false, false, "CAS", "M");
        Separator(menu);
        Item(menu, "Interleaved H", kMenuInterleavedH);
        Item(menu, "Interleaved U", kMenuInterleavedU);
        Item(menu, "Interleaved HU", kMenuInterleavedHU);
        Separator(menu);
        Item(menu, "Non-Interleaved H", kMenuNonInterleavedH);
        Item(menu, "Non-Interleaved U", kMenuNonInterleavedU);
        Item(menu, "Non-Interleaved HU", kMenuNonInterleavedHU);
        Separator(menu);
        // A toggle: the tick shows whether Adjust mode is on, and the item stays live so that the
        // mode can be left again.
        Item(menu, "Knots Manual Adjustment", kMenuAdjust, false, state.adjust, "C", "K");
    } else {
        Item(menu, "Copy Effects", kMenuCopy, false, false, "C", "C");
        Item(menu, "Paste Effects", kMenuPaste, state.effectsClipboardEmpty, false, "C", "V");
        Separator(menu);
        Item(menu, "Reset Effects", kMenuResetEffects);
        Separator(menu);
        Item(menu, "Bevel...", kMenuBevel, false, false, "C", "B");
        Item(menu, "Hue/Saturation...", kMenuHsl, !state.rgb, false, "C", "U");
        Item(menu, "Brightness/Contrast...", kMenuBrightnessContrast, false, false, "CS", "U");
        Item(menu, "Gaussian Blur...", kMenuBlur, false, false, "C", "R");
        Item(menu, "Motion Blur...", kMenuMotionBlur, false, false, "CS", "R");
        Item(menu, "Opacity...", kMenuOpacity, false, false, "C", "O");
        Item(menu, "Color Overlay...", kMenuColorOverlay, false, false, "C", "E");
        Separator(menu);
        AddEnableItems(menu, effectFlags, state.rgb);
    }
    Track(menu, kAdjustMenuX, kButtonMenuY, true);
}

void MainMenus::ShowPiece(const State& state, int32_t x, int32_t y, bool selected, bool shown, uint8_t effectFlags)
{
    PopupMenu menu;
    if (!menu.Create())
        return;
    // Of each pair only the item that changes the piece is listed. These ids differ from those of
    // the select and adjust menus, which keeps a command for one piece apart from one for the
    // selection.
    if (selected)
        Item(menu, "Deselect", kMenuPieceDeselect);
    else
        Item(menu, "Add to Selection", kMenuPieceAdd);
    Separator(menu);
    if (shown)
        Item(menu, "Hide", kMenuPieceHide);
    else
        Item(menu, "Show", kMenuPieceShow);
    Separator(menu);
    Item(menu, "Copy Effects", kMenuPieceCopy);
    Item(menu, "Paste Effects", kMenuPiecePaste, state.effectsClipboardEmpty);
    Separator(menu);
    AddEnableItems(menu, effectFlags, state.rgb);
    Track(menu, x, y, false);
}

void MainMenus::ShowKnives(const State& state, int32_t x, int32_t y, uint32_t knives, int32_t knot)
{
    PopupMenu menu;
    if (!menu.Create())
        return;
    if (knives > 0) {
        // Adjust mode has no selection to change, so the pair is left out together with its
        // separator.
        if (!state.adjust) {
            Item(menu, "Add to Selection", kMenuKnifeAdd);
            Item(menu, "Deselect", kMenuKnifeDeselect);
            Separator(menu);
        }
        Item(menu, "Flip H", kMenuKnifeFlipH);
        Item(menu, "Flip U", kMenuKnifeFlipU);
        Item(menu, "Flip HU", kMenuKnifeFlipHU);
        Separator(menu);
        Item(menu, "Show", kMenuKnifeShow);
        Item(menu, "Hide", kMenuKnifeHide);
        Separator(menu);
        // Copying needs a single source: with two knives under the point the item is greyed.
        // Pasting has no such limit.
        Item(menu, "Copy Knife's Shape", kMenuKnifeCopy, knives > 1);
        Item(menu, "Paste Knife's Shape", kMenuKnifePaste, state.knifeClipboardEmpty);
    }
    if (knot >= 0) {
        // A separator only when knife items stand above it; with no knives the knot item is the
        // sole entry.
        if (knives > 0)
            Separator(menu);
        // A knot already at its crossing (1) has nothing to reset, so only a moved one (0) leaves
        // the item live.
        Item(menu, "Reset Knot Position", kMenuResetKnot, knot == 1);
    }
    Track(menu, x, y, false);
}

void MainMenus::ShowView(const State& state, int32_t x, int32_t y)
{
    PopupMenu menu;
    if (!menu.Create())
        return;
    AddViewItems(menu, state);
    Track(menu, x, y, false);
}

void MainMenus::ShowViewUnderButton(const State& state)
{
    PopupMenu menu;
    if (!menu.Create())
        return;
    AddViewItems(menu, state);
    Track(menu, kViewMenuX, kViewMenuY, true);
}

// Both view menus are filled here, so they differ only in where they open and in the button flag
// given to Track.
void MainMenus::AddViewItems(PopupMenu& menu, const State& state)
{
    Item(menu, "Actual Pixels", kMenuActualPixels, false, false, "CA", "0");
    Item(menu, "Fit on Preview", kMenuFit, false, false, "C", "0");
    Item(menu, "Zoom In", kMenuZoomIn, false, false, "C", "+");
    Item(menu, "Zoom Out", kMenuZoomOut, false, false, "C", "-");
    // While an effect window is open the selection items are left out, not greyed; the zoom items
    // above stay.
    if (!state.effectOpen) {
        Separator(menu);
        Item(menu, "Select All", kMenuSelectAll, !CanSelect(state), false, "C", "A");
        Item(menu, "Deselect", kMenuDeselect, !CanDeselect(state), false, "C", "D");
        Item(menu, "Inverse Selection", kMenuInverse, state.adjust, false, "CA", "I");
        Separator(menu);
        if (!state.layout) {
            Item(menu, "Add Splitter to Selection", kMenuAddSplitter, !state.splitter, false, "C", "P");
            Item(menu, "Deselect Splitter", kMenuDeselectSplitter, !state.splitter, false, "CA", "P");
            Separator(menu);
        }
        Item(menu, "Add Random to Selection", kMenuAddRandom, !CanSelect(state), false, "C", "[");
        Item(menu, "Deselect Random", kMenuDeselectRandom, !CanDeselect(state), false, "C", "]");
    }
    // Outside the effect window test, so Extras can be toggled in Puzzle mode even while such a
    // window is open.
    if (!state.layout) {
        Separator(menu);
        Item(menu, "Extras", kMenuExtras, false, state.extras, "C", "H");
    }
}

// Takes no state: every item is live whenever a marker is under the point.
void MainMenus::ShowMarker(int32_t x, int32_t y)
{
    PopupMenu menu;
    if (!menu.Create())
        return;
    Item(menu, "Center", kMenuCenter);
    Separator(menu);
    Item(menu, "Select", kMenuSelectLine);
    Item(menu, "Deselect", kMenuDeselectLine);
    Separator(menu);
    Item(menu, "Delete", kMenuDelete);
    Track(menu, x, y, false);
}

void MainMenus::ShowStrip(int32_t x, int32_t y, bool noLines, bool canInsert)
{
    PopupMenu menu;
    if (!menu.Create())
        return;
    // The two flags run opposite ways: noLines greys its item directly, whereas canInsert has to
    // be negated.
    Item(menu, "Arrange", kMenuArrange, noLines);
    Separator(menu);
    Item(menu, "Insert", kMenuInsert, !canInsert);
    Track(menu, x, y, false);
}

void MainMenus::ShowUnits(int32_t x, int32_t y, uint8_t unit)
{
    // The order must match both the command ids counting up from kMenuPixels and the unit numbers
    // counting up from 1. A further unit needs a name here, a higher loop bound and the next id in
    // the row.
    static const char* const kUnits[] = {"Pixels", "Inches", "Centimeters", "Millimeters", "Percent"};
    PopupMenu menu;
    if (!menu.Create())
        return;
    // For unit 3 the pass with i = 2 ticks Centimeters, whose command is kMenuPixels + 2. A unit
    // of 0 or above 5 matches no pass and leaves the list without a tick.
    for (uint16_t i = 0; i < 5; ++i)
        Item(menu, kUnits[i], uint16_t(kMenuPixels + i), false, unit == i + 1);
    Track(menu, x, y, false);
}
