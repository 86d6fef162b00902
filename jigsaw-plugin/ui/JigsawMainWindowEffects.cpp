// JigsawMainWindow: the seven effect windows it opens, each with the piece
// display as what it works over.
#include "jigsaw-plugin/ui/BevelWindow.h"
#include "jigsaw-plugin/ui/BrightnessContrastWindow.h"
#include "jigsaw-plugin/ui/ColorOverlayWindow.h"
#include "jigsaw-plugin/ui/GaussianBlurWindow.h"
#include "jigsaw-plugin/ui/HueSaturationWindow.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"
#include "jigsaw-plugin/ui/MotionBlurWindow.h"
#include "jigsaw-plugin/ui/OpacityWindow.h"

namespace {

// Creates the window for a chosen effect and connects it to the piece display. NewEffectWindow
// gets the concrete window from MakeEffectWindow, sets its host and hands ownership to the caller.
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
    // Reached for a value that matches no case; NewEffectWindow then returns null too.
    return nullptr;
}

}  // namespace

std::unique_ptr<SkinWindow> JigsawMainWindow::NewEffectWindow(EffectType effect)
{
    std::unique_ptr<EffectWindow> window = MakeEffectWindow(effect);
    // The host is set here, while the pointer still has the EffectWindow type; the caller receives
    // it only as a SkinWindow.
    if (window)
        window->SetHost(&m_pieces);
    return window;
}
