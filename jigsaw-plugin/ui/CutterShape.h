#pragma once
#include <cstdint>

#include "jigsaw-plugin/files/KnifeShape.h"

// The knife shape the Cutter edits, with the selection of its anchors: U
// along the knife (0 at its start, 1 at its end), H across it in knife
// lengths, S the curve's smoothness at the anchor. Only the first `count`
// entries mean anything. The edits of the Cutter's commands and of its
// mouse work here.
class CutterShape {
public:
    static constexpr uint32_t kMaxAnchors = KnifeShape::kMaxAnchors;

    // What a press on an anchor's handle did to the selection.
    enum class Pick : uint8_t {
        kUnchanged,
        kSelected,
        kDeselected,
    };

    // The smoothness of the selected anchors.
    struct Smoothness {
        uint32_t selected = 0;
        double first = 0.0;
        double sum = 0.0;
        bool equal = true;
    };

    // Takes the anchors (as many as fit), every one selected.
    void Load(uint32_t anchors, const float* uValues, const float* hValues, const float* sValues);
    // The shape as a record, selection included, and back.
    KnifeShape ToRecord() const;
    void FromRecord(const KnifeShape& record);

    // A new anchor, selected, before `position` (at most the count); the
    // others keep their selection when asked, else lose it. False when the
    // shape is full.
    [[nodiscard]] bool Insert(uint32_t position, double hValue, double uValue, double sValue, bool keepSelection);
    void DeleteSelected();
    // Mirrored across the knife, and end for end.
    void FlipH();
    void FlipU();

    void SelectAll();
    void SelectNone();
    void InvertSelection();
    bool AnySelected() const;
    // A press on an anchor: with `add` it toggles the anchor, else an
    // unselected anchor becomes the only selected one.
    Pick PickAnchor(uint32_t index, bool add);

    // Moves the selected anchors by what takes the dragged one to (H, U),
    // as far as every selected anchor stays within +-hLimit and 0..1.
    void MoveSelected(uint32_t dragged, double hValue, double uValue, double hLimit);
    // Gives every selected anchor that S; true when one changed.
    bool SetSelectedSmoothness(double value);
    Smoothness SelectedSmoothness() const;

    uint32_t count = 0;
    double u[kMaxAnchors] = {};
    double h[kMaxAnchors] = {};
    double s[kMaxAnchors] = {};
    uint8_t selected[kMaxAnchors] = {};
};
