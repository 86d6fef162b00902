/*
 * Builds each popup anew on the stack, fills it and tracks it over the window it is given. Nothing
 * is returned to the caller: a choice travels as the command number attached to its item, and a
 * menu that cannot be created is silently left out.
 */
#include "jigsaw-plugin/ui/CutterMenus.h"

#include "framework/windows/PopupMenu.h"

namespace {

constexpr int32_t kSaveX = 300, kSaveY = 149;

}  // namespace

// Passes true where ShowContext passes fromKey, so this menu opens the way the context menu does
// when asked from the keyboard.
void CutterMenus::ShowSave(SkinWindow& window)
{
    PopupMenu menu;
    if (!menu.Create())
        return;
    (void)menu.AddItem("...as Tarnell Knife Shape 2.0...", kSaveShape, false, false, nullptr);
    (void)menu.AddSeparator();
    (void)menu.AddItem("...as Encapsulated PostScript [.eps]...", kSaveEps, false, false, nullptr);
    (void)menu.AddItem("...as Adobe Illustrator [.ai]...", kSaveAi, false, false, nullptr);
    (void)menu.Track(&window, kSaveX, kSaveY, true);
}

void CutterMenus::ShowPresets(SkinWindow& window, int32_t x, int32_t y)
{
    PopupMenu menu;
    if (!menu.Create())
        return;
    (void)menu.AddItem("Add to presets...", kAddToPresets, false, false, nullptr);
    (void)menu.AddSeparator();
    (void)menu.AddItem("Preset Manager...", kPresetManager, false, false, nullptr);
    (void)menu.Track(&window, x, y, true);
}

// The tick of Show Anchor Points needs both switches: with extras off and anchors on it stays
// unticked, since handles belong to the hidden overlay. Extras and Show Anchor Points share the
// letter H and differ in the flags before it.
void CutterMenus::ShowContext(SkinWindow& window, int32_t x, int32_t y, bool fromKey, bool extras, bool anchors)
{
    PopupMenu menu;
    if (!menu.Create())
        return;
    (void)menu.AddItemWithShortcut("Select All", kSelectAll, false, false, true, false, false, "A");
    (void)menu.AddItemWithShortcut("Deselect", kDeselect, false, false, true, false, false, "D");
    (void)menu.AddItemWithShortcut("Inverse Selection", kInverse, false, false, true, true, false, "I");
    (void)menu.AddSeparator();
    (void)menu.AddItem("Delete Selected", kDeleteSelected, false, false, nullptr);
    (void)menu.AddSeparator();
    (void)menu.AddItemWithShortcut("Extras", kExtras, extras, false, true, false, false, "H");
    (void)menu.AddItemWithShortcut("Show Anchor Points", kShowAnchors, extras && anchors, false, false, true, false,
                                   "H");
    (void)menu.Track(&window, x, y, fromKey);
}
