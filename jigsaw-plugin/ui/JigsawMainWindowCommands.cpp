// JigsawMainWindow: the commands of the accelerators, the menu items and the
// buttons, with when each is refused (an effect window is open: false) or
// ignored (true, nothing done).
#include "framework/controls/Slider.h"
#include "framework/host/HelpMenu.h"
#include "framework/host/HostImageInfo.h"
#include "framework/host/PluginApp.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"
#include "jigsaw-plugin/ui/MainCommand.h"

namespace {

constexpr int32_t kHelpMenuX = 650;
constexpr int32_t kHelpMenuY = 48;

struct EffectCommand {
    int32_t accelerator;
    uint16_t open;
    uint16_t enable;
    EffectType effect;
};

// One row ties together the ways to reach an effect. HandleAccelerator searches by the
// accelerator, HandleMenuCommand by the open and enable items, so a new effect needs a row here to
// be found by either.
const EffectCommand kEffectCommands[] = {
    {kAccelBevel, kMenuBevel, kMenuEnableBevel, kEffectBevel},
    {kAccelOpacity, kMenuOpacity, kMenuEnableOpacity, kEffectOpacity},
    {kAccelBlur, kMenuBlur, kMenuEnableBlur, kEffectBlur},
    {kAccelHsl, kMenuHsl, kMenuEnableHsl, kEffectHsl},
    {kAccelColorOverlay, kMenuColorOverlay, kMenuEnableColorOverlay, kEffectColorOverlay},
    {kAccelMotionBlur, kMenuMotionBlur, kMenuEnableMotionBlur, kEffectMotionBlur},
    {kAccelBrightnessContrast, kMenuBrightnessContrast, kMenuEnableBrightnessContrast, kEffectBrightnessContrast},
};

}  // namespace

bool JigsawMainWindow::HandleAccelerator(int32_t id)
{
    const bool layout = m_layoutMode != 0;
    switch (id) {
    case kAccelExtras:
    case kAccelExtrasAlt:
        // In Layout mode the key is swallowed without changing anything.
        if (!layout)
            SetExtras(!m_extras, true);
        return true;
    case kAccelSelectAll:
    case kAccelInverse:
    case kAccelDeselect:
        if (m_effectWindowOpen)
            return false;
        // The order matters: an open effect window refuses the key with false, while Adjust mode
        // merely ignores it with true.
        if (m_adjustMode)
            return true;
        return HandleMenuCommand(id == kAccelSelectAll ? kMenuSelectAll
                                 : id == kAccelInverse ? kMenuInverse
                                                       : kMenuDeselect);
    case kAccelUndo:
    case kAccelUndoAlt:
        if (m_effectWindowOpen)
            return false;
        return HandleMenuCommand(kMenuUndo);
    case kAccelActualPixels: SetZoomSlider(4, true); return true;
    case kAccelFit: SetZoomSlider(FittingZoom(), true); return true;
    case kAccelZoomIn:
    case kAccelZoomInAlt:
        // The step starts from the slider's value, or from the stored zoom when there is no
        // slider. No range is checked here, so the value passed on can lie one step beyond an end.
        SetZoomSlider((m_controls.zoom ? m_controls.zoom->GetValue() : m_scale.zoom) + 1, true);
        return true;
    case kAccelZoomOut:
    case kAccelZoomOutAlt:
        SetZoomSlider((m_controls.zoom ? m_controls.zoom->GetValue() : m_scale.zoom) - 1, true);
        return true;
    case kAccelSave: return HandleMenuCommand(kMenuSave);
    case kAccelLoad: return HandleMenuCommand(kMenuLoad);
    case kAccelSavePsd: return HandleMenuCommand(kMenuSavePsd);
    case kAccelAdjust:
        if (layout)
            SetAdjustMode(!m_adjustMode);
        return true;
    case kAccelViewMenu: ShowPreviewMenu(kNoPoint, kNoPoint); return true;
    case kAccelCopy:
    case kAccelPaste:
        if (m_effectWindowOpen)
            return false;
        return HandleMenuCommand(id == kAccelCopy ? kMenuCopy : kMenuPaste);
    default: break;
    }
    // The key's offset in its range is added to the first flip item, so the third key gives
    // kMenuFlipH + 2. Both ranges must therefore stay contiguous and in the same order.
    if (id >= kAccelFlipFirst && id <= kAccelFlipLast)
        return layout ? HandleMenuCommand(uint16_t(kMenuFlipH + (id - kAccelFlipFirst))) : true;
    // Same mapping by offset, but with no mode test: HandleSelectionCommand chooses between knives
    // and pieces and refuses while an effect window is open.
    if (id >= kAccelRandomFirst && id <= kAccelRandomLast)
        return HandleMenuCommand(uint16_t(kMenuAddRandom + (id - kAccelRandomFirst)));
    for (const EffectCommand& command : kEffectCommands)
        if (command.accelerator == id) {
            if (m_effectWindowOpen)
                return false;
            // In Layout mode there are no pieces to give effects to, so the key is ignored.
            if (!layout)
                OpenEffectWindow(command.effect);
            return true;
        }
    return true;
}

bool JigsawMainWindow::HandleLayoutFlip(uint16_t value)
{
    // In Adjust mode the flips are not limited to the selected knives.
    const bool selectedOnly = !m_adjustMode;
    // The items are numbered in groups of three: the group picks the operation, and the place in
    // it picks H, U or both. Offset 5 gives group 1, place 2, so h and u are both true and
    // RandomFlipKnives runs. Reordering the items would break this.
    const uint16_t group = uint16_t((value - kMenuFlipH) / 3);
    const uint16_t which = uint16_t((value - kMenuFlipH) % 3);
    const bool h = which != 1;
    const bool u = which != 0;
    // The change is made inside the bracket so that it belongs to an undo step. The lambda
    // captures locals by reference and so has to run before this method returns.
    WithLayoutUndo(kUndoFlags, [&] {
        switch (group) {
        case 0: FlipKnives(h, u, selectedOnly, true); break;
        case 1: RandomFlipKnives(h, u, selectedOnly, true); break;
        case 2: InterleaveFlips(h, u, selectedOnly, true); break;
        default: ClearFlips(h, u, selectedOnly, true); break;
        }
    });
    return true;
}

// Selection items of both modes: the layout bracket in Layout mode, the
// piece bracket in Puzzle mode.
bool JigsawMainWindow::HandleSelectionCommand(uint16_t value)
{
    if (m_effectWindowOpen)
        return false;
    if (m_layoutMode) {
        WithLayoutUndo(kUndoFlags, [&] {
            switch (value) {
            case kMenuSelectAll:
            // Paired items share a case and the comparison gives the direction: Select All passes
            // true, Deselect passes false.
            case kMenuDeselect: SelectKnives(value == kMenuSelectAll, true, true, true); break;
            case kMenuInverse: InverseKnifeSelection(true); break;
            case kMenuSelectHidden:
            case kMenuSelectShown: SelectKnivesByVisibility(value == kMenuSelectHidden, true); break;
            case kMenuAddRandom:
            case kMenuDeselectRandom: RandomKnifeSelection(value == kMenuAddRandom, true); break;
            case kMenuReverseShown: ReverseShownKnives(true); break;
            case kMenuLoadSelection: SelectKnivesByChannel(); break;
            default: break;
            }
        });
        return true;
    }
    // The same items as above, applied to pieces. An item added to one switch needs its
    // counterpart in the other, or it does nothing in that mode.
    WithPieceUndo([&] {
        switch (value) {
        case kMenuSelectAll: SelectAllPieces(true); break;
        case kMenuDeselect: DeselectAllPieces(true); break;
        case kMenuInverse: InversePieceSelection(true); break;
        case kMenuSelectHidden:
        case kMenuSelectShown: SelectPiecesByVisibility(value == kMenuSelectHidden, true); break;
        case kMenuAddRandom:
        case kMenuDeselectRandom: RandomPieceSelection(value == kMenuAddRandom, true); break;
        case kMenuLoadSelection: SelectPiecesByChannel(true); break;
        case kMenuReverseShown: ReverseShownPieces(true); break;
        default: break;
        }
    });
    return true;
}

// Items of the knife context menu (the knives under its point).
bool JigsawMainWindow::HandleKnifeMenuCommand(uint16_t value)
{
    switch (value) {
    case kMenuKnifeShow:
    case kMenuKnifeHide:
        WithLayoutUndo(kUndoFlags, [&] { ShowKnives(m_contextKnives, value == kMenuKnifeShow, true); });
        return true;
    case kMenuResetKnot:
        // The stored index may be negative when no knot was meant, and is checked against the
        // present number of knots before it is used.
        if (m_contextKnot >= 0 && size_t(m_contextKnot) < m_layout.knots.size())
            WithLayoutUndo(kUndoKnots, [&] {
                // Zero offsets put the knot back where its lines cross. This changes knots, not
                // flags, hence the different undo kind.
                m_layout.knots[size_t(m_contextKnot)].dx = 0.0f;
                m_layout.knots[size_t(m_contextKnot)].dy = 0.0f;
                RedrawLayout();
            });
        return true;
    case kMenuKnifeCopy:
        // Only the first listed knife is copied, even if several lie under the point.
        if (m_contextKnives.GetCount() > 0) {
            // One number holds both directions: ids from kHorizontalKnifeBase up are horizontal.
            // Base + 3 becomes horizontal knife 3, while a plain 3 is vertical knife 3.
            const uint32_t id = m_contextKnives.GetAt(0);
            if (id >= kHorizontalKnifeBase)
                CopyKnifeShape(int32_t(id - kHorizontalKnifeBase), false);
            else
                CopyKnifeShape(int32_t(id), true);
        }
        return true;
    case kMenuKnifePaste:
        // The clipboard is tested first, so an empty one creates no undo step; if the step cannot
        // be committed, nothing is pasted.
        if (!m_knifeClipboard.IsEmpty() && CommitLayoutUndo(kUndoWhole, kTagPasteShape))
            PasteKnifeShapes(&m_contextKnives);
        return true;
    default: break;
    }
    // Add, deselect and the flips: the click selection with the listed
    // knives and Ctrl (add or remove), Ctrl + Shift (flip H), Ctrl + Shift +
    // Alt (flip U).
    WithLayoutUndo(kUndoFlags, [&] {
        switch (value) {
        case kMenuKnifeAdd:
        case kMenuKnifeDeselect:
            SelectKnivesById(true, false, false, m_contextKnives, true, value == kMenuKnifeAdd, true);
            break;
        case kMenuKnifeFlipH: SelectKnivesById(true, true, false, m_contextKnives, true, false, true); break;
        case kMenuKnifeFlipU: SelectKnivesById(true, true, true, m_contextKnives, true, false, true); break;
        default:
            // What remains is the flip in both directions, made as an H flip followed by a U flip.
            // Both are in one bracket, and the last argument is true only for the second call.
            SelectKnivesById(true, true, false, m_contextKnives, true, false, false);
            SelectKnivesById(true, true, true, m_contextKnives, true, false, true);
            break;
        }
    });
    return true;
}

// Items of the piece context menu. They act on the piece under the menu's
// point and are refused while an effect window is open: the window's own
// pieces must not change under it, and a paste would delete the open window.
bool JigsawMainWindow::HandlePieceMenuCommand(uint16_t value)
{
    if (m_effectWindowOpen)
        return false;
    // With no piece under the menu's point the item is ignored. The test also has to precede the
    // cast below, which would turn -1 into a huge index.
    if (m_contextPiece < 0)
        return true;
    const uint32_t piece = uint32_t(m_contextPiece);
    // Copying changes no piece, so it stays outside the undo bracket.
    if (value == kMenuPieceCopy) {
        CopyEffects(m_contextPiece);
        return true;
    }
    WithPieceUndo([&] {
        switch (value) {
        case kMenuPieceAdd:
        // The two flags are opposites here: Add passes true and false, Deselect false and true.
        case kMenuPieceDeselect: SelectPiece(piece, value == kMenuPieceAdd, value == kMenuPieceDeselect, true); break;
        case kMenuPieceShow:
        case kMenuPieceHide: SetPieceShown(piece, value == kMenuPieceShow, true); break;
        case kMenuPiecePaste: PasteEffects(m_contextPiece); break;
        default: break;
        }
    });
    return true;
}

bool JigsawMainWindow::HandleMenuCommand(uint16_t value)
{
    const bool layout = m_layoutMode != 0;
    // The strip, line and point stored for the ruler menu; the line items below act on these, not
    // on the present mouse position.
    const RulerMarkers::MenuTarget& ruler = m_rulerMarkers.menu;
    switch (value) {
    case kMenuAbout: ShowAbout(); return true;
    case kMenuHelp:
        (void)PluginApp::ShowGlobalHelp();  // it tells the user itself when there is no help
        return true;
    case kMenuSelectAll:
    case kMenuDeselect:
    case kMenuInverse:
    case kMenuSelectHidden:
    case kMenuSelectShown:
    case kMenuAddRandom:
    case kMenuDeselectRandom:
    case kMenuReverseShown: return HandleSelectionCommand(value);
    case kMenuLoadSelection: return HandleSelectionCommand(value);
    case kMenuSelectVertical:
    case kMenuSelectHorizontal:
        if (m_effectWindowOpen)
            return false;
        if (layout)
            WithLayoutUndo(kUndoFlags, [&] {
                const bool vertical = value == kMenuSelectVertical;
                // The other direction is cleared first, then the named one selected. For the
                // vertical item the direction flags are false, true in the first call and true,
                // false in the second.
                SelectKnives(false, false, !vertical, vertical);
                SelectKnives(true, true, vertical, !vertical);
            });
        return true;
    case kMenuAddSplitter:
    case kMenuDeselectSplitter:
        if (m_effectWindowOpen)
            return false;
        if (!layout)
            WithPieceUndo([&] { SelectSplitterPiece(value == kMenuAddSplitter, true); });
        return true;
    // Some items are forwarded to HandleAccelerator, while other accelerators are forwarded to
    // this method. A command may go in one direction only; forwarding it both ways would make the
    // two call each other without end.
    case kMenuExtras: return HandleAccelerator(kAccelExtras);
    case kMenuActualPixels: return HandleAccelerator(kAccelActualPixels);
    case kMenuFit: return HandleAccelerator(kAccelFit);
    case kMenuZoomIn: return HandleAccelerator(kAccelZoomIn);
    case kMenuZoomOut: return HandleAccelerator(kAccelZoomOut);
    case kMenuArrange: ArrangeLines(ruler.left != 0, true); return true;
    case kMenuCenter: CenterLine(ruler.left != 0, ruler.line, true); return true;
    // Insert and delete take the inverse of the strip flag, whereas arrange, centre and select
    // take it as it is. Mixing them up would act on lines of the other direction.
    case kMenuInsert: InsertLineWithUndo(!ruler.left, int16_t(ruler.x), int16_t(ruler.y)); return true;
    case kMenuDelete: DeleteLineWithUndo(!ruler.left, ruler.line); return true;
    case kMenuSelectLine:
    case kMenuDeselectLine:
        WithLayoutUndo(kUndoFlags, [&] { SelectLine(ruler.line, ruler.left != 0, value == kMenuSelectLine, true); });
        return true;
    case kMenuUndo:
        if (layout)
            LayoutUndo();
        else
            PieceUndo();
        return true;
    case kMenuPreferences:
        if (m_effectWindowOpen)
            return false;
        EditPreferences();
        return true;
    case kMenuSaveEps:
    case kMenuSaveAi:
        // Saving needs plain Layout mode; in Adjust mode, in Puzzle mode or with an effect window
        // open the item is ignored, not refused.
        if (layout && !m_adjustMode && !m_effectWindowOpen)
            SaveLayoutPostScript(value == kMenuSaveAi);
        return true;
    case kMenuSave:
    case kMenuLoad:
        if (m_effectWindowOpen)
            return false;
        if (value == kMenuSave)
            SaveDocument();
        else
            LoadDocument();
        return true;
    case kMenuSavePsd:
        if (!layout && !m_effectWindowOpen)
            SavePiecesPsdDialog();
        return true;
    // Going through the button's id keeps the refusal rule and the setting of m_applied in one
    // place. HandleButton ignores a negative id.
    case kMenuCancel: return HandleButton(m_controls.cancel.Id());
    case kMenuApplyLayout:
    case kMenuApply: return HandleButton(m_controls.apply.Id());
    case kMenuRelayout:
        if (!layout)
            Relayout();
        return true;
    case kMenuShow:
    case kMenuHide:
        if (m_effectWindowOpen)
            return false;
        return HandleButton(value == kMenuShow ? m_controls.show.Id() : m_controls.hide.Id());
    case kMenuCopy:
    case kMenuPaste:
        if (m_effectWindowOpen)
            return false;
        // In Layout mode a paste with an empty clipboard matches none of the branches and does
        // nothing. The -1 and the null pointer name no particular target, unlike the context
        // menus, which pass the knives or piece under their point.
        if (layout && value == kMenuCopy)
            CopyKnifeShape(-1, true);
        else if (layout && !m_knifeClipboard.IsEmpty() && CommitLayoutUndo(kUndoWhole, kTagPasteShape))
            PasteKnifeShapes(nullptr);
        else if (!layout && value == kMenuCopy)
            CopyEffects(-1);
        else if (!layout)
            WithPieceUndo([this] { PasteEffects(-1); });
        return true;
    case kMenuResetEffects:
        if (m_effectWindowOpen)
            return false;
        if (!layout)
            WithPieceUndo([this] { ResetEffects(); });
        return true;
    case kMenuAdjust: return HandleAccelerator(kAccelAdjust);
    default: break;
    }
    // From here on items are recognised by range, so their values must stay contiguous and the
    // ranges must not overlap.
    if (value >= kMenuFlipH && value <= kMenuNonInterleavedHU)
        return layout ? HandleLayoutFlip(value) : true;
    for (const EffectCommand& command : kEffectCommands) {
        // Opening goes through the accelerator so that its mode and effect window tests apply;
        // enabling has no accelerator and is done right here.
        if (command.open == value)
            return HandleAccelerator(command.accelerator);
        if (command.enable == value) {
            if (m_effectWindowOpen)
                return false;
            WithPieceUndo([&] { EnableEffect(command.effect); });
            return true;
        }
    }
    if (value >= kMenuKnifeAdd && value <= kMenuKnifePaste)
        return HandleKnifeMenuCommand(value);
    if (value >= kMenuPieceAdd && value <= kMenuPiecePaste)
        return HandlePieceMenuCommand(value);
    // Units count from 1 and the items from kMenuPixels, hence the + 1: the first item gives unit
    // 1, the next unit 2.
    if (value >= kMenuPixels && value <= kMenuPercent)
        SetRulerUnitByMenu(uint8_t(value - kMenuPixels + 1));
    return true;
}

void JigsawMainWindow::SetRulerUnitByMenu(uint8_t unit)
{
    const HostImageInfo* info = ImageInfo();
    const bool physical = unit >= kRulerInches && unit <= kRulerMillimeters;
    // Inches, centimetres and millimetres need a real resolution, so without one the old unit
    // stays. The negated comparison also turns away a NaN, which "<= 0.0" would let through.
    // Pixels and percent need no resolution.
    if (physical && (info == nullptr || !(info->horizontalResolution > 0.0)))
        return;
    // The window and the image view each hold the unit. Both are changed before the info line and
    // the view are refreshed, so that neither is drawn with the old one.
    m_rulerUnit = unit;
    m_imageView.SetRulerUnit(unit);
    UpdateInfoLine(kNoPoint, kNoPoint, true);
    m_imageView.RefreshView(true, false);
}

// Menus are built best-effort: an item that cannot be added (out of memory)
// is left out, and the chosen command arrives as a command message, so
// Track's own result is not needed.
bool JigsawMainWindow::HandleButton(int32_t id)
{
    if (id < 0)
        return true;
    const MainControls& c = m_controls;
    // Cancel and the close control leave m_applied as it is, so they do not ask for the layout to
    // be applied.
    if (c.cancel.Is(id) || c.close.Is(id)) {
        if (m_effectWindowOpen)
            return false;
        EndDialog();
    } else if (c.apply.Is(id)) {
        if (m_effectWindowOpen)
            return false;
        // This has to be set before EndDialog, which applies the layout only when it finds the
        // flag set.
        m_applied = 1;
        EndDialog();
    } else if (c.help.Is(id)) {
        HelpMenu::Show(*this, kHelpMenuX, kHelpMenuY);
    } else if (c.ruler.Is(id)) {
        ShowPreviewMenu(kNoPoint, kNoPoint);
    } else if (c.relayout.Is(id)) {
        Relayout();
    } else if (c.show.Is(id) || c.hide.Is(id)) {
        // One pair of buttons serves both modes, acting on knives in Layout mode and on pieces
        // otherwise, each with its own undo bracket.
        const bool show = c.show.Is(id);
        if (m_layoutMode)
            WithLayoutUndo(kUndoFlags, [&] { SetKnivesShown(show, true); });
        else
            WithPieceUndo([&] { SetPiecesShown(show, true); });
    } else if (c.mainMenu.Is(id)) {
        ShowMainMenu();
    } else if (c.selectMenu.Is(id)) {
        ShowSelectMenu();
    } else if (c.adjustMenu.Is(id)) {
        ShowAdjustMenu();
    }
    return true;
}
