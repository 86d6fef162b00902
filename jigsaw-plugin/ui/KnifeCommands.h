#pragma once
#include <cstdint>

#include "jigsaw-plugin/engine/KnifeSegment.h"
#include "jigsaw-plugin/ui/ChannelSelectMode.h"
#include "jigsaw-plugin/ui/Clipboard.h"
#include "jigsaw-plugin/ui/KnifeSelection.h"

class KnifeGrid;
class KnifeLayout;
class LayoutShaping;
class MainFrame;
class UInt32Array;
struct EditMode;
struct MainView;

// The knife commands of Layout mode, each the knife selection's work and
// then the layout's redraw: selection, visibility, flips, the knife shape
// clipboard, clicks on knives and the selection by a channel. The commands
// act on the affected knives: the selected ones, or all while none is
// selected, or all in Adjust mode.
class KnifeCommands {
public:
    // The four flip commands of the menus.
    enum class FlipChange : uint8_t {
        kToggle,
        kRandom,
        kInterleave,
        kClear
    };

    KnifeCommands(KnifeSelection& selection, KnifeLayout& layout, KnifeGrid& grid, LayoutShaping& shaping,
                  const EditMode& mode, const MainView& view, MainFrame& frame);

    void SelectAll(bool value, KnifeSelection::Knives knives = KnifeSelection::Knives::kAll);
    // The knives of one direction selected, the others not.
    void SelectOnly(KnifeSelection::Knives knives);
    // 0: no knife selected, 1: all, 2: some.
    uint8_t State() const { return m_selection.State(); }
    void SelectByVisibility(bool hidden);
    void Inverse();
    void SelectRandom(bool value);
    void SelectLine(uint16_t line, bool horizontal, bool value);
    void SetShown(bool show);
    void ReverseShown();
    void Show(const UInt32Array& ids, bool show);
    void Flip(FlipChange change, KnifeSelection::Flips flips);
    // The first affected knife's shape (index -1), or a knife's; the
    // shape fields only: the clipboard never shares a knife's curve.
    void CopyShape(int32_t index, bool vertical);
    // Into every affected knife (no list) or the listed ones; nothing while
    // the clipboard is empty.
    void PasteShapes(const UInt32Array* ids);
    // A click with these keys (kModCtrl, kModShift, kModAlt) on the knives
    // under it: a plain click clears the selection first; the first
    // knife's shape goes to the Cutter.
    void ClickKnives(uint8_t keys, const UInt32Array& ids);
    // A knife menu's click on the knives under its point.
    void MenuClick(KnifeSelection::Click click, const UInt32Array& ids);
    // The knives under a view point (relative to the preview).
    bool KnivesAt(int32_t x, int32_t y, UInt32Array& ids) const;
    // The knives that end at knots where the channel (width x height bytes)
    // is dark, combined as the mode says.
    void SelectByChannel(const uint8_t* channel, int32_t width, int32_t height, ChannelSelectMode mode, bool invert);
    // "Load Selection...": the channel list, then the selection by its choice.
    void SelectByChannelList();

    const Clipboard<KnifeSegment>& GetClipboard() const { return m_clipboard; }

private:
    // Adjust mode affects every knife.
    bool SelectedOnly() const;

    KnifeSelection& m_selection;
    KnifeLayout& m_layout;
    KnifeGrid& m_grid;
    LayoutShaping& m_shaping;
    const EditMode& m_mode;
    const MainView& m_view;
    MainFrame& m_frame;
    Clipboard<KnifeSegment> m_clipboard;
};
