/*
 * Applies knot randomness, knife shapes and grid size to the layout, each inside the undo bracket
 * it needs. Shapes come from the Cutter when there is one and from defaults otherwise. If the undo
 * step cannot be stored, the layout is left unchanged.
 */
#include "jigsaw-plugin/ui/LayoutShaping.h"

#include <algorithm>

#include "jigsaw-plugin/ui/CutterBase.h"
#include "jigsaw-plugin/ui/KnifeGrid.h"
#include "jigsaw-plugin/ui/KnifeSelection.h"
#include "jigsaw-plugin/ui/LayoutHistory.h"

LayoutShaping::LayoutShaping(KnifeLayout& layout, KnifeSelection& selection, KnifeGrid& grid, LayoutHistory& history,
                             const std::unique_ptr<CutterBase>& cutter)
    : m_layout(layout), m_selection(selection), m_grid(grid), m_history(history), m_cutter(cutter)
{}

LayoutVariation LayoutShaping::Variation(const Mutation& mutation) const
{
    return LayoutVariation(m_cutter ? m_cutter->shape : LayoutVariation::DefaultShape(), mutation);
}

LayoutVariation LayoutShaping::CutterVariation() const
{
    return Variation(m_cutter ? m_cutter->mutation : Mutation{});
}

// The snapshot holds the knots before they are randomised, and the commit closes the step once
// they are redrawn.
void LayoutShaping::SetKnotRandomness(float value)
{
    if (!m_history.Snapshot(LayoutHistory::kUndoKnots))
        return;
    m_grid.SetKnotRandomness(value);
    m_grid.RandomizeKnots(false);
    m_grid.RedrawLayout();
    m_history.Commit(LayoutHistory::kUndoKnots, 0);
}

void LayoutShaping::ShapeAffectedKnives(const LayoutVariation& variation, LayoutVariation::Anchors anchors,
                                        LayoutVariation::Flip flip)
{
    // The second argument asks for every knife, which applies when none is selected.
    variation.ShapeKnives(m_layout, !m_selection.IsAnySelected(), anchors, flip);
    m_grid.RedrawLayout();
}

void LayoutShaping::ApplyCutterShape(const Mutation& mutation, LayoutVariation::Anchors anchors,
                                     LayoutVariation::Flip flip)
{
    // A whole step stores the current layout, so it must precede the shaping.
    if (!m_history.Commit(LayoutHistory::kUndoWhole, LayoutHistory::kTagCutterShape))
        return;
    ShapeAffectedKnives(Variation(mutation), anchors, flip);
}

void LayoutShaping::SetRowsColumns(int32_t rows, int32_t columns)
{
    // -1 keeps the present count, which is one more than the lines: 3 horizontal lines make 4
    // rows. Asking for the counts already there adds no undo step.
    const int32_t r = rows == -1 ? m_layout.hLineCount + 1 : rows;
    const int32_t c = columns == -1 ? m_layout.vLineCount + 1 : columns;
    if ((r != m_layout.hLineCount + 1 || c != m_layout.vLineCount + 1) &&
        !m_history.Commit(LayoutHistory::kUndoWhole, LayoutHistory::kTagRowsColumns))
        return;
    // Clamping comes before the narrowing cast, so 70000 becomes 65535 instead of wrapping to
    // 4464.
    if (!m_grid.SetKnifeCounts(uint16_t(std::clamp(c, 0, 0xFFFF)), uint16_t(std::clamp(r, 0, 0xFFFF))))
        return;
    ShapeAffectedKnives(CutterVariation(), LayoutVariation::Anchors::kAll, LayoutVariation::Flip::kNone);
    m_grid.DrawRulerMarkers();
}

void LayoutShaping::CopyShapeToCutter(const KnifeSegment& knife)
{
    if (m_cutter)
        m_cutter->LoadShape(knife.anchorCount, knife.u, knife.h, knife.s, false);
}
