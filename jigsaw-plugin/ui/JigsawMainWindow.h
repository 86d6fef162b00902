#pragma once
#include <cstdint>
#include <memory>

#include "framework/imaging/PlanarImage.h"
#include "jigsaw-plugin/engine/KnifeLayout.h"
#include "jigsaw-plugin/files/JigsawPreferences.h"
#include "jigsaw-plugin/filter/JigsawDialogWindow.h"
#include "jigsaw-plugin/ui/EditMode.h"
#include "jigsaw-plugin/ui/KnifeCommands.h"
#include "jigsaw-plugin/ui/KnifeGrid.h"
#include "jigsaw-plugin/ui/KnifeSelection.h"
#include "jigsaw-plugin/ui/LayoutHistory.h"
#include "jigsaw-plugin/ui/LayoutShaping.h"
#include "jigsaw-plugin/ui/LineCommands.h"
#include "jigsaw-plugin/ui/MainCommands.h"
#include "jigsaw-plugin/ui/MainControls.h"
#include "jigsaw-plugin/ui/MainFrame.h"
#include "jigsaw-plugin/ui/MainModes.h"
#include "jigsaw-plugin/ui/MainMouse.h"
#include "jigsaw-plugin/ui/MainStatus.h"
#include "jigsaw-plugin/ui/MainStatusLine.h"
#include "jigsaw-plugin/ui/MainView.h"
#include "jigsaw-plugin/ui/PieceDisplay.h"
#include "jigsaw-plugin/ui/PiecePicker.h"
#include "jigsaw-plugin/ui/PieceSelection.h"

class CutterBase;
class JigsawFilter;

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
// The window is the face: it holds the state of the dialog and the parts
// that work on it, hands its handlers to them, and is what they ask of the
// window itself (MainFrame). State: the mode (EditMode), the controls
// (MainControls), the preview with its images (MainView), the status line
// (MainStatusLine), the preferences, the layout with its knife selection
// and the piece selection. Parts, each with the state it works on: the
// knife grid and its drawing (KnifeGrid), the layout undo and blobs
// (LayoutHistory), the Cutter's operations (LayoutShaping), the line
// commands (LineCommands), the knife commands (KnifeCommands), the puzzle
// image, effects and piece undo (PieceDisplay, the effect windows' host),
// the piece selection commands (PiecePicker), creation and modes
// (MainModes), the cursor, info line and hints (MainStatus), the commands
// and menus (MainCommands) and the mouse and keys (MainMouse). Its own
// source files: construction, closing and the engine hand-off (this
// header's .cpp) and the windows it opens (Dialogs).
class JigsawMainWindow : public JigsawDialogWindow, public MainFrame {
public:
    static constexpr const char* kOpener = "ROOT";
    static constexpr const char* kNoMemoryText = "Memory allocation problem...";
    static constexpr const char* kErrorCaption = "Error!";

    JigsawMainWindow();
    ~JigsawMainWindow() override;

    // --- Window (SkinWindow overrides) ---
    void Destroy() override;
    bool OnCreate(Compositor* /*compositor*/, uint16_t /*width*/, uint16_t /*height*/) override
    {
        return m_modes.OnCreate();
    }
    bool OnTimer(uint16_t id) override { return m_status.OnTimer(id); }
    bool UpdateCursor(int16_t x, int16_t y) override { return m_status.UpdateCursor(x, y); }
    bool OnHoverControl(int32_t id) override { return m_status.OnHoverControl(id); }
    bool OnMouseMove(int16_t x, int16_t y, uint8_t flags) override { return m_mouse.OnMouseMove(x, y, flags); }
    bool OnLButtonDown(int16_t x, int16_t y, uint8_t flags) override { return m_mouse.OnLButtonDown(x, y, flags); }
    bool OnLButtonUp(int16_t x, int16_t y, uint8_t /*flags*/) override { return m_mouse.OnLButtonUp(x, y); }
    bool OnKeyDown(uint8_t key, uint8_t /*flags*/) override { return m_mouse.OnKeyDown(key); }
    bool OnContextMenu(int16_t x, int16_t y, uint8_t /*flags*/) override { return m_mouse.OnContextMenu(x, y); }
    // What a notification carries is read here, once, by its control and
    // code; the commands take it typed.
    bool OnControlNotify(uint16_t code, int32_t id, const char* name, uint8_t type, void* extra) override;

    // --- MainFrame ---
    JigsawFilter* Filter() const override { return GetFilter(); }
    void Repaint(const PixelRect& rect) override;
    void ShowNoMemory() override;
    void ShowModeIndicator() override;
    void Apply() override;
    void EndDialog() override;
    bool OnAccelerator(int32_t id) override { return m_commands.OnAccelerator(id); }

    // --- The engine hand-off ---
    // The layout to the filter's engine (before a cut and on Apply).
    bool CopyLayoutToEngine();

    // --- What the filter object reads after the dialog ---
    // Apply was asked and the layout reached the engine.
    bool IsApplied() const override { return m_applied != 0; }
    bool IsLayoutMode() const override { return m_mode.layout; }
    PlanarImage* GetRenderedImage() override;
    void FreeImages() override;

    // --- The state and the parts, for the other windows and the tests ---
    const EditMode& GetEditMode() const { return m_mode; }
    KnifeLayout& Layout() { return m_layout; }
    const KnifeLayout& Layout() const { return m_layout; }
    CutterBase* GetCutter() const { return m_cutter.get(); }
    MainView& GetView() { return m_view; }
    MainControls& GetControls() { return m_controls; }
    MainStatusLine& GetStatusLine() { return m_statusLine; }
    KnifeSelection& GetKnifeSelection() { return m_knifeSelection; }
    PieceSelection& GetPieceSelection() { return m_pieceSelection; }
    KnifeGrid& GetGrid() { return m_grid; }
    LayoutHistory& GetHistory() { return m_history; }
    LayoutShaping& GetShaping() { return m_shaping; }
    LineCommands& GetLines() { return m_lines; }
    KnifeCommands& GetKnives() { return m_knives; }
    PieceDisplay& GetPieces() { return m_pieces; }
    PiecePicker& GetPicker() { return m_picker; }
    MainModes& GetModes() { return m_modes; }
    MainStatus& GetStatus() { return m_status; }
    MainCommands& GetCommands() { return m_commands; }

protected:
    // The Cutter the window opens in Layout mode.
    std::unique_ptr<CutterBase> NewCutter() override;
    // The window of one effect with the piece display as its host.
    std::unique_ptr<SkinWindow> NewEffectWindow(EffectType effect) override;
    bool RunChannelList(bool anySelected, ChannelChoice& choice) override;

private:
    // Apply: last.data written, the Cutter's shape stored, the layout handed
    // to the engine; applied when that succeeded.
    void ApplyLayout();
    // The windows this one owns taken down first and told nothing.
    void TearDownOwnedWindows();

    // [State] (the filter object is the base's)
    std::unique_ptr<CutterBase> m_cutter;
    uint8_t m_applied = 0;
    EditMode m_mode;
    MainControls m_controls;
    MainView m_view;
    MainStatusLine m_statusLine{*this};
    JigsawPreferences m_preferences;
    PieceSelection m_pieceSelection;
    KnifeLayout m_layout;
    KnifeSelection m_knifeSelection{m_layout};

    // [Layout mode]
    KnifeGrid m_grid{m_layout, m_knifeSelection, m_view, m_mode, m_preferences, m_statusLine, *this};
    LayoutHistory m_history{m_layout, m_knifeSelection, m_grid, m_mode, m_view, m_cutter, *this};
    LayoutShaping m_shaping{m_layout, m_knifeSelection, m_grid, m_history, m_cutter};
    LineCommands m_lines{m_layout, m_knifeSelection, m_grid, m_history, m_shaping, m_view, m_cutter, *this};
    KnifeCommands m_knives{m_knifeSelection, m_layout, m_grid, m_shaping, m_mode, m_view, *this};

    // [Puzzle mode]
    PieceDisplay m_pieces{*this,  *this,      m_view,       m_layout,     m_pieceSelection,
                          m_mode, m_controls, m_statusLine, m_preferences};
    PiecePicker m_picker{m_pieceSelection, m_pieces, m_view, m_layout, m_mode, m_grid, *this, m_statusLine, *this};

    // [Handlers]: creation and modes, the cursor with the info line and
    // hints, the commands, the mouse and keys.
    MainModes m_modes{*this,    *this,  m_controls, m_view,           m_mode,   m_preferences, m_statusLine,
                      m_layout, m_grid, m_history,  m_pieceSelection, m_pieces, m_cutter};
    MainStatus m_status{*this,  *this,   m_controls, m_view,   m_mode,      m_layout,
                        m_grid, m_lines, m_picker,   m_pieces, m_statusLine};
    MainCommands m_commands{*this,     *this,   m_statusLine, m_controls, m_view,   m_mode,  m_layout, m_grid,
                            m_history, m_lines, m_knives,     m_pieces,   m_picker, m_modes, m_status};
    MainMouse m_mouse{*this,     m_controls, m_view,   m_mode,   m_layout, m_pieceSelection, m_grid,
                      m_history, m_lines,    m_knives, m_pieces, m_picker, m_status,         m_commands};
};
