#include "jigsaw-plugin/ui/MainCommands.h"

#include <algorithm>

#include "framework/controls/Slider.h"
#include "framework/host/HelpMenu.h"
#include "framework/host/HostImageInfo.h"
#include "framework/host/PluginApp.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"
#include "jigsaw-plugin/ui/MainCommand.h"

namespace {

using enum LayoutUndoStep::Kind;
using enum LayoutUndoStep::Tag;

constexpr int32_t kHelpMenuX = 650;
constexpr int32_t kHelpMenuY = 48;

struct EffectCommand {
    int32_t accelerator;
    uint16_t open;
    uint16_t enable;
    EffectType effect;
};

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

bool MainCommands::HandleAccelerator(int32_t id)
{
    const bool layout = m_main.m_mode.layout != 0;
    switch (id) {
    case kAccelExtras:
    case kAccelExtrasAlt:
        if (!layout)
            m_main.m_pieces.ToggleExtras();
        return true;
    case kAccelSelectAll:
    case kAccelInverse:
    case kAccelDeselect:
        if (m_main.m_mode.effectOpen)
            return false;
        if (m_main.m_mode.adjust)
            return true;
        return HandleMenuCommand(id == kAccelSelectAll ? kMenuSelectAll
                                 : id == kAccelInverse ? kMenuInverse
                                                       : kMenuDeselect);
    case kAccelUndo:
    case kAccelUndoAlt:
        if (m_main.m_mode.effectOpen)
            return false;
        return HandleMenuCommand(kMenuUndo);
    case kAccelActualPixels: m_main.m_controls.ZoomTo(ViewScale::kActualPixels); return true;
    case kAccelFit: m_main.m_controls.ZoomTo(FittingZoom()); return true;
    case kAccelZoomIn:
    case kAccelZoomInAlt: m_main.m_controls.ZoomBy(1); return true;
    case kAccelZoomOut:
    case kAccelZoomOutAlt: m_main.m_controls.ZoomBy(-1); return true;
    case kAccelSave: return HandleMenuCommand(kMenuSave);
    case kAccelLoad: return HandleMenuCommand(kMenuLoad);
    case kAccelSavePsd: return HandleMenuCommand(kMenuSavePsd);
    case kAccelAdjust:
        if (layout)
            m_main.m_modes.SetAdjustMode(!m_main.m_mode.adjust);
        return true;
    case kAccelViewMenu: ShowPreviewMenu(JigsawMainWindow::kNoPoint, JigsawMainWindow::kNoPoint); return true;
    case kAccelCopy:
    case kAccelPaste:
        if (m_main.m_mode.effectOpen)
            return false;
        return HandleMenuCommand(id == kAccelCopy ? kMenuCopy : kMenuPaste);
    default: break;
    }
    if (id >= kAccelFlipFirst && id <= kAccelFlipLast)
        return layout ? HandleMenuCommand(uint16_t(kMenuFlipH + (id - kAccelFlipFirst))) : true;
    if (id >= kAccelRandomFirst && id <= kAccelRandomLast)
        return HandleMenuCommand(uint16_t(kMenuAddRandom + (id - kAccelRandomFirst)));
    for (const EffectCommand& command : kEffectCommands)
        if (command.accelerator == id) {
            if (m_main.m_mode.effectOpen)
                return false;
            if (!layout)
                m_main.m_pieces.OpenEffectWindow(command.effect);
            return true;
        }
    return true;
}

bool MainCommands::HandleLayoutFlip(uint16_t value)
{
    using Change = KnifeCommands::FlipChange;
    static constexpr Change kGroups[] = {Change::kToggle, Change::kRandom, Change::kInterleave, Change::kClear};
    const uint16_t group = uint16_t((value - kMenuFlipH) / 3);
    const uint16_t which = uint16_t((value - kMenuFlipH) % 3);
    const KnifeSelection::Flips flips{which != 1, which != 0};
    m_main.m_history.WithUndo(kUndoFlags, [&] { m_main.m_knives.Flip(kGroups[std::min<uint16_t>(group, 3)], flips); });
    return true;
}

// Selection items of both modes: the layout bracket in m_main.Layout mode, the
// piece bracket in Puzzle mode.
bool MainCommands::HandleSelectionCommand(uint16_t value)
{
    if (m_main.m_mode.effectOpen)
        return false;
    if (m_main.m_mode.layout) {
        m_main.m_history.WithUndo(kUndoFlags, [&] {
            switch (value) {
            case kMenuSelectAll:
            case kMenuDeselect: m_main.m_knives.SelectAll(value == kMenuSelectAll); break;
            case kMenuInverse: m_main.m_knives.Inverse(); break;
            case kMenuSelectHidden:
            case kMenuSelectShown: m_main.m_knives.SelectByVisibility(value == kMenuSelectHidden); break;
            case kMenuAddRandom:
            case kMenuDeselectRandom: m_main.m_knives.SelectRandom(value == kMenuAddRandom); break;
            case kMenuReverseShown: m_main.m_knives.ReverseShown(); break;
            case kMenuLoadSelection: m_main.m_knives.SelectByChannelList(); break;
            default: break;
            }
        });
        return true;
    }
    m_main.m_pieces.WithPieceUndo([&] {
        switch (value) {
        case kMenuSelectAll: m_main.m_picker.SelectAll(); break;
        case kMenuDeselect: m_main.m_picker.DeselectAll(); break;
        case kMenuInverse: m_main.m_picker.Inverse(); break;
        case kMenuSelectHidden:
        case kMenuSelectShown: m_main.m_picker.SelectByVisibility(value == kMenuSelectHidden); break;
        case kMenuAddRandom:
        case kMenuDeselectRandom: m_main.m_picker.SelectRandom(value == kMenuAddRandom); break;
        case kMenuLoadSelection: m_main.m_picker.SelectByChannelList(); break;
        case kMenuReverseShown: m_main.m_pieces.ReverseShownPieces(); break;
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
        m_main.m_history.WithUndo(kUndoFlags, [&] { m_main.m_knives.Show(m_contextKnives, value == kMenuKnifeShow); });
        return true;
    case kMenuResetKnot:
        if (m_contextKnot >= 0 && size_t(m_contextKnot) < m_main.m_layout.knots.size())
            m_main.m_history.WithUndo(kUndoKnots, [&] {
                m_main.m_layout.knots[size_t(m_contextKnot)].dx = 0.0f;
                m_main.m_layout.knots[size_t(m_contextKnot)].dy = 0.0f;
                m_main.m_grid.RedrawLayout();
            });
        return true;
    case kMenuKnifeCopy:
        if (m_contextKnives.GetCount() > 0) {
            const uint32_t id = m_contextKnives.GetAt(0);
            if (id >= KnifeSelection::kHorizontalKnifeBase)
                m_main.m_knives.CopyShape(int32_t(id - KnifeSelection::kHorizontalKnifeBase), false);
            else
                m_main.m_knives.CopyShape(int32_t(id), true);
        }
        return true;
    case kMenuKnifePaste:
        if (!m_main.m_knives.GetClipboard().IsEmpty() && m_main.m_history.Commit(kUndoWhole, kTagPasteShape))
            m_main.m_knives.PasteShapes(&m_contextKnives);
        return true;
    default: break;
    }
    // Add, deselect and the flips: the click selection with the listed
    // knives and Ctrl (add or remove), Ctrl + Shift (flip H), Ctrl + Shift +
    // Alt (flip U).
    m_main.m_history.WithUndo(kUndoFlags, [&] {
        switch (value) {
        case kMenuKnifeAdd:
        case kMenuKnifeDeselect:
            m_main.m_knives.MenuClick(value == kMenuKnifeAdd ? Click::kAdd : Click::kRemove, m_contextKnives);
            break;
        case kMenuKnifeFlipH: m_main.m_knives.MenuClick(Click::kFlipH, m_contextKnives); break;
        case kMenuKnifeFlipU: m_main.m_knives.MenuClick(Click::kFlipU, m_contextKnives); break;
        default: m_main.m_knives.MenuClick(Click::kFlipHU, m_contextKnives); break;
        }
    });
    return true;
}

// Items of the piece context menu. They act on the piece under the menu's
// point and are refused while an effect window is open: the window's own
// pieces must not change under it, and a paste would delete the open window.
bool MainCommands::HandlePieceMenuCommand(uint16_t value)
{
    if (m_main.m_mode.effectOpen)
        return false;
    const int32_t index = m_main.m_pieces.GetContextPiece();
    if (index < 0)
        return true;
    const uint32_t piece = uint32_t(index);
    if (value == kMenuPieceCopy) {
        m_main.m_pieces.CopyEffects(index);
        return true;
    }
    m_main.m_pieces.WithPieceUndo([&] {
        switch (value) {
        case kMenuPieceAdd:
        case kMenuPieceDeselect:
            m_main.m_picker.Select(piece,
                                   value == kMenuPieceAdd ? PiecePicker::Combine::kAdd : PiecePicker::Combine::kRemove);
            break;
        case kMenuPieceShow:
        case kMenuPieceHide: m_main.m_pieces.SetPieceShown(piece, value == kMenuPieceShow); break;
        case kMenuPiecePaste: m_main.m_pieces.PasteEffects(index); break;
        default: break;
        }
    });
    return true;
}

bool MainCommands::HandleMenuCommand(uint16_t value)
{
    const bool layout = m_main.m_mode.layout != 0;
    const RulerMarkers::MenuTarget& ruler = m_main.m_grid.Markers().menu;
    switch (value) {
    case kMenuAbout: m_main.ShowAbout(); return true;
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
        if (m_main.m_mode.effectOpen)
            return false;
        if (layout)
            m_main.m_history.WithUndo(kUndoFlags, [&] {
                const bool vertical = value == kMenuSelectVertical;
                using Knives = KnifeSelection::Knives;
                m_main.m_knifeSelection.SelectAll(false, vertical ? Knives::kHorizontal : Knives::kVertical);
                m_main.m_knives.SelectAll(true, vertical ? Knives::kVertical : Knives::kHorizontal);
            });
        return true;
    case kMenuAddSplitter:
    case kMenuDeselectSplitter:
        if (m_main.m_mode.effectOpen)
            return false;
        if (!layout)
            m_main.m_pieces.WithPieceUndo([&] { m_main.m_picker.SelectSplitter(value == kMenuAddSplitter); });
        return true;
    case kMenuExtras: return HandleAccelerator(kAccelExtras);
    case kMenuActualPixels: return HandleAccelerator(kAccelActualPixels);
    case kMenuFit: return HandleAccelerator(kAccelFit);
    case kMenuZoomIn: return HandleAccelerator(kAccelZoomIn);
    case kMenuZoomOut: return HandleAccelerator(kAccelZoomOut);
    case kMenuArrange: m_main.m_lines.ArrangeLines(ruler.left != 0); return true;
    case kMenuCenter: m_main.m_lines.CenterLine(ruler.left != 0, ruler.line); return true;
    case kMenuInsert: m_main.m_lines.InsertLineWithUndo(!ruler.left, int16_t(ruler.x), int16_t(ruler.y)); return true;
    case kMenuDelete: m_main.m_lines.DeleteLineWithUndo(!ruler.left, ruler.line); return true;
    case kMenuSelectLine:
    case kMenuDeselectLine:
        m_main.m_history.WithUndo(
            kUndoFlags, [&] { m_main.m_knives.SelectLine(ruler.line, ruler.left != 0, value == kMenuSelectLine); });
        return true;
    case kMenuUndo:
        if (layout)
            m_main.m_history.Undo();
        else
            m_main.m_pieces.PieceUndo();
        return true;
    case kMenuPreferences:
        if (m_main.m_mode.effectOpen)
            return false;
        m_main.m_modes.EditPreferences();
        return true;
    case kMenuSaveEps:
    case kMenuSaveAi:
        if (layout && !m_main.m_mode.adjust && !m_main.m_mode.effectOpen)
            m_main.SaveLayoutPostScript(value == kMenuSaveAi);
        return true;
    case kMenuSave:
    case kMenuLoad:
        if (m_main.m_mode.effectOpen)
            return false;
        if (value == kMenuSave)
            m_main.SaveDocument();
        else
            m_main.LoadDocument();
        return true;
    case kMenuSavePsd:
        if (!layout && !m_main.m_mode.effectOpen)
            m_main.SavePiecesPsdDialog();
        return true;
    case kMenuCancel: return HandleButton(m_main.m_controls.cancel.Id());
    case kMenuApplyLayout:
    case kMenuApply: return HandleButton(m_main.m_controls.apply.Id());
    case kMenuRelayout:
        if (!layout)
            m_main.m_modes.Relayout();
        return true;
    case kMenuShow:
    case kMenuHide:
        if (m_main.m_mode.effectOpen)
            return false;
        return HandleButton(value == kMenuShow ? m_main.m_controls.show.Id() : m_main.m_controls.hide.Id());
    case kMenuCopy:
    case kMenuPaste:
        if (m_main.m_mode.effectOpen)
            return false;
        if (layout && value == kMenuCopy)
            m_main.m_knives.CopyShape(-1, true);
        else if (layout && !m_main.m_knives.GetClipboard().IsEmpty() &&
                 m_main.m_history.Commit(kUndoWhole, kTagPasteShape))
            m_main.m_knives.PasteShapes(nullptr);
        else if (!layout && value == kMenuCopy)
            m_main.m_pieces.CopyEffects(-1);
        else if (!layout)
            m_main.m_pieces.WithPieceUndo([&] { m_main.m_pieces.PasteEffects(-1); });
        return true;
    case kMenuResetEffects:
        if (m_main.m_mode.effectOpen)
            return false;
        if (!layout)
            m_main.m_pieces.WithPieceUndo([&] { m_main.m_pieces.ResetEffects(); });
        return true;
    case kMenuAdjust: return HandleAccelerator(kAccelAdjust);
    default: break;
    }
    if (value >= kMenuFlipH && value <= kMenuNonInterleavedHU)
        return layout ? HandleLayoutFlip(value) : true;
    for (const EffectCommand& command : kEffectCommands) {
        if (command.open == value)
            return HandleAccelerator(command.accelerator);
        if (command.enable == value) {
            if (m_main.m_mode.effectOpen)
                return false;
            m_main.m_pieces.WithPieceUndo([&] { m_main.m_pieces.EnableEffect(command.effect); });
            return true;
        }
    }
    if (value >= kMenuKnifeAdd && value <= kMenuKnifePaste)
        return HandleKnifeMenuCommand(value);
    if (value >= kMenuPieceAdd && value <= kMenuPiecePaste)
        return HandlePieceMenuCommand(value);
    if (value >= kMenuPixels && value <= kMenuPercent)
        SetRulerUnitByMenu(uint8_t(value - kMenuPixels + 1));
    return true;
}

void MainCommands::SetRulerUnitByMenu(uint8_t unit)
{
    const HostImageInfo* info = m_main.ImageInfo();
    const bool physical = unit >= kRulerInches && unit <= kRulerMillimeters;
    if (physical && (info == nullptr || !(info->horizontalResolution > 0.0)))
        return;
    m_main.m_view.rulerUnit = unit;
    m_main.m_view.imageView.SetRulerUnit(unit);
    m_main.UpdateInfoLine(JigsawMainWindow::kNoPoint, JigsawMainWindow::kNoPoint, true);
    m_main.m_view.imageView.RefreshView(true, false);
}

// Menus are built best-effort: an item that cannot be added (out of memory)
// is left out, and the chosen command arrives as a command message, so
// Track's own result is not needed.
bool MainCommands::HandleButton(int32_t id)
{
    if (id < 0)
        return true;
    const MainControls& c = m_main.m_controls;
    if (c.cancel.Is(id) || c.close.Is(id)) {
        if (m_main.m_mode.effectOpen)
            return false;
        m_main.EndDialog();
    } else if (c.apply.Is(id)) {
        if (m_main.m_mode.effectOpen)
            return false;
        m_main.Apply();
    } else if (c.help.Is(id)) {
        HelpMenu::Show(m_main, kHelpMenuX, kHelpMenuY);
    } else if (c.ruler.Is(id)) {
        ShowPreviewMenu(JigsawMainWindow::kNoPoint, JigsawMainWindow::kNoPoint);
    } else if (c.relayout.Is(id)) {
        m_main.m_modes.Relayout();
    } else if (c.show.Is(id) || c.hide.Is(id)) {
        const bool show = c.show.Is(id);
        if (m_main.m_mode.layout)
            m_main.m_history.WithUndo(kUndoFlags, [&] { m_main.m_knives.SetShown(show); });
        else
            m_main.m_pieces.WithPieceUndo([&] { m_main.m_pieces.SetPiecesShown(show); });
    } else if (c.mainMenu.Is(id)) {
        ShowMainMenu();
    } else if (c.selectMenu.Is(id)) {
        ShowSelectMenu();
    } else if (c.adjustMenu.Is(id)) {
        ShowAdjustMenu();
    }
    return true;
}

int32_t MainCommands::FittingZoom() const
{
    return ViewScale::FittingZoom(m_main.m_view.working.GetWidth(), m_main.m_view.working.GetHeight(),
                                  m_main.m_view.preview.Width(), m_main.m_view.preview.Height());
}

bool MainCommands::HandleViewNotify(uint16_t code, void* extra)
{
    switch (code) {
    case kNotifyZoomChanged:
        if (extra != nullptr)
            m_main.m_view.scale.zoom = *static_cast<const uint8_t*>(extra);
        m_main.m_controls.ShowZoom(m_main.m_view.scale.zoom);
        m_main.m_hover.Forget();
        return true;
    case kNotifyCursorPixel:
        if (extra != nullptr) {
            const ImageViewPoint* point = static_cast<const ImageViewPoint*>(extra);
            m_main.UpdateInfoLine(point->x, point->y, false);
        }
        return true;
    case kNotifyViewRedrawn:
    case kNotifyViewScrolling:
        if (extra != nullptr) {
            const ImageViewPoint* scroll = static_cast<const ImageViewPoint*>(extra);
            m_main.m_view.scale.scrollX = scroll->x;
            m_main.m_view.scale.scrollY = scroll->y;
        }
        if (code == kNotifyViewRedrawn) {
            m_main.m_grid.RefreshKnives();
            int32_t x = 0;
            int32_t y = 0;
            if (m_main.m_picker.Drag().IsActive() && m_main.GetCursorPosition(x, y)) {
                // The outline sits on the preview as drawn: take it again.
                m_main.m_picker.PrepareOverlay();
                m_main.m_picker.DrawOutline(x, y);
            }
        } else
            m_main.m_grid.DrawRulerMarkers();
        m_main.m_hover.Forget();
        return true;
    default: return true;
    }
}

bool MainCommands::OnControlNotify(uint16_t code, int32_t id, uint8_t type, void* extra)
{
    if (code == kNotifyAccelerator)
        return HandleAccelerator(id);
    if (type == kControlMenu) {
        if (code != kNotifyMenuCommand)
            return true;
        return HandleMenuCommand(extra != nullptr ? *static_cast<const uint16_t*>(extra) : 0);
    }
    if (type == kControlButton)
        return HandleButton(id);
    if (type == kControlSlider && m_main.m_controls.zoom.Is(id) &&
        (code == kNotifyValueChanged || code == kNotifyValueChanging)) {
        const int32_t value =
            extra != nullptr ? *static_cast<const int32_t*>(extra) : m_main.m_controls.zoom->GetValue();
        m_main.m_view.scale.zoom = uint8_t(std::clamp(value, 0, ViewScale::kMaxZoom));
        const bool full = code == kNotifyValueChanged;
        m_main.m_view.imageView.SetZoom(m_main.m_view.scale.zoom, -1, -1, full, full);
        return true;
    }
    if (type == kControlImageView && code >= kNotifyZoomChanged && code <= kNotifyViewScrolling)
        return HandleViewNotify(code, extra);
    return true;
}

MainMenus::State MainCommands::MenuState() const
{
    MainMenus::State state;
    state.layout = m_main.m_mode.layout != 0;
    state.adjust = m_main.m_mode.adjust != 0;
    state.effectOpen = m_main.m_mode.effectOpen != 0;
    state.rgb = m_main.IsRgbDocument();
    state.undoEmpty = state.layout ? m_main.m_history.GetStep().IsEmpty() : m_main.m_pieces.GetUndo().IsEmpty();
    const HostImageInfo* info = m_main.ImageInfo();
    state.drawingsOff = (m_main.m_layout.vLineCount == 0 && m_main.m_layout.hLineCount == 0) || info == nullptr ||
                        !(info->horizontalResolution > 0.0) || state.adjust;
    state.selection = MenuSelectionState();
    state.splitter = m_main.m_layout.knifeThickness > 0;
    state.extras = m_main.m_pieces.HasExtras();
    state.knifeClipboardEmpty = m_main.m_knives.GetClipboard().IsEmpty();
    state.effectsClipboardEmpty = m_main.m_pieces.GetEffectsClipboard().IsEmpty();
    return state;
}

uint8_t MainCommands::MenuSelectionState() const
{
    return m_main.m_mode.layout ? m_main.m_knifeSelection.State() : m_main.m_picker.State();
}

void MainCommands::ShowMainMenu()
{
    m_main.m_menus.ShowMain(MenuState());
}

void MainCommands::ShowSelectMenu()
{
    m_main.m_menus.ShowSelect(MenuState());
}

void MainCommands::ShowAdjustMenu()
{
    uint8_t flags = 0;
    if (!m_main.m_mode.layout) {
        flags = m_main.m_pieces.EffectFlags(-1);
        m_main.m_pieces.CacheEffectFlags(flags);
        m_main.m_pieces.SetContextPiece(-1);
    }
    m_main.m_menus.ShowAdjust(MenuState(), flags);
}

void MainCommands::ShowPreviewMenu(int32_t x, int32_t y)
{
    const bool atPoint = !(x == JigsawMainWindow::kNoPoint && y == JigsawMainWindow::kNoPoint);
    if (atPoint && !m_main.m_mode.layout) {
        const ImageViewPoint p =
            m_main.m_view.imageView.ViewToImage(x - m_main.m_view.preview.left, y - m_main.m_view.preview.top);
        const int32_t index = m_main.PieceAtPoint(p.x, p.y);
        m_main.m_pieces.SetContextPiece(index);
        if (index >= 0) {
            const PieceRecord* piece = m_main.Engine()->GetPiece(uint32_t(index));
            m_main.m_menus.ShowPiece(MenuState(), x, y, piece->selected != 0, piece->shown != 0,
                                     m_main.m_pieces.EffectFlags(index));
            return;
        }
    }
    if (atPoint && m_main.m_mode.layout) {
        const int32_t px = x - m_main.m_view.preview.left;
        const int32_t py = y - m_main.m_view.preview.top;
        const bool knives = m_main.m_knives.KnivesAt(px, py, m_contextKnives);
        m_contextKnot = -1;
        if (m_main.m_mode.adjust)
            if (const KnotHandles::Handle* handle = m_main.m_grid.Handles().At(px, py))
                m_contextKnot = handle->knot;
        if (knives || m_contextKnot >= 0) {
            int32_t knot = -1;
            if (m_contextKnot >= 0) {
                const GridNode& node = m_main.m_layout.knots[size_t(m_contextKnot)];
                knot = node.dx == 0.0f && node.dy == 0.0f ? 1 : 0;
            }
            m_main.m_menus.ShowKnives(MenuState(), x, y, knives ? m_contextKnives.GetCount() : 0, knot);
            return;
        }
    }
    m_main.m_menus.ShowView(MenuState(), atPoint, x, y);
}
