#pragma once
// The main window as its parts see it, for a part tested without a window:
// no filter, the rectangles the part asks to repaint, and what it asked of
// the dialog's end.
#include <memory>
#include <vector>

#include "jigsaw-plugin/ui/CutterBase.h"
#include "jigsaw-plugin/ui/MainFrame.h"

class MainFrameStandIn : public MainFrame {
public:
    JigsawFilter* Filter() const override { return nullptr; }
    void Repaint(const PixelRect& rect) override { repaints.push_back(rect); }
    void ShowNoMemory() override { ++noMemoryMessages; }
    void ShowModeIndicator() override {}
    void Apply() override {}
    void EndDialog() override { ++endedDialogs; }
    bool OnAccelerator(int32_t /*id*/) override { return true; }
    std::unique_ptr<CutterBase> NewCutter() override { return nullptr; }
    std::unique_ptr<SkinWindow> NewEffectWindow(EffectType /*effect*/) override { return nullptr; }
    bool RunChannelList(bool /*anySelected*/, ChannelChoice& /*choice*/) override { return false; }

    std::vector<PixelRect> repaints;
    int noMemoryMessages = 0;
    int endedDialogs = 0;
};
