/*
 * Turns keys, button presses, menu choices and reports from the zoom slider and the image view
 * into calls on the objects that handle the knives, pieces, history and view. OnAccelerator,
 * OnMenuCommand and OnButton pass values to one another, so that a key, its menu item and its
 * button end in the same branch. Changes to knives go through the layout history and changes to
 * pieces through the piece undo. Context menus work in two steps: a Show method records what lies
 * under the point, and the command that comes later reads that record, so the record has to be set
 * first.
 */
#include "jigsaw-plugin/ui/MainCommands.h"

#include <algorithm>

#include "framework/controls/Slider.h"
#include "framework/host/HelpMenu.h"
#include "framework/host/HostImageInfo.h"
#include "framework/host/PluginApp.h"
#include "framework/windows/AboutWindow.h"
#include "jigsaw-plugin/engine/KnifeLayout.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/EditMode.h"
#include "jigsaw-plugin/ui/KnifeCommands.h"
#include "jigsaw-plugin/ui/KnifeGrid.h"
#include "jigsaw-plugin/ui/LayoutHistory.h"
#include "jigsaw-plugin/ui/LineCommands.h"
#include "jigsaw-plugin/ui/MainCommand.h"
#include "jigsaw-plugin/ui/MainControls.h"
#include "jigsaw-plugin/ui/MainFrame.h"
#include "jigsaw-plugin/ui/MainModes.h"
#include "jigsaw-plugin/ui/MainStatus.h"
#include "jigsaw-plugin/ui/MainStatusLine.h"
#include "jigsaw-plugin/ui/MainView.h"
#include "jigsaw-plugin/ui/PieceDisplay.h"
#include "jigsaw-plugin/ui/PiecePicker.h"

namespace {

using enum LayoutUndoStep::Kind;
using enum LayoutUndoStep::Tag;

// OnButton opens the Help menu at this fixed point; it is not worked out from the button's own
// place.
constexpr int32_t kHelpMenuX = 650;
constexpr int32_t kHelpMenuY = 48;

// One effect's ids: the key and the menu item that open its window, and the item that enables it.
// OnMenuCommand turns the open item into the key's id, so both ways of opening pass the same tests
// in OnAccelerator.
struct EffectCommand {
    int32_t accelerator;
    uint16_t open;
    uint16_t enable;
    EffectType effect;
};

// Both dispatchers search this table by equality, so the order of the rows is free. An id may
// stand in one row only, as the first match wins. A new row is enough to route an effect's key and
// both its menu items.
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

// Keeps references to nearly everything passed in, so those objects must outlive this one. The
// status line is not held here: it goes straight on to the file dialogs.
MainCommands::MainCommands(SkinWindow& window, MainFrame& frame, MainStatusLine& statusLine, MainControls& controls,
                           MainView& view, const EditMode& mode, const KnifeLayout& layout, KnifeGrid& grid,
                           LayoutHistory& history, LineCommands& lines, KnifeCommands& knives, PieceDisplay& pieces,
                           PiecePicker& picker, MainModes& modes, MainStatus& status)
    : m_window(window), m_frame(frame), m_controls(controls), m_view(view), m_mode(mode), m_layout(layout),
      m_grid(grid), m_history(history), m_lines(lines), m_knives(knives), m_pieces(pieces), m_picker(picker),
      m_modes(modes), m_status(status), m_menus(window), m_files(window, statusLine)
{}

// Single ids are matched first, then the flip and random ranges, then the effect table. Of a key
// and its menu item, one does the work and the other forwards to it: undo, save and copy run in
// OnMenuCommand, zoom, extras and adjust run here. Forwarding the same pair in both directions
// would recurse without end.
bool MainCommands::OnAccelerator(int32_t id)
{
    const bool layout = m_mode.layout;
    switch (id) {
    case kAccelExtras:
    case kAccelExtrasAlt:
        if (!layout)
            m_pieces.ToggleExtras();
        return true;
    case kAccelSelectAll:
    case kAccelInverse:
    case kAccelDeselect:
        if (m_mode.effectOpen)
            return false;
        // Adjust mode swallows these keys: true tells the caller that the key is dealt with,
        // though the selection stays as it was.
        if (m_mode.adjust)
            return true;
        return OnMenuCommand(id == kAccelSelectAll ? kMenuSelectAll
                             : id == kAccelInverse ? kMenuInverse
                                                   : kMenuDeselect);
    case kAccelUndo:
    case kAccelUndoAlt:
        if (m_mode.effectOpen)
            return false;
        return OnMenuCommand(kMenuUndo);
    case kAccelActualPixels: m_controls.ZoomTo(ViewScale::kActualPixels); return true;
    // The fitting level is worked out at each press, so it follows the present sizes of the
    // picture and the preview.
    case kAccelFit: m_controls.ZoomTo(FittingZoom()); return true;
    case kAccelZoomIn:
    case kAccelZoomInAlt: m_controls.ZoomBy(1); return true;
    case kAccelZoomOut:
    case kAccelZoomOutAlt: m_controls.ZoomBy(-1); return true;
    case kAccelSave: return OnMenuCommand(kMenuSave);
    case kAccelLoad: return OnMenuCommand(kMenuLoad);
    case kAccelSavePsd: return OnMenuCommand(kMenuSavePsd);
    case kAccelAdjust:
        // Adjust is a switch inside Layout mode: the key turns it on and off there and does
        // nothing in Puzzle mode.
        if (layout)
            m_modes.SetAdjustMode(!m_mode.adjust);
        return true;
    case kAccelViewMenu: ShowViewMenu(); return true;
    case kAccelCopy:
    case kAccelPaste:
        if (m_mode.effectOpen)
            return false;
        return OnMenuCommand(id == kAccelCopy ? kMenuCopy : kMenuPaste);
    default: break;
    }
    // A flip key becomes the menu value at the same offset, so the keys must stay in the order of
    // the items from kMenuFlipH on. The key at offset 4 gives kMenuFlipH + 4, which
    // HandleLayoutFlip reads as a random flip with the second flag alone.
    if (id >= kAccelFlipFirst && id <= kAccelFlipLast)
        return layout ? OnMenuCommand(uint16_t(kMenuFlipH + (id - kAccelFlipFirst))) : true;
    // These keys are mapped by offset too, from kMenuAddRandom. The edit mode is not tested here,
    // since HandleSelectionCommand picks the knives or the pieces itself.
    if (id >= kAccelRandomFirst && id <= kAccelRandomLast)
        return OnMenuCommand(uint16_t(kMenuAddRandom + (id - kAccelRandomFirst)));
    for (const EffectCommand& command : kEffectCommands)
        if (command.accelerator == id) {
            // The open window is tested before the mode, so a second effect key is refused rather
            // than ignored.
            if (m_mode.effectOpen)
                return false;
            if (!layout)
                m_pieces.OpenEffectWindow(command.effect);
            return true;
        }
    return true;
}

bool MainCommands::HandleLayoutFlip(uint16_t value)
{
    using Change = KnifeCommands::FlipChange;
    static constexpr Change kGroups[] = {Change::kToggle, Change::kRandom, Change::kInterleave, Change::kClear};
    // The flip items come in groups of three: the quotient picks the kind of change and the
    // remainder the flags. An offset of 5 gives group 1, random, and remainder 2, both flags.
    // Remainder 0 sets the first flag alone and remainder 1 the second alone. A new item must keep
    // this pattern of three.
    const uint16_t group = uint16_t((value - kMenuFlipH) / 3);
    const uint16_t which = uint16_t((value - kMenuFlipH) % 3);
    const KnifeSelection::Flips flips{which != 1, which != 0};
    // The limit of 3 keeps the index inside the four entries of kGroups, so an offset of 9 or more
    // lands on kClear.
    m_history.WithUndo(kUndoFlags, [&] { m_knives.Flip(kGroups[std::min<uint16_t>(group, 3)], flips); });
    return true;
}

// Selection items of both modes: the layout bracket in Layout mode, the
// piece bracket in Puzzle mode.
bool MainCommands::HandleSelectionCommand(uint16_t value)
{
    // Tested once for both modes, before an undo bracket is opened, so a refused command leaves no
    // step in either history.
    if (m_mode.effectOpen)
        return false;
    if (m_mode.layout) {
        m_history.WithUndo(kUndoFlags, [&] {
            switch (value) {
            case kMenuSelectAll:
            case kMenuDeselect: m_knives.SelectAll(value == kMenuSelectAll); break;
            case kMenuInverse: m_knives.Inverse(); break;
            case kMenuSelectHidden:
            case kMenuSelectShown: m_knives.SelectByVisibility(value == kMenuSelectHidden); break;
            case kMenuAddRandom:
            case kMenuDeselectRandom: m_knives.SelectRandom(value == kMenuAddRandom); break;
            case kMenuReverseShown: m_knives.ReverseShown(); break;
            case kMenuLoadSelection: m_knives.SelectByChannelList(); break;
            default: break;
            }
        });
        return true;
    }
    // The same values as above, now for the pieces. An item added to one switch needs its partner
    // in the other, or it falls to the default and does nothing in that mode.
    m_pieces.WithPieceUndo([&] {
        switch (value) {
        case kMenuSelectAll: m_picker.SelectAll(); break;
        case kMenuDeselect: m_picker.DeselectAll(); break;
        case kMenuInverse: m_picker.Inverse(); break;
        case kMenuSelectHidden:
        case kMenuSelectShown: m_picker.SelectByVisibility(value == kMenuSelectHidden); break;
        case kMenuAddRandom:
        case kMenuDeselectRandom: m_picker.SelectRandom(value == kMenuAddRandom); break;
        case kMenuLoadSelection: m_picker.SelectByChannelList(); break;
        case kMenuReverseShown: m_pieces.ReverseShownPieces(); break;
        default: break;
        }
    });
    return true;
}

// Items of the knife context menu (the knives under its point).
bool MainCommands::HandleKnifeMenuCommand(uint16_t value)
{
    using Click = KnifeSelection::Click;
    switch (value) {
    case kMenuKnifeShow:
    case kMenuKnifeHide:
        m_history.WithUndo(kUndoFlags, [&] { m_knives.Show(m_contextKnives, value == kMenuKnifeShow); });
        return true;
    case kMenuResetKnot:
        // The knot was recorded when the menu was shown, and the command arrives later, so its
        // index is checked against the present number of knots. -1 means that no knot was under
        // the point.
        if (m_contextKnot >= 0 && size_t(m_contextKnot) < m_layout.knots.size())
            m_history.WithUndo(kUndoKnots, [&] { m_grid.ResetKnot(uint32_t(m_contextKnot)); });
        return true;
    case kMenuKnifeCopy:
        if (m_contextKnives.GetCount() > 0) {
            // Of several knives under the point, the first in the list is copied. Vertical and
            // horizontal knives share one range of ids: from kHorizontalKnifeBase on they are
            // horizontal, and the base is taken off to get the number within that direction.
            const uint32_t id = m_contextKnives.GetAt(0);
            if (id >= KnifeSelection::kHorizontalKnifeBase)
                m_knives.CopyShape(int32_t(id - KnifeSelection::kHorizontalKnifeBase), false);
            else
                m_knives.CopyShape(int32_t(id), true);
        }
        return true;
    case kMenuKnifePaste:
        // The order matters: an empty clipboard ends the test before Commit is called, so no undo
        // step is asked for a paste that has nothing to do. If Commit returns false, nothing is
        // pasted.
        if (!m_knives.GetClipboard().IsEmpty() && m_history.Commit(kUndoWhole, kTagPasteShape))
            m_knives.PasteShapes(&m_contextKnives);
        return true;
    default: break;
    }
    // Add, deselect and the flips: the click selection with the listed
    // knives and Ctrl (add or remove), Ctrl + Shift (flip H), Ctrl + Shift +
    // Alt (flip U).
    m_history.WithUndo(kUndoFlags, [&] {
        switch (value) {
        case kMenuKnifeAdd:
        case kMenuKnifeDeselect:
            m_knives.MenuClick(value == kMenuKnifeAdd ? Click::kAdd : Click::kRemove, m_contextKnives);
            break;
        case kMenuKnifeFlipH: m_knives.MenuClick(Click::kFlipH, m_contextKnives); break;
        case kMenuKnifeFlipU: m_knives.MenuClick(Click::kFlipU, m_contextKnives); break;
        default: m_knives.MenuClick(Click::kFlipHU, m_contextKnives); break;
        }
    });
    return true;
}

// Items of the piece context menu. They act on the piece under the menu's
// point and are refused while an effect window is open: the window's own
// pieces must not change under it, and a paste would delete the open window.
bool MainCommands::HandlePieceMenuCommand(uint16_t value)
{
    if (m_mode.effectOpen)
        return false;
    // ShowPreviewMenu stores the piece under the point and ShowAdjustMenu sets it to -1. A
    // negative index therefore means that there is no piece to act on, and it must be caught
    // before the cast to unsigned below.
    const int32_t index = m_pieces.GetContextPiece();
    if (index < 0)
        return true;
    const uint32_t piece = uint32_t(index);
    // Copying stays outside the undo bracket, unlike the items below, which change the selection,
    // the visibility or the effects.
    if (value == kMenuPieceCopy) {
        m_pieces.CopyEffects(index);
        return true;
    }
    m_pieces.WithPieceUndo([&] {
        switch (value) {
        case kMenuPieceAdd:
        case kMenuPieceDeselect:
            m_picker.Select(piece, value == kMenuPieceAdd ? PiecePicker::Combine::kAdd : PiecePicker::Combine::kRemove);
            break;
        case kMenuPieceShow:
        case kMenuPieceHide: m_pieces.SetPieceShown(piece, value == kMenuPieceShow); break;
        case kMenuPiecePaste: m_pieces.PasteEffects(index); break;
        default: break;
        }
    });
    return true;
}

// The switch takes the single values, and the ranges and the effect table follow it. The value
// alone doesn't say what it acts on: ruler and context items rely on the target stored when their
// menu was shown.
bool MainCommands::OnMenuCommand(uint16_t value)
{
    const bool layout = m_mode.layout;
    // ShowRulerMenu filled this in: which ruler, and either the line under the marker or the point
    // on the strip. It is a reference, so the values read below are those of the latest ruler
    // menu.
    const RulerMarkers::MenuTarget& ruler = m_grid.Markers().menu;
    switch (value) {
    case kMenuAbout: AboutWindow::RunOver(&m_window); return true;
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
        if (m_mode.effectOpen)
            return false;
        if (layout)
            m_history.WithUndo(kUndoFlags, [&] {
                using Knives = KnifeSelection::Knives;
                m_knives.SelectOnly(value == kMenuSelectVertical ? Knives::kVertical : Knives::kHorizontal);
            });
        return true;
    case kMenuAddSplitter:
    case kMenuDeselectSplitter:
        if (m_mode.effectOpen)
            return false;
        if (!layout)
            m_pieces.WithPieceUndo([&] { m_picker.SelectSplitter(value == kMenuAddSplitter); });
        return true;
    // These items have their code under the accelerator ids, and so share the keys' mode tests.
    case kMenuExtras: return OnAccelerator(kAccelExtras);
    case kMenuActualPixels: return OnAccelerator(kAccelActualPixels);
    case kMenuFit: return OnAccelerator(kAccelFit);
    case kMenuZoomIn: return OnAccelerator(kAccelZoomIn);
    case kMenuZoomOut: return OnAccelerator(kAccelZoomOut);
    case kMenuArrange: m_lines.ArrangeLines(ruler.left != 0); return true;
    case kMenuCenter: m_lines.CenterLine(ruler.left != 0, ruler.line); return true;
    // The left ruler carries the horizontal lines and the top one the vertical lines. Insert and
    // delete ask whether the line is vertical, hence the negated flag, while arrange, center and
    // select take the ruler's flag as it is.
    case kMenuInsert: m_lines.InsertLineWithUndo(!ruler.left, int16_t(ruler.x), int16_t(ruler.y)); return true;
    case kMenuDelete: m_lines.DeleteLineWithUndo(!ruler.left, ruler.line); return true;
    case kMenuSelectLine:
    case kMenuDeselectLine:
        m_history.WithUndo(kUndoFlags,
                           [&] { m_knives.SelectLine(ruler.line, ruler.left != 0, value == kMenuSelectLine); });
        return true;
    case kMenuUndo:
        if (layout)
            m_history.Undo();
        else
            m_pieces.PieceUndo();
        return true;
    case kMenuPreferences:
        if (m_mode.effectOpen)
            return false;
        m_modes.EditPreferences();
        return true;
    case kMenuSaveEps:
    case kMenuSaveAi:
        if (layout && !m_mode.adjust && !m_mode.effectOpen)
            SaveLayoutPostScript(value == kMenuSaveAi);
        return true;
    case kMenuSave:
    case kMenuLoad:
        if (m_mode.effectOpen)
            return false;
        if (value == kMenuSave)
            SaveDocument();
        else
            LoadDocument();
        return true;
    case kMenuSavePsd:
        if (!layout && !m_mode.effectOpen)
            SavePiecesPsd();
        return true;
    // The button's own id is passed on, so the item passes the same test for an open effect window
    // as a click on the button.
    case kMenuCancel: return OnButton(m_controls.cancel.Id());
    case kMenuApplyLayout:
    case kMenuApply: return OnButton(m_controls.apply.Id());
    case kMenuRelayout:
        if (!layout)
            m_modes.Relayout();
        return true;
    case kMenuShow:
    case kMenuHide:
        if (m_mode.effectOpen)
            return false;
        return OnButton(value == kMenuShow ? m_controls.show.Id() : m_controls.hide.Id());
    case kMenuCopy:
    case kMenuPaste:
        if (m_mode.effectOpen)
            return false;
        // -1 and a null list stand for no particular knife or piece; the context menus pass the
        // ones under the point instead. In Layout mode the clipboard is tested before Commit, as
        // for a knife paste. When either test fails, the remaining branches need Puzzle mode, so
        // nothing is done.
        if (layout && value == kMenuCopy)
            m_knives.CopyShape(-1, true);
        else if (layout && !m_knives.GetClipboard().IsEmpty() && m_history.Commit(kUndoWhole, kTagPasteShape))
            m_knives.PasteShapes(nullptr);
        else if (!layout && value == kMenuCopy)
            m_pieces.CopyEffects(-1);
        else if (!layout)
            m_pieces.WithPieceUndo([&] { m_pieces.PasteEffects(-1); });
        return true;
    case kMenuResetEffects:
        if (m_mode.effectOpen)
            return false;
        if (!layout)
            m_pieces.WithPieceUndo([&] { m_pieces.ResetEffects(); });
        return true;
    case kMenuAdjust: return OnAccelerator(kAccelAdjust);
    default: break;
    }
    // This test and the ones below depend on the menu values being consecutive from the first name
    // to the last. A value inserted within a range is sent to that range's handler.
    if (value >= kMenuFlipH && value <= kMenuNonInterleavedHU)
        return layout ? HandleLayoutFlip(value) : true;
    for (const EffectCommand& command : kEffectCommands) {
        if (command.open == value)
            return OnAccelerator(command.accelerator);
        if (command.enable == value) {
            if (m_mode.effectOpen)
                return false;
            m_pieces.WithPieceUndo([&] { m_pieces.EnableEffect(command.effect); });
            return true;
        }
    }
    if (value >= kMenuKnifeAdd && value <= kMenuKnifePaste)
        return HandleKnifeMenuCommand(value);
    if (value >= kMenuPieceAdd && value <= kMenuPiecePaste)
        return HandlePieceMenuCommand(value);
    // Units count from 1 in the order of the menu: kMenuPixels gives 1 and the item two places
    // after it gives 3.
    if (value >= kMenuPixels && value <= kMenuPercent)
        SetRulerUnitByMenu(uint8_t(value - kMenuPixels + 1));
    return true;
}

void MainCommands::SetRulerUnitByMenu(uint8_t unit)
{
    const HostImageInfo* info = m_frame.ImageInfo();
    // Inches to millimeters need the picture's resolution to turn pixels into lengths. The negated
    // comparison also rejects a resolution that is not a number. The old unit then stays in force,
    // as nothing has been stored yet.
    const bool physical = unit >= kRulerInches && unit <= kRulerMillimeters;
    if (physical && (info == nullptr || !(info->horizontalResolution > 0.0)))
        return;
    // The unit is kept twice, in the view's state, from which ShowUnitsMenu reads it, and in the
    // image view, which draws with it. Both have to change together.
    m_view.rulerUnit = unit;
    m_view.imageView.SetRulerUnit(unit);
    m_status.UpdateInfoLine(MainStatus::Info::kImageSize);
    m_view.imageView.RefreshView(true, false);
}

// Menus are built best-effort: an item that cannot be added (out of memory)
// is left out, and the chosen command arrives as a command message, so
// Track's own result is not needed.
bool MainCommands::OnButton(int32_t id)
{
    // Menu items pass on the ids of controls, and a negative one ends here as ignored, before it
    // is compared with the controls.
    if (id < 0)
        return true;
    const MainControls& c = m_controls;
    if (c.cancel.Is(id) || c.close.Is(id)) {
        if (m_mode.effectOpen)
            return false;
        m_frame.EndDialog();
    } else if (c.apply.Is(id)) {
        if (m_mode.effectOpen)
            return false;
        m_frame.Apply();
    } else if (c.help.Is(id)) {
        HelpMenu::Show(m_window, kHelpMenuX, kHelpMenuY);
    } else if (c.ruler.Is(id)) {
        ShowViewMenu();
    } else if (c.relayout.Is(id)) {
        m_modes.Relayout();
    } else if (c.show.Is(id) || c.hide.Is(id)) {
        const bool show = c.show.Is(id);
        // One pair of buttons serves both modes: the selected kind of change goes to the knives
        // with the layout history, or to the pieces with their own undo.
        if (m_mode.layout)
            m_history.WithUndo(kUndoFlags, [&] { m_knives.SetShown(show); });
        else
            m_pieces.WithPieceUndo([&] { m_pieces.SetPiecesShown(show); });
    } else if (c.mainMenu.Is(id)) {
        m_menus.ShowMain(MenuState());
    } else if (c.selectMenu.Is(id)) {
        m_menus.ShowSelect(MenuState());
    } else if (c.adjustMenu.Is(id)) {
        ShowAdjustMenu();
    }
    return true;
}

int32_t MainCommands::FittingZoom() const
{
    return ViewScale::FittingZoom(m_view.working.GetWidth(), m_view.working.GetHeight(), m_view.preview.Width(),
                                  m_view.preview.Height());
}

void MainCommands::OnZoomSlider(uint16_t code, std::optional<int32_t> value)
{
    // The value sent with the message is preferred; the slider is asked when the message has none.
    const int32_t level = value.has_value() ? *value : m_controls.zoom->GetValue();
    // The level is limited before it is narrowed to a byte: without that, -1 would become 255 and
    // 256 would become 0.
    m_view.scale.zoom = uint8_t(std::clamp(level, 0, ViewScale::kMaxZoom));
    // While the slider is being dragged both flags are false; they turn true with the message sent
    // when it is let go.
    const bool full = code == kNotifyValueChanged;
    m_view.imageView.SetZoom(m_view.scale.zoom, -1, -1, full, full);
}

void MainCommands::OnViewZoomed(std::optional<uint8_t> zoom)
{
    // A report without a level leaves the stored zoom alone, and the slider is then set to that
    // stored value.
    if (zoom.has_value())
        m_view.scale.zoom = *zoom;
    m_controls.ShowZoom(m_view.scale.zoom);
    m_status.ForgetHover();
}

void MainCommands::OnCursorPixel(const ImageViewPoint& pixel)
{
    m_status.UpdateInfoLine(MainStatus::Info::kPixel, pixel);
}

void MainCommands::TakeScroll(std::optional<ImageViewPoint> scroll)
{
    // Without offsets the last known ones stay; they are not reset to zero.
    if (!scroll.has_value())
        return;
    m_view.scale.scrollX = scroll->x;
    m_view.scale.scrollY = scroll->y;
}

void MainCommands::OnViewRedrawn(std::optional<ImageViewPoint> scroll)
{
    // The offsets are stored first, so that whatever is drawn next can work with the new position.
    TakeScroll(scroll);
    m_grid.RefreshKnives();
    int32_t x = 0;
    int32_t y = 0;
    // The cursor is asked for only during a drag, and the outline is drawn only if its position
    // could be had.
    if (m_picker.Drag().IsActive() && m_window.GetCursorPosition(x, y)) {
        // The outline sits on the preview as drawn: take it again.
        m_picker.PrepareOverlay();
        m_picker.DrawOutline(x, y);
    }
    m_status.ForgetHover();
}

void MainCommands::OnViewScrolling(std::optional<ImageViewPoint> scroll)
{
    TakeScroll(scroll);
    // A live scroll draws the ruler markers alone; the knives are refreshed in OnViewRedrawn.
    m_grid.DrawRulerMarkers();
    m_status.ForgetHover();
}

// Takes a fresh snapshot each time a menu is shown, so the items match the state at that moment.
// Nothing here is kept for the command that follows, which makes its own tests.
MainMenus::State MainCommands::MenuState() const
{
    MainMenus::State state;
    state.layout = m_mode.layout;
    state.adjust = m_mode.adjust != 0;
    state.effectOpen = m_mode.effectOpen != 0;
    state.rgb = m_frame.IsRgbDocument();
    // Each mode has its own undo, so the item reflects the one that kMenuUndo would use now.
    state.undoEmpty = state.layout ? m_history.GetStep().IsEmpty() : m_pieces.GetUndo().IsEmpty();
    const HostImageInfo* info = m_frame.ImageInfo();
    // The drawings need at least one line in either direction, a positive resolution and Adjust
    // mode off. With 0 vertical and 3 horizontal lines the first condition doesn't switch them
    // off.
    state.drawingsOff = (m_layout.vLineCount == 0 && m_layout.hLineCount == 0) || info == nullptr ||
                        !(info->horizontalResolution > 0.0) || state.adjust;
    state.selection = MenuSelectionState();
    state.splitter = m_layout.knifeThickness > 0;
    state.extras = m_pieces.HasExtras();
    state.knifeClipboardEmpty = m_knives.GetClipboard().IsEmpty();
    state.effectsClipboardEmpty = m_pieces.GetEffectsClipboard().IsEmpty();
    return state;
}

uint8_t MainCommands::MenuSelectionState() const
{
    return m_mode.layout ? m_knives.State() : m_picker.State();
}

void MainCommands::ShowAdjustMenu()
{
    uint8_t flags = 0;
    if (!m_mode.layout) {
        // -1 asks for the flags of the targets as a whole, not of one piece. They are cached
        // because the Enable items act on the state that the menu showed. Layout mode passes 0.
        flags = m_pieces.EffectFlags(-1);
        m_pieces.CacheEffectFlags(flags);
        // Clears the piece left by an earlier preview menu, so that it can't be taken as the
        // target.
        m_pieces.SetContextPiece(-1);
    }
    m_menus.ShowAdjust(MenuState(), flags);
}

void MainCommands::ShowPreviewMenu(int32_t x, int32_t y)
{
    if (!m_mode.layout) {
        const ImageViewPoint p = m_view.PixelAt(x, y);
        const int32_t index = m_pieces.PieceAt(p.x, p.y);
        // Stored even when no piece was hit, so that a negative index replaces the piece of the
        // menu before. The view menu is shown in that case.
        m_pieces.SetContextPiece(index);
        if (index >= 0) {
            const PieceRecord* piece = m_frame.Engine()->GetPiece(uint32_t(index));
            m_menus.ShowPiece(MenuState(), x, y, piece->selected != 0, piece->shown != 0, m_pieces.EffectFlags(index));
            return;
        }
    } else {
        const int32_t px = x - m_view.preview.left;
        const int32_t py = y - m_view.preview.top;
        const bool knives = m_knives.KnivesAt(px, py, m_contextKnives);
        // Reset before the search, since a knot is looked for in Adjust mode alone and may not be
        // found; otherwise the knot of an earlier menu would remain.
        m_contextKnot = -1;
        if (m_mode.adjust)
            if (const KnotHandles::Handle* handle = m_grid.Handles().At(px, py))
                m_contextKnot = handle->knot;
        if (knives || m_contextKnot >= 0) {
            // Three states for the menu: -1 for no knot, 1 for a knot at its own place and 0 for a
            // moved one. Offsets of 0 and 0 give 1; 0.5 and 0 give 0.
            int32_t knot = -1;
            if (m_contextKnot >= 0) {
                const GridNode& node = m_layout.knots[size_t(m_contextKnot)];
                knot = node.dx == 0.0f && node.dy == 0.0f ? 1 : 0;
            }
            // A knot can be hit with no knife under the point; the count passed is then 0,
            // whatever the list holds.
            m_menus.ShowKnives(MenuState(), x, y, knives ? m_contextKnives.GetCount() : 0, knot);
            return;
        }
    }
    m_menus.ShowView(MenuState(), x, y);
}

void MainCommands::ShowViewMenu()
{
    m_menus.ShowViewUnderButton(MenuState());
}

void MainCommands::ShowUnitsMenu(int32_t x, int32_t y)
{
    m_menus.ShowUnits(x, y, m_view.rulerUnit);
}

void MainCommands::ShowRulerMenu(bool left, int32_t x, int32_t y)
{
    RulerMarkers& markers = m_grid.Markers();
    const int32_t marker = markers.MenuMarkerAt(left, x, y);
    RulerMarkers::MenuTarget& target = markers.menu;
    target.left = left ? 1 : 0;
    // A marker sets the line and a bare spot on the strip sets the point. The other fields keep
    // the values of an earlier menu, so a command may use only those that belong to its own menu.
    if (marker >= 0) {
        // The marker's position in the list is turned into the number of its line, which is what
        // the line commands take.
        target.line = markers.Of(left).lines[marker];
        m_menus.ShowMarker(x, y);
        return;
    }
    target.x = x;
    target.y = y;
    // The left ruler looks at the horizontal lines and the top one at the vertical lines, so
    // noLines can be true for one ruler and false for the other.
    const bool noLines = (left ? m_layout.hLineCount : m_layout.vLineCount) == 0;
    m_menus.ShowStrip(x, y, noLines, m_lines.CanInsertLine(!left, int16_t(x), int16_t(y)));
}
