#pragma once
#include <cstdint>
#include <memory>

#include "jigsaw-plugin/ui/LayoutVariation.h"

class CutterBase;
class KnifeGrid;
class KnifeLayout;
class KnifeSegment;
class KnifeSelection;
class LayoutHistory;
struct Mutation;

// What the main window does for the Cutter: the Cutter's shape copied into
// the affected knives with random variation (mirrored for the clone's
// flips), the grid's counts, the knots' random displacement, and a
// knife's shape sent back. Each change is one layout undo step and ends
// with the layout's redraw.
class LayoutShaping {
public:
    LayoutShaping(KnifeLayout& layout, KnifeSelection& selection, KnifeGrid& grid, LayoutHistory& history,
                  const std::unique_ptr<CutterBase>& cutter);

    // The Cutter's shape (the default one without a Cutter) with the
    // mutation amounts, or with the Cutter's own (none without a Cutter).
    LayoutVariation Variation(const Mutation& mutation) const;
    LayoutVariation CutterVariation() const;
    // The knots of the selected knives (all while none is selected)
    // displaced anew at an amplitude.
    void SetKnotRandomness(float value);
    // The Cutter's shape into the affected knives: its selected anchors or
    // all, each knife first mirrored as asked (the clone's flips).
    void ApplyCutterShape(const Mutation& mutation, LayoutVariation::Anchors anchors,
                          LayoutVariation::Flip flip = LayoutVariation::Flip::kNone);
    // New counts (-1 keeps one), the knives taking the Cutter's shape.
    void SetRowsColumns(int32_t rows, int32_t columns);
    // A knife's shape (flips and knob size not applied) to the Cutter.
    void CopyShapeToCutter(const KnifeSegment& knife);

private:
    void ShapeAffectedKnives(const LayoutVariation& variation, LayoutVariation::Anchors anchors,
                             LayoutVariation::Flip flip);

    KnifeLayout& m_layout;
    KnifeSelection& m_selection;
    KnifeGrid& m_grid;
    LayoutHistory& m_history;
    const std::unique_ptr<CutterBase>& m_cutter;
};
