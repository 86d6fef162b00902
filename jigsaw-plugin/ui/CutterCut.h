#pragma once
#include <cstdint>
#include <vector>

#include "jigsaw-plugin/engine/PieceEffects.h"

class CutProgress;
class CutterWindow;
class JigsawEngine;

// The Cutter's cut of the image into pieces. The main window's layout goes
// to the engine, the engine cuts the working image while the Cutter's bar
// runs from 5 to 80 percent (Escape and the Abort button stop it there),
// then every piece takes the effects the piece of its index had and is
// rendered, with only timers and paint dispatched. A cut that fails or is
// aborted leaves the Cutter open without pieces to go back to.
class CutterCut {
public:
    explicit CutterCut(CutterWindow& window) : m_window(window) {}

    bool Cut();
    void EndCutting();
    bool IsCutting() const { return m_cutting != 0; }
    // Escape or the Abort button: the running cut stops at its next step.
    void RequestAbort() { m_abortRequested = 1; }

private:
    void StartCutting();
    bool RenderNewPieces(JigsawEngine& engine, CutProgress& progress);
    void PumpDuringCut(bool cutterInput);
    void SetControlsHidden(bool hidden);
    const std::vector<PieceEffects>* StoredEffects() const;

    CutterWindow& m_window;
    uint8_t m_cutting = 0;
    uint8_t m_abortRequested = 0;
};
