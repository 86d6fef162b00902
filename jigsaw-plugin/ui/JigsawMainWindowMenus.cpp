// JigsawMainWindow: the menus of the menu buttons and the preview's context
// menu, built afresh each time with their enable and tick rules.
#include <string>

#include "framework/windows/PopupMenu.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"
#include "jigsaw-plugin/ui/MainCommand.h"

namespace {

constexpr int32_t kMainMenuX = 441;
constexpr int32_t kSelectMenuX = 499;
constexpr int32_t kAdjustMenuX = 569;
constexpr int32_t kButtonMenuY = 37;
constexpr int32_t kViewMenuX = 82;
constexpr int32_t kViewMenuY = 68;

// Menus are built best-effort: an item that cannot be added (out of memory)
// is left out, and the chosen command arrives as a command message, so
// Track's own result is not needed.
// Shortcut labels: C = Ctrl, S = Shift, A = Alt.
void Item(PopupMenu& menu, const char* text, uint16_t value, bool disabled = false, bool ticked = false,
          const char* mods = nullptr, const char* key = nullptr)
{
    if (key == nullptr) {
        (void)menu.AddItem(text, value, ticked, disabled, nullptr);
        return;
    }
    const std::string m = mods != nullptr ? mods : "";
    (void)menu.AddItemWithShortcut(text, value, ticked, disabled, m.find('C') != std::string::npos,
                                   m.find('S') != std::string::npos, m.find('A') != std::string::npos, key);
}

}  // namespace

uint8_t JigsawMainWindow::MenuSelectionState() const
{
    return m_layoutMode ? KnifeSelectionState() : PieceSelectionState();
}

void JigsawMainWindow::AddEnableItems(PopupMenu& menu, uint8_t flags)
{
    const bool rgb = IsRgbDocument();
    Item(menu, "Enable Bevel", kMenuEnableBevel, false, flags & EffectMask(kEffectBevel));
    Item(menu, "Enable Hue/Saturation", kMenuEnableHsl, !rgb, flags & EffectMask(kEffectHsl));
    Item(menu, "Enable Brightness/Contrast", kMenuEnableBrightnessContrast, false,
         flags & EffectMask(kEffectBrightnessContrast));
    Item(menu, "Enable Gaussian Blur", kMenuEnableBlur, false, flags & EffectMask(kEffectBlur));
    Item(menu, "Enable Motion Blur", kMenuEnableMotionBlur, false, flags & EffectMask(kEffectMotionBlur));
    Item(menu, "Enable Opacity", kMenuEnableOpacity, false, flags & EffectMask(kEffectOpacity));
    Item(menu, "Enable Color Overlay", kMenuEnableColorOverlay, false, flags & EffectMask(kEffectColorOverlay));
}

void JigsawMainWindow::ShowMainMenu()
{
    PopupMenu menu;
    if (!menu.Create())
        return;
    const bool layout = m_layoutMode != 0;
    Item(menu, "Undo", kMenuUndo, layout ? m_layoutUndo.IsEmpty() : m_pieceUndo.IsEmpty(), false, "C", "Z");
    (void)menu.AddSeparator();
    Item(menu, "Save...", kMenuSave, false, false, "C", "S");
    Item(menu, "Load...", kMenuLoad, false, false, "C", "L");
    (void)menu.AddSeparator();
    if (layout) {
        const HostImageInfo* info = ImageInfo();
        const bool off = (m_layout.vLineCount == 0 && m_layout.hLineCount == 0) || info == nullptr ||
                         !(info->horizontalResolution > 0.0) || m_adjustMode;
        Item(menu, "Save Selected Knives As EPS...", kMenuSaveEps, off);
        Item(menu, "Save Selected Knives As AI...", kMenuSaveAi, off);
    } else {
        Item(menu, "Save Selected Pieces As PSD...", kMenuSavePsd, !(IsRgbDocument() && PieceSelectionState() != 0),
             false, "CS", "S");
    }
    (void)menu.AddSeparator();
    Item(menu, "Relayout...", kMenuRelayout, layout);
    (void)menu.AddSeparator();
    Item(menu, layout ? "Apply [Draw Splitter]" : "Apply", layout ? kMenuApplyLayout : kMenuApply);
    Item(menu, "Cancel", kMenuCancel);
    (void)menu.AddSeparator();
    Item(menu, "Preferences...", kMenuPreferences);
    (void)menu.Track(this, kMainMenuX, kButtonMenuY, true);
}

void JigsawMainWindow::ShowSelectMenu()
{
    PopupMenu menu;
    if (!menu.Create())
        return;
    const bool layout = m_layoutMode != 0;
    const bool adjust = m_adjustMode != 0;
    const uint8_t state = adjust ? 255 : MenuSelectionState();
    const bool canSelect = state == 0 || state == 2;
    const bool canDeselect = state == 1 || state == 2;
    Item(menu, "Select All", kMenuSelectAll, !canSelect, false, "C", "A");
    Item(menu, "Deselect", kMenuDeselect, !canDeselect, false, "C", "D");
    Item(menu, "Inverse Selection", kMenuInverse, adjust, false, "CS", "I");
    (void)menu.AddSeparator();
    Item(menu, "Select All Hidden", kMenuSelectHidden, adjust);
    Item(menu, "Select All Shown", kMenuSelectShown, adjust);
    (void)menu.AddSeparator();
    if (layout) {
        Item(menu, "Select All Vertical", kMenuSelectVertical, adjust);
        Item(menu, "Select All Horizontal", kMenuSelectHorizontal, adjust);
        (void)menu.AddSeparator();
    }
    Item(menu, "Add Random to Selection", kMenuAddRandom, !canSelect, false, "C", "[");
    Item(menu, "Deselect Random", kMenuDeselectRandom, !canDeselect, false, "C", "]");
    (void)menu.AddSeparator();
    if (!layout) {
        const bool noSplitter = m_layout.knifeThickness == 0;
        Item(menu, "Add Splitter to Selection", kMenuAddSplitter, noSplitter, false, "C", "P");
        Item(menu, "Deselect Splitter", kMenuDeselectSplitter, noSplitter, false, "CA", "P");
        (void)menu.AddSeparator();
    }
    Item(menu, "Load Selection...", kMenuLoadSelection, adjust);
    if (!layout) {
        (void)menu.AddSeparator();
        Item(menu, "Extras", kMenuExtras, false, m_extras != 0, "C", "H");
    }
    (void)menu.Track(this, kSelectMenuX, kButtonMenuY, true);
}

void JigsawMainWindow::ShowAdjustMenu()
{
    PopupMenu menu;
    if (!menu.Create())
        return;
    const bool layout = m_layoutMode != 0;
    Item(menu, "Show", kMenuShow);
    Item(menu, "Hide", kMenuHide);
    (void)menu.AddSeparator();
    Item(menu, "Reverse Shown-Hidden", kMenuReverseShown);
    (void)menu.AddSeparator();
    if (layout) {
        Item(menu, "Copy Knife's Shape", kMenuCopy, false, false, "C", "C");
        Item(menu, "Paste Knife's Shape", kMenuPaste, m_knifeClipboard.IsEmpty(), false, "C", "V");
        (void)menu.AddSeparator();
        Item(menu, "Flip H", kMenuFlipH, false, false, "C", "F");
        Item(menu, "Flip U", kMenuFlipU, false, false, "CS", "F");
        Item(menu, "Flip HU", kMenuFlipHU, false, false, "CAS", "F");
        (void)menu.AddSeparator();
        Item(menu, "Random Flip H", kMenuRandomFlipH, false, false, "C", "M");
        Item(menu, "Random Flip U", kMenuRandomFlipU, false, false, "CS", "M");
        Item(menu, "Random Flip HU", kMenuRandomFlipHU, false, false, "CAS", "M");
        (void)menu.AddSeparator();
        Item(menu, "Interleaved H", kMenuInterleavedH);
        Item(menu, "Interleaved U", kMenuInterleavedU);
        Item(menu, "Interleaved HU", kMenuInterleavedHU);
        (void)menu.AddSeparator();
        Item(menu, "Non-Interleaved H", kMenuNonInterleavedH);
        Item(menu, "Non-Interleaved U", kMenuNonInterleavedU);
        Item(menu, "Non-Interleaved HU", kMenuNonInterleavedHU);
        (void)menu.AddSeparator();
        Item(menu, "Knots Manual Adjustment", kMenuAdjust, false, m_adjustMode != 0, "C", "K");
    } else {
        Item(menu, "Copy Effects", kMenuCopy, false, false, "C", "C");
        Item(menu, "Paste Effects", kMenuPaste, m_effectsClipboard.IsEmpty(), false, "C", "V");
        (void)menu.AddSeparator();
        Item(menu, "Reset Effects", kMenuResetEffects);
        (void)menu.AddSeparator();
        Item(menu, "Bevel...", kMenuBevel, false, false, "C", "B");
        Item(menu, "Hue/Saturation...", kMenuHsl, !IsRgbDocument(), false, "C", "U");
        Item(menu, "Brightness/Contrast...", kMenuBrightnessContrast, false, false, "CS", "U");
        Item(menu, "Gaussian Blur...", kMenuBlur, false, false, "C", "R");
        Item(menu, "Motion Blur...", kMenuMotionBlur, false, false, "CS", "R");
        Item(menu, "Opacity...", kMenuOpacity, false, false, "C", "O");
        Item(menu, "Color Overlay...", kMenuColorOverlay, false, false, "C", "E");
        (void)menu.AddSeparator();
        const uint8_t flags = EffectFlags(-1);
        AddEnableItems(menu, flags);
        m_cachedEffectFlags = flags;
        m_contextPiece = -1;
    }
    (void)menu.Track(this, kAdjustMenuX, kButtonMenuY, true);
}

void JigsawMainWindow::ShowPreviewMenu(int32_t x, int32_t y)
{
    PopupMenu menu;
    if (!menu.Create())
        return;
    const bool atPoint = !(x == kNoPoint && y == kNoPoint);
    if (atPoint && !m_layoutMode) {
        const ImageViewPoint p = m_imageView.ViewToImage(x - m_previewRect.left, y - m_previewRect.top);
        m_contextPiece = PieceAtPoint(p.x, p.y);
        if (m_contextPiece >= 0) {
            const PieceRecord* piece = Engine()->GetPiece(uint32_t(m_contextPiece));
            if (piece->selected)
                Item(menu, "Deselect", kMenuPieceDeselect);
            else
                Item(menu, "Add to Selection", kMenuPieceAdd);
            (void)menu.AddSeparator();
            if (piece->shown)
                Item(menu, "Hide", kMenuPieceHide);
            else
                Item(menu, "Show", kMenuPieceShow);
            (void)menu.AddSeparator();
            Item(menu, "Copy Effects", kMenuPieceCopy);
            Item(menu, "Paste Effects", kMenuPiecePaste, m_effectsClipboard.IsEmpty());
            (void)menu.AddSeparator();
            AddEnableItems(menu, EffectFlags(m_contextPiece));
            (void)menu.Track(this, x, y, false);
            return;
        }
    }
    if (atPoint && m_layoutMode) {
        const int32_t px = x - m_previewRect.left;
        const int32_t py = y - m_previewRect.top;
        const bool knives = KnivesAtPoint(px, py, m_contextKnives);
        if (knives) {
            if (!m_adjustMode) {
                Item(menu, "Add to Selection", kMenuKnifeAdd);
                Item(menu, "Deselect", kMenuKnifeDeselect);
                (void)menu.AddSeparator();
            }
            Item(menu, "Flip H", kMenuKnifeFlipH);
            Item(menu, "Flip U", kMenuKnifeFlipU);
            Item(menu, "Flip HU", kMenuKnifeFlipHU);
            (void)menu.AddSeparator();
            Item(menu, "Show", kMenuKnifeShow);
            Item(menu, "Hide", kMenuKnifeHide);
            (void)menu.AddSeparator();
            Item(menu, "Copy Knife's Shape", kMenuKnifeCopy, m_contextKnives.GetCount() > 1);
            Item(menu, "Paste Knife's Shape", kMenuKnifePaste, m_knifeClipboard.IsEmpty());
        }
        m_contextKnot = -1;
        if (m_adjustMode)
            if (const KnotHandles::Handle* handle = m_knotHandles.At(px, py))
                m_contextKnot = handle->knot;
        if (m_contextKnot >= 0) {
            if (knives)
                (void)menu.AddSeparator();
            const GridNode& knot = m_layout.knots[size_t(m_contextKnot)];
            Item(menu, "Reset Knot Position", kMenuResetKnot, knot.dx == 0.0f && knot.dy == 0.0f);
        }
        if (knives || m_contextKnot >= 0) {
            (void)menu.Track(this, x, y, false);
            return;
        }
    }
    const bool adjust = m_adjustMode != 0;
    const uint8_t state = adjust ? 255 : MenuSelectionState();
    const bool canSelect = state == 0 || state == 2;
    const bool canDeselect = state == 1 || state == 2;
    Item(menu, "Actual Pixels", kMenuActualPixels, false, false, "CA", "0");
    Item(menu, "Fit on Preview", kMenuFit, false, false, "C", "0");
    Item(menu, "Zoom In", kMenuZoomIn, false, false, "C", "+");
    Item(menu, "Zoom Out", kMenuZoomOut, false, false, "C", "-");
    if (!m_effectWindowOpen) {
        (void)menu.AddSeparator();
        Item(menu, "Select All", kMenuSelectAll, !canSelect, false, "C", "A");
        Item(menu, "Deselect", kMenuDeselect, !canDeselect, false, "C", "D");
        Item(menu, "Inverse Selection", kMenuInverse, adjust, false, "CA", "I");
        (void)menu.AddSeparator();
        if (!m_layoutMode) {
            const bool noSplitter = m_layout.knifeThickness == 0;
            Item(menu, "Add Splitter to Selection", kMenuAddSplitter, noSplitter, false, "C", "P");
            Item(menu, "Deselect Splitter", kMenuDeselectSplitter, noSplitter, false, "CA", "P");
            (void)menu.AddSeparator();
        }
        Item(menu, "Add Random to Selection", kMenuAddRandom, !canSelect, false, "C", "[");
        Item(menu, "Deselect Random", kMenuDeselectRandom, !canDeselect, false, "C", "]");
    }
    if (!m_layoutMode) {
        (void)menu.AddSeparator();
        Item(menu, "Extras", kMenuExtras, false, m_extras != 0, "C", "H");
    }
    if (atPoint)
        (void)menu.Track(this, x, y, false);
    else
        (void)menu.Track(this, kViewMenuX, kViewMenuY, true);
}
