#pragma once
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/UInt32Array.h"
#include "framework/controls/StatusFade.h"
#include "framework/imaging/PlanarImage.h"
#include "jigsaw-plugin/engine/EffectBlocks.h"
#include "jigsaw-plugin/engine/EffectType.h"
#include "jigsaw-plugin/engine/KnifeLayout.h"
#include "jigsaw-plugin/engine/PieceEffects.h"
#include "jigsaw-plugin/files/JigsawPreferences.h"
#include "jigsaw-plugin/filter/JigsawDialogWindow.h"
#include "jigsaw-plugin/ui/Clipboard.h"
#include "jigsaw-plugin/ui/DragSelection.h"
#include "jigsaw-plugin/ui/EditMode.h"
#include "jigsaw-plugin/ui/ImageView.h"
#include "jigsaw-plugin/ui/KnifeCommands.h"
#include "jigsaw-plugin/ui/KnifeGrid.h"
#include "jigsaw-plugin/ui/KnifeLayers.h"
#include "jigsaw-plugin/ui/KnifeSelection.h"
#include "jigsaw-plugin/ui/KnotDrag.h"
#include "jigsaw-plugin/ui/KnotHandles.h"
#include "jigsaw-plugin/ui/LayoutHistory.h"
#include "jigsaw-plugin/ui/LayoutShaping.h"
#include "jigsaw-plugin/ui/LayoutUndoStep.h"
#include "jigsaw-plugin/ui/LineCommands.h"
#include "jigsaw-plugin/ui/MainCommands.h"
#include "jigsaw-plugin/ui/MainControls.h"
#include "jigsaw-plugin/ui/MainFrame.h"
#include "jigsaw-plugin/ui/MainMenus.h"
#include "jigsaw-plugin/ui/MainModes.h"
#include "jigsaw-plugin/ui/MainMouse.h"
#include "jigsaw-plugin/ui/MainStatus.h"
#include "jigsaw-plugin/ui/MainStatusLine.h"
#include "jigsaw-plugin/ui/MainView.h"
#include "jigsaw-plugin/ui/PieceDisplay.h"
#include "jigsaw-plugin/ui/PieceHover.h"
#include "jigsaw-plugin/ui/PiecePicker.h"
#include "jigsaw-plugin/ui/PieceSelection.h"
#include "jigsaw-plugin/ui/PieceUndoStep.h"
#include "jigsaw-plugin/ui/RenderQueue.h"
#include "jigsaw-plugin/ui/RulerMarkers.h"
#include "jigsaw-plugin/ui/ViewScale.h"

class CutterBase;
class JigsawEngine;
class JigsawFilter;
class MemoryBuffer;
class String;

// Varnix2's main dialog (skin window "Main"). It works on one layout: knife
// lines across the image, split at the knots into knives that each carry a
// shape, drawn over the image view in two knife layers. Its modes:
// - Layout: the Cutter is open beside it and the knives are edited; the
//   view shows the working image washed out;
// - Adjust: Layout with the knot handles shown, knots dragged by hand;
// - Puzzle: after a cut; pieces are selected and given effects;
// - Puzzle with an effect window open: the window's controls are disabled.
// On Apply the layout goes to last.data and to the filter's engine.
//
// The window is the face of its commands and handlers; the state and logic
// of each concern live in parts it holds: the controls (MainControls), the
// zoom and scroll (ViewScale), the knife layers and splitter calculation
// (KnifeLayers), the split rulers' markers (RulerMarkers), knot handles and
// drag (KnotHandles, KnotDrag), the knife selection (KnifeSelection), the
// Cutter's variation and line changes (LayoutVariation, LineChange), the
// layout undo (LayoutUndoStep), the clipboards (Clipboard), the piece
// selection and its rubber band or lasso (PieceSelection, DragSelection),
// the hovered piece (PieceHover), the piece undo (PieceUndoStep), the
// rendering queue and effect commands (RenderQueue, EffectCommands), the
// menus (MainMenus), the info line's texts (InfoText), the file dialogs
// (MainFileDialogs) and the working image (WorkingImage). Its handlers and
// commands are parts too: creation, modes and the timer (MainModes), the
// commands of buttons, menus and accelerators with the menus shown
// (MainCommands), the mouse and keys (MainMouse), the cursor with the info
// and status lines (MainStatus), the knife grid and layout drawing
// (KnifeGrid), the default layout and line commands (LineCommands), the
// operations offered to the Cutter (LayoutShaping), and the piece display
// with its rendering and piece undo (PieceDisplay).
// Its own source files by topic: layout state and engine hand-off (this
// header's .cpp), Knives (knife selection, visibility, flips), Undo, Blob
// (layout blobs and last.data), Selection (pieces), Effects, Cutter (the
// seam to the windows with units of their own) and Files.
class JigsawMainWindow : public JigsawDialogWindow, public MainFrame {
public:
    static constexpr const char* kOpener = "ROOT";
    static constexpr const char* kNoMemoryText = "Memory allocation problem...";
    static constexpr const char* kErrorCaption = "Error!";
    static constexpr const char* kSplitterProgressText = KnifeLayers::kProgressText;
    static constexpr int32_t kNoPoint = INT_MAX;

    // Cursor resources of the module.
    enum Cursor : uint16_t {
        kCursorPanAll = 107,
        kCursorPanVertical = 108,
        kCursorPanHorizontal = 109,
        kCursorZoomIn = 110,
        kCursorZoomOut = 111,
        kCursorNoPan = 112,
        kCursorNavigator = 113,
        kCursorNoPiece = 114,
        kCursorArrow = 115,
        kCursorTranslucentPiece = 116,
        kCursorHiddenPiece = 117,
        kCursorMoveVertical = 118,  // a vertical line's marker: moves left and right
        kCursorMoveHorizontal = 119,
        kCursorInsertLine = 120,
        kCursorDeleteLine = 121,
    };

    JigsawMainWindow();
    ~JigsawMainWindow() override;

    // --- Window (SkinWindow overrides) ---
    void Destroy() override;
    bool OnCreate(Compositor* /*compositor*/, uint16_t /*width*/, uint16_t /*height*/) override
    {
        return m_modes.OnCreate();
    }
    bool OnTimer(uint16_t id) override { return m_mainStatus.OnTimer(id); }
    bool UpdateCursor(int16_t x, int16_t y) override { return m_mainStatus.UpdateCursor(x, y); }
    bool OnHoverControl(int32_t id) override { return m_mainStatus.OnHoverControl(id); }
    bool OnMouseMove(int16_t x, int16_t y, uint8_t flags) override { return m_mouse.OnMouseMove(x, y, flags); }
    bool OnLButtonDown(int16_t x, int16_t y, uint8_t flags) override { return m_mouse.OnLButtonDown(x, y, flags); }
    bool OnLButtonUp(int16_t x, int16_t y, uint8_t /*flags*/) override { return m_mouse.OnLButtonUp(x, y); }
    bool OnKeyDown(uint8_t key, uint8_t /*flags*/) override { return m_mouse.OnKeyDown(key); }
    bool OnContextMenu(int16_t x, int16_t y, uint8_t /*flags*/) override { return m_mouse.OnContextMenu(x, y); }
    bool OnControlNotify(uint16_t code, int32_t id, const char* /*name*/, uint8_t type, void* extra) override
    {
        return m_commands.OnControlNotify(code, id, type, extra);
    }

    // --- MainFrame ---
    JigsawFilter* Filter() const override { return GetFilter(); }
    void Repaint(const PixelRect& rect) override;
    void ShowNoMemory() override;
    void Apply() override;
    void EndDialog() override;
    bool OnAccelerator(int32_t id) override;
    void ShowModeIndicator() override;

    // --- Layout state and engine hand-off ---
    void ApplyLayout();
    bool CopyLayoutToEngine();

    // --- Cursor, info line, status line ---
    void UpdateInfoLine(int32_t x, int32_t y, bool imageSize) { m_mainStatus.UpdateInfoLine(x, y, imageSize); }
    void SetStatusText(const char* text) { m_statusLine.Fade().SetText(text); }
    void ShowUnitsMenu(int32_t x, int32_t y) { m_mainStatus.ShowUnitsMenu(x, y); }
    void ShowAbout();
    int32_t PieceAtPoint(int32_t x, int32_t y) const { return m_mainStatus.PieceAtPoint(x, y); }
    // The text the info line would show (the same rules, without drawing).
    String InfoLineText(int32_t x, int32_t y, bool imageSize) { return m_mainStatus.InfoLineText(x, y, imageSize); }

    // --- Menus ---
    // The preview's context menu at a window point; kNoPoint twice: the
    // view menu at its fixed place.
    void ShowPreviewMenu(int32_t x, int32_t y) { m_commands.ShowPreviewMenu(x, y); }
    // The layered PSD export of the selected pieces.
    void SavePiecesPsdDialog();
    // The layout's selected knives (all when none is) as an EPS or
    // Illustrator drawing.
    void SaveLayoutPostScript(bool illustrator);
    // The layout as a document, and a document's layout loaded in Layout
    // mode.
    void SaveDocument();
    void LoadDocument();

    // --- What the filter object reads after the dialog ---
    // Apply was asked and the layout reached the engine.
    bool IsApplied() const override { return m_applied != 0; }
    bool IsLayoutMode() const override { return m_mode.layout; }
    PlanarImage* GetRenderedImage() override;
    void FreeImages() override;

    // --- State the other windows and the tests read ---
    bool IsAdjustMode() const { return m_mode.adjust; }
    bool IsEffectWindowOpen() const { return m_mode.effectOpen; }
    KnifeLayout& Layout() { return m_layout; }
    const KnifeLayout& Layout() const { return m_layout; }
    CutterBase* GetCutter() const { return m_cutter.get(); }
    ImageView& GetImageView() { return m_view.imageView; }
    PlanarImage& GetWorkingImage() { return m_view.working; }
    PlanarImage& GetPuzzleImage() { return m_view.puzzle; }
    const PixelRect& GetPreviewRect() const { return m_view.preview; }
    const ViewScale& GetScale() const { return m_view.scale; }
    void SetRulerUnit(uint8_t unit);
    KnifeGrid& GetGrid() { return m_grid; }
    LayoutHistory& GetHistory() { return m_history; }
    LayoutShaping& GetShaping() { return m_shaping; }
    LineCommands& GetLines() { return m_lines; }
    const String& GetStatusText() const { return m_statusLine.Fade().GetPending(); }
    StatusFade::State GetStatusFade() const { return m_statusLine.Fade().GetState(); }
    MainStatusLine& GetStatusLine() { return m_statusLine; }
    const MainControls& GetControls() const { return m_controls; }
    MainControls& GetControls() { return m_controls; }
    MainModes& GetModes() { return m_modes; }
    PieceDisplay& GetPieces() { return m_pieces; }
    PiecePicker& GetPicker() { return m_picker; }
    PieceSelection& GetPieceSelection() { return m_pieceSelection; }
    KnifeSelection& GetKnifeSelection() { return m_knifeSelection; }
    KnifeCommands& GetKnives() { return m_knives; }

protected:
    // The Cutter the window opens in Layout mode.
    std::unique_ptr<CutterBase> NewCutter() override;
    // The window of one effect with this window as its main window.
    std::unique_ptr<SkinWindow> NewEffectWindow(EffectType effect) override;
    bool RunChannelList(bool anySelected, ChannelChoice& choice) override;

private:
    friend class MainCommands;
    friend class MainMouse;
    friend class MainStatus;

    void ComposeAndPaint(const PixelRect& rect) { Repaint(rect); }
    void ComposeAndPaintPreview() { Repaint(m_view.preview); }
    void TearDownOwnedWindows();

    // [Layout state] (the filter object is the base's)
    std::unique_ptr<CutterBase> m_cutter;
    uint8_t m_applied = 0;
    EditMode m_mode;

    // [Controls]
    MainControls m_controls;

    // [The view and the knife layers]
    MainView m_view;
    PieceHover m_hover;
    MainStatusLine m_statusLine{*this};

    // [Preferences]
    JigsawPreferences m_preferences;

    // [Pieces]
    PieceSelection m_pieceSelection;

    // [Layout]: lines, knots, knives and the knife settings.
    KnifeLayout m_layout;
    KnifeSelection m_knifeSelection{m_layout};
    KnifeGrid m_grid{m_layout, m_knifeSelection, m_view, m_mode, m_preferences, m_statusLine, *this};
    LayoutHistory m_history{m_layout, m_knifeSelection, m_grid, m_mode, m_view, m_cutter, *this};
    LayoutShaping m_shaping{m_layout, m_knifeSelection, m_grid, m_history, m_cutter};
    LineCommands m_lines{m_layout, m_knifeSelection, m_grid, m_history, m_shaping, m_view, m_cutter, *this};
    KnifeCommands m_knives{m_knifeSelection, m_layout, m_grid, m_shaping, m_mode, m_view, *this};

    // [Puzzle mode]
    PieceDisplay m_pieces{*this,  *this,      m_view,       m_layout,     m_pieceSelection,
                          m_mode, m_controls, m_statusLine, m_preferences};
    PiecePicker m_picker{m_pieceSelection, m_pieces, m_view, m_layout, m_mode, m_grid, *this, m_statusLine, *this};

    MainMenus m_menus{*this};

    // [Handlers]: creation and modes, the commands, the mouse and keys, the
    // cursor with the info and status lines.
    MainModes m_modes{*this,    *this,  m_controls, m_view,           m_mode,   m_preferences, m_statusLine,
                      m_layout, m_grid, m_history,  m_pieceSelection, m_pieces, m_cutter};
    MainCommands m_commands{*this};
    MainMouse m_mouse{*this};
    MainStatus m_mainStatus{*this};
};
