#pragma once
#include <cstdint>

class JigsawMainWindow;
class PlanarImage;

// The main window's creation from the skin, its mode changes (Relayout opens
// the Cutter for Layout mode, the Cutter's closing enters Puzzle mode), the
// end of the dialog, the preferences and the 30 ms timer that polls the
// cursor and fades the status line.
class MainModes {
public:
    explicit MainModes(JigsawMainWindow& main) : m_main(main) {}

    bool OnCreate();
    bool OnTimer(uint16_t id);
    bool Relayout();
    void OnCutterClosed();
    void EndDialog();
    // "Preferences...": the window over the values in use; after OK they
    // are shown at once and written to plugin.conf.
    void EditPreferences();

private:
    // The image view over an image with the window's scroll bars, rulers
    // and navigator.
    void AttachView(PlanarImage& image);
    void StartView();
    void ReadPreferences();
    void ApplyViewColours();
    void FitZoomOnOpen();
    bool ShowPiecesAgain(uint32_t width, uint32_t height);
    bool ShowCutPieces(uint32_t width, uint32_t height);
    void PollCursor();

    JigsawMainWindow& m_main;
    // The cursor is polled every fifth tick.
    uint8_t m_timerTick = 0;
    int32_t m_lastPollX = -1000;
    int32_t m_lastPollY = -1000;
};
