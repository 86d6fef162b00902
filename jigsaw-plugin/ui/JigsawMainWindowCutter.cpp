// JigsawMainWindow: where the window meets the windows that come with their
// own units: the knife-shape editor and the seven effect windows.
#include "jigsaw-plugin/ui/CutterWindow.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/ChannelListWindow.h"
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
