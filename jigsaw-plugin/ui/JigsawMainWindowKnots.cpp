// JigsawMainWindow: what the window does for the Cutter: the Cutter's shape
// copied into the knives with random variation, flips, counts, knot
// randomness, and a knife's shape sent back.
#include <algorithm>

#include "jigsaw-plugin/ui/CutterBase.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"
#include "jigsaw-plugin/ui/LayoutVariation.h"

// Builds a LayoutVariation from the Cutter's shape, or from the default shape when there is no
// Cutter, and uses it to write shapes into the knives of m_layout. The inner methods change knives
// without undo or redraw. The commands around them first secure an undo step, give up if that
// fails, then shape and redraw. Knot randomness follows a different order, with a snapshot before
// the change and the commit after it.
LayoutVariation JigsawMainWindow::Variation(float amplitudeS, float amplitudeH, float amplitudeU) const
{
    return LayoutVariation(m_cutter ? m_cutter->shape : LayoutVariation::DefaultShape(), amplitudeS, amplitudeH,
                           amplitudeU);
}

void JigsawMainWindow::RandomizeKnots(bool all)
{
    // With no knife selected, the scatter covers the whole layout even when all is false.
    LayoutVariation::ScatterKnots(m_layout, all || !m_knifeSelection.IsAnySelected(), m_knotRandomness);
}

void JigsawMainWindow::SetKnotRandomness(float value)
{
    // The state before the change has to be captured first; if that fails, the old randomness
    // stays.
    if (!SnapshotLayout(kUndoKnots))
        return;
    // Stored before RandomizeKnots runs, since that reads the member. A value of 1.7 becomes 1.0.
    m_knotRandomness = std::clamp(value, 0.0f, 1.0f);
    RandomizeKnots(false);
    RedrawLayout();
    CommitLayoutUndo(kUndoKnots, 0);
}

void JigsawMainWindow::ApplyShapeToSegment(KnifeSegment& knife, float amplitudeS, float amplitudeH, float amplitudeU,
                                           bool selectedAnchorsOnly, bool flip, bool flipH)
{
    Variation(amplitudeS, amplitudeH, amplitudeU).ShapeKnife(knife, selectedAnchorsOnly, flip, flipH);
}

void JigsawMainWindow::ApplyShapeToKnives(bool selectedOnly, float amplitudeS, float amplitudeH, float amplitudeU,
                                          bool selectedAnchorsOnly)
{
    // An empty selection counts as the whole layout, so a command for the selected knives still
    // has an effect when none is selected.
    const bool every = !selectedOnly || !m_knifeSelection.IsAnySelected();
    Variation(amplitudeS, amplitudeH, amplitudeU).ShapeKnives(m_layout, every, selectedAnchorsOnly, false, false);
}

void JigsawMainWindow::FlipHShapeOfKnives(bool selectedOnly, float amplitudeS, float amplitudeH, float amplitudeU)
{
    const bool every = !selectedOnly || !m_knifeSelection.IsAnySelected();
    // The last two arguments ask for a flip and choose H; FlipUShapeOfKnives passes false in the
    // last place to choose U. Both keep to the selected anchors.
    Variation(amplitudeS, amplitudeH, amplitudeU).ShapeKnives(m_layout, every, true, true, true);
}

void JigsawMainWindow::FlipUShapeOfKnives(bool selectedOnly, float amplitudeS, float amplitudeH, float amplitudeU)
{
    const bool every = !selectedOnly || !m_knifeSelection.IsAnySelected();
    Variation(amplitudeS, amplitudeH, amplitudeU).ShapeKnives(m_layout, every, true, true, false);
}

void JigsawMainWindow::ApplyCutterShape(float amplitudeS, float amplitudeH, float amplitudeU, bool selectedAnchorsOnly,
                                        bool commit)
{
    // Passing commit as false is for a caller that has dealt with undo itself, as SetRowsColumns
    // does. A failed commit leaves the knives as they were.
    if (commit && !CommitLayoutUndo(kUndoWhole, kTagCutterShape))
        return;
    ApplyShapeToKnives(true, amplitudeS, amplitudeH, amplitudeU, selectedAnchorsOnly);
    RedrawLayout();
}

void JigsawMainWindow::CloneFlipH(float amplitudeS, float amplitudeH, float amplitudeU)
{
    if (!CommitLayoutUndo(kUndoWhole, kTagCutterShape))
        return;
    FlipHShapeOfKnives(true, amplitudeS, amplitudeH, amplitudeU);
    RedrawLayout();
}

void JigsawMainWindow::CloneFlipU(float amplitudeS, float amplitudeH, float amplitudeU)
{
    if (!CommitLayoutUndo(kUndoWhole, kTagCutterShape))
        return;
    FlipUShapeOfKnives(true, amplitudeS, amplitudeH, amplitudeU);
    RedrawLayout();
}

void JigsawMainWindow::SetMutations(float amplitudeS, float amplitudeH, float amplitudeU)
{
    ApplyCutterShape(amplitudeS, amplitudeH, amplitudeU, true, true);
}

void JigsawMainWindow::SetRowsColumns(int32_t rows, int32_t columns)
{
    // -1 keeps the present number. Pieces are one more than the lines between them, so 3
    // horizontal lines stand for 4 rows.
    const int32_t r = rows == -1 ? m_layout.hLineCount + 1 : rows;
    const int32_t c = columns == -1 ? m_layout.vLineCount + 1 : columns;
    // An undo step is made when a count really changes. Asking for 4 rows with 3 horizontal lines
    // and -1 columns goes on without one.
    if ((r != m_layout.hLineCount + 1 || c != m_layout.vLineCount + 1) &&
        !CommitLayoutUndo(kUndoWhole, kTagRowsColumns))
        return;
    // Clamped before narrowing: 70000 becomes 65535, where a bare cast to 16 bits would give 4464.
    // Columns go first in this call.
    if (!SetKnifeCounts(uint16_t(std::clamp(c, 0, 0xFFFF)), uint16_t(std::clamp(r, 0, 0xFFFF))))
        return;
    // Resizing is followed by shaping with whole shapes rather than selected anchors. Commit is
    // false because the undo step was settled above.
    if (m_cutter)
        ApplyCutterShape(m_cutter->mutationS, m_cutter->mutationH, m_cutter->mutationU, false, false);
    else
        ApplyCutterShape(0.0f, 0.0f, 0.0f, false, false);
    DrawRulerMarkers();
}

void JigsawMainWindow::DefaultKnifeShape(KnifeSegment& knife)
{
    knife.SetDefaultShape();
    // Comes after the default shape is set, so that the mean is taken from the new values.
    knife.UpdateMeanU();
}

void JigsawMainWindow::CopyShapeToCutter(const KnifeSegment& knife)
{
    // The knife's three arrays go over together with their anchor count. Without a Cutter the call
    // does nothing.
    if (m_cutter)
        m_cutter->LoadShape(knife.anchorCount, knife.u, knife.h, knife.s, false);
}

KnifeSegment* JigsawMainWindow::KnifeById(uint32_t id)
{
    return m_knifeSelection.KnifeById(id);
}

void JigsawMainWindow::UpdateAnyKnifeSelected()
{
    m_knifeSelection.Update();
}
