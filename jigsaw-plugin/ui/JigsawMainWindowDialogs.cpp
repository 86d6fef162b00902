// JigsawMainWindow: the windows it opens beside or over itself, each a unit
// of its own: the knife-shape editor, the seven effect windows (with the
// piece display as what they work over) and the channel list.
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/BevelWindow.h"
#include "jigsaw-plugin/ui/BrightnessContrastWindow.h"
#include "jigsaw-plugin/ui/ChannelListWindow.h"
#include "jigsaw-plugin/ui/ColorOverlayWindow.h"
#include "jigsaw-plugin/ui/CutterBase.h"
#include "jigsaw-plugin/ui/CutterWindow.h"
#include "jigsaw-plugin/ui/GaussianBlurWindow.h"
#include "jigsaw-plugin/ui/HueSaturationWindow.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"
#include "jigsaw-plugin/ui/MotionBlurWindow.h"
#include "jigsaw-plugin/ui/OpacityWindow.h"

namespace {

std::unique_ptr<EffectWindow> MakeEffectWindow(EffectType effect)
{
    switch (effect) {
    case kEffectBevel: return std::make_unique<BevelWindow>();
    case kEffectBlur: return std::make_unique<GaussianBlurWindow>();
    case kEffectMotionBlur: return std::make_unique<MotionBlurWindow>();
    case kEffectOpacity: return std::make_unique<OpacityWindow>();
    case kEffectHsl: return std::make_unique<HueSaturationWindow>();
    case kEffectBrightnessContrast: return std::make_unique<BrightnessContrastWindow>();
    case kEffectColorOverlay: return std::make_unique<ColorOverlayWindow>();
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<SkinWindow> JigsawMainWindow::NewEffectWindow(EffectType effect)
{
    std::unique_ptr<EffectWindow> window = MakeEffectWindow(effect);
    if (window)
        window->SetHost(&m_pieces);
    return window;
}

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
