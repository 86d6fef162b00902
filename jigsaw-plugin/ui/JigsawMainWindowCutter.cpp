// JigsawMainWindow: where the window meets the windows that come with their
// own units: the knife-shape editor and the channel list (the effect windows
// join in JigsawMainWindowEffects.cpp).
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/ChannelListWindow.h"
#include "jigsaw-plugin/ui/CutterBase.h"
#include "jigsaw-plugin/ui/CutterWindow.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

// The Cutter of Layout mode: the knife-shape editor beside the window.
std::unique_ptr<CutterBase> JigsawMainWindow::NewCutter()
{
    return std::make_unique<CutterWindow>();
}

// "Load Selection...": the channel list over this window.
bool JigsawMainWindow::RunChannelList(bool anySelected, ChannelChoice& choice)
{
    JigsawFilter* filter = Filter();
    return filter != nullptr && ChannelListWindow::Run(this, *filter, anySelected, choice);
}
