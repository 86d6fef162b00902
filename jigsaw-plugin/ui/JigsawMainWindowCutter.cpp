// JigsawMainWindow: where the window meets the knife-shape editor and the
// piece display that come with their own windows.
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

// The Cutter of Layout mode. Until the editor window is built this is the
// editor without a window (CutterBase): Layout mode runs with the default
// knife shape and no mutations, and no cut leads to Puzzle mode.
std::unique_ptr<CutterBase> JigsawMainWindow::NewCutter()
{
    return std::make_unique<CutterBase>();
}

// Only a cut reaches this, and only the editor window cuts: the piece undo
// that carries the reset belongs to the piece display.
void JigsawMainWindow::ResetEffectsAfterCut()
{
}
