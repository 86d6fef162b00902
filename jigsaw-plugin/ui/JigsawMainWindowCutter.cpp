// JigsawMainWindow: where the window meets the windows that come with their
// own units: the knife-shape editor and the channel list (the effect windows
// join in JigsawMainWindowEffects.cpp).
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/ChannelListWindow.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

// The Cutter of Layout mode. Until the editor window is built this is the
// editor without a window (CutterBase): Layout mode runs with the default
// knife shape and no mutations, and no cut leads to Puzzle mode.
std::unique_ptr<CutterBase> JigsawMainWindow::NewCutter()
{
    return std::make_unique<CutterBase>();
}

// "Load Selection...": the channel list over this window.
bool JigsawMainWindow::RunChannelList(bool anySelected, MemoryBuffer& channel, uint8_t& mode, uint8_t& invert)
{
    JigsawFilter* filter = Filter();
    ChannelChoice choice;
    if (filter == nullptr || !ChannelListWindow::Run(this, *filter, anySelected, choice))
        return false;
    channel.Swap(choice.channel);
    mode = uint8_t(choice.mode);
    invert = choice.invert ? 1 : 0;
    return true;
}
