// JigsawMainWindow: where the window meets the windows that come with their
// own units: the knife-shape editor and the seven effect windows.
#include "jigsaw-plugin/ui/CutterWindow.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

// The Cutter of Layout mode: the knife-shape editor beside the window.
std::unique_ptr<CutterBase> JigsawMainWindow::NewCutter()
{
    return std::make_unique<CutterWindow>();
}

// The effect windows join here (each with this window as its main window);
// until then an effect command opens nothing and the controls stay enabled.
std::unique_ptr<SkinWindow> JigsawMainWindow::NewEffectWindow(EffectType /*effect*/)
{
    return nullptr;
}

// The channel list window joins here; until then "Load Selection..."
// chooses nothing and changes nothing.
bool JigsawMainWindow::RunChannelList(bool /*anySelected*/, MemoryBuffer& /*channel*/, uint8_t& /*mode*/,
                                      uint8_t& /*invert*/)
{
    return false;
}
