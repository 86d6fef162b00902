#include "jigsaw-plugin/ui/LayoutShaping.h"

#include <algorithm>

#include "jigsaw-plugin/ui/CutterBase.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"
#include "jigsaw-plugin/ui/LayoutVariation.h"

using enum LayoutUndoStep::Kind;
using enum LayoutUndoStep::Tag;

LayoutVariation LayoutShaping::Variation(float amplitudeS, float amplitudeH, float amplitudeU) const
{
    return LayoutVariation(m_main.m_cutter ? m_main.m_cutter->shape : LayoutVariation::DefaultShape(), amplitudeS,
                           amplitudeH, amplitudeU);
}

void LayoutShaping::SetKnotRandomness(float value)
{
    if (!m_main.m_history.Snapshot(kUndoKnots))
        return;
    m_main.m_grid.SetKnotRandomness(value);
    m_main.m_grid.RandomizeKnots(false);
    m_main.m_grid.RedrawLayout();
    m_main.m_history.Commit(kUndoKnots, 0);
}

void LayoutShaping::ApplyShapeToSegment(KnifeSegment& knife, float amplitudeS, float amplitudeH, float amplitudeU,
                                        bool selectedAnchorsOnly, bool flip, bool flipH)
{
    Variation(amplitudeS, amplitudeH, amplitudeU).ShapeKnife(knife, selectedAnchorsOnly, flip, flipH);
}

void LayoutShaping::ApplyShapeToKnives(bool selectedOnly, float amplitudeS, float amplitudeH, float amplitudeU,
                                       bool selectedAnchorsOnly)
{
    const bool every = !selectedOnly || !m_main.m_knifeSelection.IsAnySelected();
    Variation(amplitudeS, amplitudeH, amplitudeU)
        .ShapeKnives(m_main.m_layout, every, selectedAnchorsOnly, false, false);
}

void LayoutShaping::FlipHShapeOfKnives(bool selectedOnly, float amplitudeS, float amplitudeH, float amplitudeU)
{
    const bool every = !selectedOnly || !m_main.m_knifeSelection.IsAnySelected();
    Variation(amplitudeS, amplitudeH, amplitudeU).ShapeKnives(m_main.m_layout, every, true, true, true);
}

void LayoutShaping::FlipUShapeOfKnives(bool selectedOnly, float amplitudeS, float amplitudeH, float amplitudeU)
{
    const bool every = !selectedOnly || !m_main.m_knifeSelection.IsAnySelected();
    Variation(amplitudeS, amplitudeH, amplitudeU).ShapeKnives(m_main.m_layout, every, true, true, false);
}

void LayoutShaping::ApplyCutterShape(float amplitudeS, float amplitudeH, float amplitudeU, bool selectedAnchorsOnly,
                                     bool commit)
{
    if (commit && !m_main.m_history.Commit(kUndoWhole, kTagCutterShape))
        return;
    ApplyShapeToKnives(true, amplitudeS, amplitudeH, amplitudeU, selectedAnchorsOnly);
    m_main.m_grid.RedrawLayout();
}

void LayoutShaping::CloneFlipH(float amplitudeS, float amplitudeH, float amplitudeU)
{
    if (!m_main.m_history.Commit(kUndoWhole, kTagCutterShape))
        return;
    FlipHShapeOfKnives(true, amplitudeS, amplitudeH, amplitudeU);
    m_main.m_grid.RedrawLayout();
}

void LayoutShaping::CloneFlipU(float amplitudeS, float amplitudeH, float amplitudeU)
{
    if (!m_main.m_history.Commit(kUndoWhole, kTagCutterShape))
        return;
    FlipUShapeOfKnives(true, amplitudeS, amplitudeH, amplitudeU);
    m_main.m_grid.RedrawLayout();
}

void LayoutShaping::SetMutations(float amplitudeS, float amplitudeH, float amplitudeU)
{
    ApplyCutterShape(amplitudeS, amplitudeH, amplitudeU, true, true);
}

void LayoutShaping::SetRowsColumns(int32_t rows, int32_t columns)
{
    const int32_t r = rows == -1 ? m_main.m_layout.hLineCount + 1 : rows;
    const int32_t c = columns == -1 ? m_main.m_layout.vLineCount + 1 : columns;
    if ((r != m_main.m_layout.hLineCount + 1 || c != m_main.m_layout.vLineCount + 1) &&
        !m_main.m_history.Commit(kUndoWhole, kTagRowsColumns))
        return;
    if (!m_main.m_grid.SetKnifeCounts(uint16_t(std::clamp(c, 0, 0xFFFF)), uint16_t(std::clamp(r, 0, 0xFFFF))))
        return;
    if (m_main.m_cutter)
        ApplyCutterShape(m_main.m_cutter->mutationS, m_main.m_cutter->mutationH, m_main.m_cutter->mutationU, false,
                         false);
    else
        ApplyCutterShape(0.0f, 0.0f, 0.0f, false, false);
    m_main.m_grid.DrawRulerMarkers();
}

void LayoutShaping::CopyShapeToCutter(const KnifeSegment& knife)
{
    if (m_main.m_cutter)
        m_main.m_cutter->LoadShape(knife.anchorCount, knife.u, knife.h, knife.s, false);
}
