#pragma once
#include <cstdint>

#include "jigsaw-plugin/ui/ChannelSelectMode.h"
#include "jigsaw-plugin/ui/KnifeAnchor.h"

class KnifeLayout;
class KnifeSegment;
class UInt32Array;

// The knives of a layout as the layout commands pick them: selection (with
// the anchor knife of range selections), visibility and flips, hit tests
// at view points. A knife is named across both arrays by a KnifeId: its
// index among the vertical knives, or kHorizontalKnifeBase plus its index
// among the horizontal ones. A command with `selectedOnly` affects the
// selected knives, or every knife while none is selected.
class KnifeSelection {
public:
    static constexpr uint32_t kHorizontalKnifeBase = 1000000;

    // The knives of one direction, or all.
    enum class Knives : uint8_t {
        kAll,
        kVertical,
        kHorizontal
    };
    // Which of a knife's two flips a command changes.
    struct Flips {
        bool h = false;
        bool u = false;
    };
    // What a click on knives does to them, by its keys: none selects the
    // knife (the anchor of ranges); Ctrl toggles it (add and remove set it,
    // as the knife menu does); Shift selects the range from the anchor
    // (Shift + Alt deselects it); Ctrl + Shift flips it across, with Alt
    // along; a menu flips both.
    enum class Click : uint8_t {
        kNone,
        kSelect,
        kToggle,
        kAdd,
        kRemove,
        kRange,
        kRangeRemove,
        kFlipH,
        kFlipU,
        kFlipHU
    };
    // The click of a set of modifier keys (kModCtrl, kModShift, kModAlt).
    static Click ClickFor(uint8_t keys);

    explicit KnifeSelection(KnifeLayout& layout) : m_layout(layout) {}

    // The knife of a KnifeId, or null.
    KnifeSegment* KnifeById(uint32_t id);
    bool IsAffected(const KnifeSegment& knife, bool selectedOnly) const;
    bool IsAnySelected() const { return m_anySelected != 0; }
    KnifeAnchor& Anchor() { return m_anchor; }
    void SetAnchor(int32_t index, bool vertical);
    // A new grid: no anchor, nothing selected.
    void Forget();
    // Whether any knife is selected, read again; without one there is no
    // anchor.
    void Update();
    // The first knife a copy takes: the first affected one, or the very
    // first with `every`; null without knives.
    const KnifeSegment* FirstAffected(bool every) const;

    void SelectAll(bool value, Knives knives = Knives::kAll);
    void SelectByVisibility(bool hidden);
    void Inverse();
    // About one knife in twenty (at least one) of those not yet in the
    // wanted state changes to it; false when none can.
    bool SelectRandom(bool value);
    // Every knife of one line.
    void SelectLine(uint16_t line, bool horizontal, bool value);
    // The knives in the grid rectangle between two knives, both included.
    void SelectRange(bool value, int32_t first, bool firstVertical, int32_t second, bool secondVertical);
    // The listed knives as the click takes them; the clearing of a plain
    // click is the caller's.
    void ClickKnives(Click click, const UInt32Array& ids);
    // The knives that end at knots where a channel (width x height bytes,
    // both above 0) is dark, combined with the selection as the mode says.
    void SelectByChannel(const uint8_t* channel, int32_t width, int32_t height, ChannelSelectMode mode, bool invert);
    // 0: none selected, 1: all, 2: some.
    uint8_t State() const;

    void SetShown(bool show, bool selectedOnly);
    void ReverseShown(bool selectedOnly);
    void Show(const UInt32Array& ids, bool show);
    void Flip(Flips flips, bool selectedOnly);
    void ClearFlips(Flips flips, bool selectedOnly);
    // Flips off, on, off... along each array.
    void InterleaveFlips(Flips flips, bool selectedOnly);
    void RandomFlips(Flips flips, bool selectedOnly);

    // View points relative to the preview, at a zoom: within five view
    // pixels of a knife's drawn curve, or half its stroke when wider.
    bool HitTest(const KnifeSegment& knife, int32_t x, int32_t y, uint8_t zoom) const;
    bool KnivesAt(int32_t x, int32_t y, uint8_t zoom, UInt32Array& ids) const;

    // A copied shape into the listed knives, or with no list into the
    // affected ones; each keeps whether it is hidden and selected.
    void PasteShape(const KnifeSegment& shape, const UInt32Array* ids, bool selectedOnly);

private:
    template <typename F>
    void ForEach(F f);

    KnifeLayout& m_layout;
    uint8_t m_anySelected = 0;
    KnifeAnchor m_anchor;
};
