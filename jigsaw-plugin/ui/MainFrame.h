#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/PixelRect.h"
#include "jigsaw-plugin/engine/EffectType.h"

class CutterBase;
class JigsawEngine;
class JigsawFilter;
class SkinWindow;
struct ChannelChoice;
struct HostImageInfo;

// The main window as its parts see it: the filter object of the run, the
// window's surface composed and painted, the end of the dialog, and the
// windows it opens beside or over itself (tests give their own). The main
// window provides it; a part tested alone may be given a stand-in.
class MainFrame {
public:
    static constexpr const char* kSkinName = "Main";

    virtual ~MainFrame() = default;

    // The plug-in's filter object; null while the window is not in a run.
    virtual JigsawFilter* Filter() const = 0;
    // A rectangle of the window composed and painted at once.
    virtual void Repaint(const PixelRect& rect) = 0;
    // The message that memory ran out, over the window.
    virtual void ShowNoMemory() = 0;
    // The mode image of the mode the window is in (Layout, Puzzle, or an
    // effect window open), painted.
    virtual void ShowModeIndicator() = 0;
    // Apply: the dialog ends with the layout handed on.
    virtual void Apply() = 0;
    // The dialog ends (applied when Apply asked for it).
    virtual void EndDialog() = 0;
    // An accelerator of the window pressed in a window beside it.
    virtual bool OnAccelerator(int32_t id) = 0;
    // The Cutter of Layout mode, not yet open.
    virtual std::unique_ptr<CutterBase> NewCutter() = 0;
    // The window of one effect, not yet created; null when it cannot be made.
    virtual std::unique_ptr<SkinWindow> NewEffectWindow(EffectType effect) = 0;
    // The channel list run modally ("Load Selection..."): true for OK with
    // the chosen channel (bytes of the work size), mode and invert flag.
    // anySelected: the modes that combine with a selection are offered.
    virtual bool RunChannelList(bool anySelected, ChannelChoice& choice) = 0;

    // The filter's engine, its document's description, the number of
    // pieces, and whether the document is RGB; none without a filter.
    JigsawEngine* Engine() const;
    HostImageInfo* ImageInfo() const;
    uint32_t PieceCount() const;
    bool IsRgbDocument() const;
};
