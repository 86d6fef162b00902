// JigsawMainWindow: where the window meets the knife-shape editor and the
// piece display that come with their own windows.
#include "jigsaw-plugin/ui/CutterWindow.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

// The Cutter of Layout mode: the knife-shape editor beside the window.
std::unique_ptr<CutterBase> JigsawMainWindow::NewCutter()
{
    return std::make_unique<CutterWindow>();
}

// Only a cut reaches this, and only the editor window cuts: the piece undo
// that carries the reset belongs to the piece display.
void JigsawMainWindow::ResetEffectsAfterCut()
{
}
