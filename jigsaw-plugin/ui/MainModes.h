#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "jigsaw-plugin/engine/PieceEffects.h"

class CutterBase;
class JigsawPreferences;
class KnifeGrid;
class KnifeLayout;
class LayoutHistory;
class MainControls;
class MainFrame;
class MainStatusLine;
class PieceDisplay;
class PieceSelection;
class PlanarImage;
class SkinWindow;
struct EditMode;
struct MainView;

// The main window's creation from the skin and its mode changes: Relayout
// opens the Cutter for Layout mode, the Cutter's closing enters Puzzle mode
// (with the pieces of a cut, or those of before when the Cutter was
// cancelled), Adjust mode switches within Layout mode, and a loaded
// document takes Layout mode. It keeps the effects last.data lists for the
// first cut, and reads and edits the preferences.
class MainModes {
public:
    MainModes(SkinWindow& window, MainFrame& frame, MainControls& controls, MainView& view, EditMode& mode,
              JigsawPreferences& preferences, MainStatusLine& status, KnifeLayout& layout, KnifeGrid& grid,
              LayoutHistory& history, PieceSelection& pieceSelection, PieceDisplay& pieces,
              std::unique_ptr<CutterBase>& cutter);

    bool OnCreate();
    bool Relayout();
    // Layout mode with its Cutter, relayouted from Puzzle mode; false
    // without a Cutter.
    bool EnterLayoutMode();
    // A loaded document's layout: the Cutter takes its counts, knife
    // settings and pieces' effects for the next cut.
    void TakeDocument(std::vector<PieceEffects> effects);
    void OnCutterClosed();
    void SetAdjustMode(bool on);
    // "Preferences...": the window over the values in use; after OK they
    // are shown at once and written to plugin.conf.
    void EditPreferences();
    // The window is going: the Cutter's closing is no longer heard.
    void BeginTearDown() { m_tearingDown = true; }

private:
    void ReadPreferences();
    bool LoadWorkingImage();
    bool DrawNavigatorThumbnail();
    // The image view over an image with the window's scroll bars, rulers
    // and navigator.
    void AttachView(PlanarImage& image);
    void StartView();
    void ApplyViewColours();
    void FitZoomOnOpen();
    bool ShowPiecesAgain(uint32_t width, uint32_t height);
    bool ShowCutPieces(uint32_t width, uint32_t height);

    SkinWindow& m_window;
    MainFrame& m_frame;
    MainControls& m_controls;
    MainView& m_view;
    EditMode& m_mode;
    JigsawPreferences& m_preferences;
    MainStatusLine& m_status;
    KnifeLayout& m_layout;
    KnifeGrid& m_grid;
    LayoutHistory& m_history;
    PieceSelection& m_pieceSelection;
    PieceDisplay& m_pieces;
    std::unique_ptr<CutterBase>& m_cutter;
    // The effects last.data lists, for the first cut.
    std::vector<PieceEffects> m_pendingEffects;
    bool m_tearingDown = false;
};
