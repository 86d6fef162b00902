// JigsawMainWindow: where the window meets the windows that come with their
// own units: the knife-shape editor (the effect windows: Effects).
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

// The Cutter of Layout mode. Until the editor window is built this is the
// editor without a window (CutterBase): Layout mode runs with the default
// knife shape and no mutations, and no cut leads to Puzzle mode.
std::unique_ptr<CutterBase> JigsawMainWindow::NewCutter()
{
    return std::make_unique<CutterBase>();
}

// The channel list window joins here; until then "Load Selection..."
// chooses nothing and changes nothing.
bool JigsawMainWindow::RunChannelList(bool /*anySelected*/, MemoryBuffer& /*channel*/, uint8_t& /*mode*/,
                                      uint8_t& /*invert*/)
{
    return false;
}
