// JigsawMainWindow: the layout a run starts with when nothing is stored, the
// conversion between pieces across and pieces down, and the line commands
// of the split rulers: insert, delete, arrange and centre.
#include <algorithm>

#include "jigsaw-plugin/ui/CutterBase.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"
#include "jigsaw-plugin/ui/LayoutVariation.h"
#include "jigsaw-plugin/ui/LineChange.h"

// Picks a starting grid that suits the working image's proportions, and later changes the number
// or place of the cutting lines. Line positions are fractions from 0 to 1, held in m_layout in
// rising order. Inserting and deleting meet in RebuildLines, which records the change, resizes the
// layout, applies the change and repaints. The versions with undo test the request before
// committing a step. Arranging and centring move lines in place between a snapshot and its commit.
bool JigsawMainWindow::DefaultLayout()
{
    const uint32_t w = m_workingImage.GetWidth();
    const uint32_t h = m_workingImage.GetHeight();
    // The shorter side gets 2 pieces and the longer one follows from the proportions: 300 by 200
    // gives 3 columns and 2 rows. A square image takes the second branch and gets 2 by 2.
    const uint32_t columns = w > h ? ColumnsForRows(2) : 2;
    const uint32_t rows = w > h ? 2 : RowsForColumns(2);
    if (!SetKnifeCounts(uint16_t(columns), uint16_t(rows)))
        return false;
    for (KnifeSegment& knife : m_layout.vSegments)
        DefaultKnifeShape(knife);
    for (KnifeSegment& knife : m_layout.hSegments)
        DefaultKnifeShape(knife);
    return true;
}

uint32_t JigsawMainWindow::ColumnsForRows(uint32_t rows) const
{
    const uint64_t r = std::clamp<uint32_t>(rows, 1, 100);
    const uint64_t w = m_workingImage.GetWidth();
    const uint64_t h = m_workingImage.GetHeight();
    // An image without height would divide by zero below, so one column is the answer.
    if (h == 0)
        return 1;
    // Rounds down: 3 rows on 1000 by 700 give 3000 / 700, so 4 columns. The result is then held to
    // 1 to 100.
    const uint64_t c = r * w / h;
    return c >= 100 ? 100 : c == 0 ? 1 : uint32_t(c);
}

uint32_t JigsawMainWindow::RowsForColumns(uint32_t columns) const
{
    const uint32_t c = std::clamp<uint32_t>(columns, 1, 100);
    const uint64_t w = m_workingImage.GetWidth();
    const uint64_t h = m_workingImage.GetHeight();
    if (w == 0)
        return 1;
    uint32_t r = uint32_t(std::clamp<uint64_t>(c * h / w, 1, 100));
    // Both conversions round down, so the first guess may not lead back to the same columns, and
    // the rows on either side are tried. For 4 columns on 300 by 200 the guess is 2 rows, which
    // gives 3 columns; 3 rows give 4, so 3 is taken. If neither neighbour fits, the guess stands.
    if (ColumnsForRows(r) != c) {
        if (ColumnsForRows(r + 1) == c)
            r = r + 1;
        else if (r >= 1 && ColumnsForRows(r - 1) == c)
            r = r - 1;
    }
    return std::clamp<uint32_t>(r, 1, 100);
}

bool JigsawMainWindow::CanInsertLine(bool vertical, int16_t x, int16_t y) const
{
    // A vertical line is judged by x alone and a horizontal one by y, because the point may lie on
    // a marker strip outside the preview. The preview's edges themselves are refused.
    if (vertical ? m_layout.vLineCount >= kMaxInsertLines || x <= m_previewRect.left || x >= m_previewRect.right
                 : m_layout.hLineCount >= kMaxInsertLines || y <= m_previewRect.top || y >= m_previewRect.bottom)
        return false;
    const double f = m_rulerMarkers.PositionAt(vertical, vertical ? x : y);
    return f >= 0.0 && f <= 1.0;
}

void JigsawMainWindow::ShowCutterCounts()
{
    if (!m_cutter)
        return;
    m_cutter->columns = uint16_t(m_layout.vLineCount + 1);
    m_cutter->rows = uint16_t(m_layout.hLineCount + 1);
    m_cutter->UpdateControls();
}

bool JigsawMainWindow::RebuildLines(bool vertical, bool insert, uint16_t index, float position)
{
    // Has to be built before SetKnifeCounts, while m_layout still holds the old lines. It also
    // supplies the new counts.
    const LineChange change(m_layout, vertical, insert, index, position);
    if (!SetKnifeCounts(change.Columns(), change.Rows()))
        return false;
    // Applied to the resized layout, with the Cutter's mutations as the random amplitudes, or none
    // without a Cutter.
    if (m_cutter)
        change.Apply(m_layout, Variation(m_cutter->mutationS, m_cutter->mutationH, m_cutter->mutationU));
    else
        change.Apply(m_layout, Variation(0.0f, 0.0f, 0.0f));
    ShowCutterCounts();
    UpdateAnyKnifeSelected();
    RecomputeSplitter(m_knifeLayers.GetViewRect(), m_knifeLayers.GetImageRect(), false);
    DrawRulerMarkers();
    ComposeAndPaintPreview();
    return true;
}

bool JigsawMainWindow::InsertLine(bool vertical, int16_t x, int16_t y)
{
    if (!CanInsertLine(vertical, x, y))
        return false;
    const double f = m_rulerMarkers.PositionAt(vertical, vertical ? x : y);
    const uint16_t count = vertical ? m_layout.vLineCount : m_layout.hLineCount;
    const float* positions = vertical ? m_layout.vLinePos : m_layout.hLinePos;
    uint16_t k = 0;
    // Finds the first line beyond the new one. With lines at 0.25, 0.5 and 0.75, a new line at 0.5
    // gets index 2, after its equal.
    while (k < count && !(positions[k] > float(f)))
        ++k;
    return RebuildLines(vertical, true, k, float(f));
}

bool JigsawMainWindow::DeleteLine(bool vertical, uint16_t index)
{
    const uint16_t count = vertical ? m_layout.vLineCount : m_layout.hLineCount;
    // Deleting needs the Cutter to be present, whereas inserting can do without it.
    if (index >= count || !m_cutter)
        return false;
    return RebuildLines(vertical, false, index, 0.0f);
}

bool JigsawMainWindow::InsertLineWithUndo(bool vertical, int16_t x, int16_t y)
{
    // The test comes before the commit, so a refused insertion leaves no undo step behind.
    // InsertLine then tests again for callers that come to it directly.
    if (!CanInsertLine(vertical, x, y) || !CommitLayoutUndo(kUndoWhole, kTagLineInsertDelete))
        return false;
    return InsertLine(vertical, x, y);
}

bool JigsawMainWindow::DeleteLineWithUndo(bool vertical, uint16_t index)
{
    const uint16_t count = vertical ? m_layout.vLineCount : m_layout.hLineCount;
    if (index >= count || !m_cutter || !CommitLayoutUndo(kUndoWhole, kTagLineInsertDelete))
        return false;
    return DeleteLine(vertical, index);
}

void JigsawMainWindow::ArrangeLines(bool horizontal, bool redraw)
{
    // The old positions are captured before they are overwritten; the commit at the end also runs
    // when no redraw was asked for.
    if (!SnapshotLayout(kUndoLines))
        return;
    if (horizontal)
        KnifeLayout::SpaceEvenly(m_layout.hLinePos, m_layout.hLineCount);
    else
        KnifeLayout::SpaceEvenly(m_layout.vLinePos, m_layout.vLineCount);
    if (redraw) {
        DrawRulerMarkers();
        RedrawLayout();
    }
    CommitLayoutUndo(kUndoLines, 0);
}

void JigsawMainWindow::CenterLine(bool horizontal, uint16_t index, bool redraw)
{
    const uint16_t n = horizontal ? m_layout.hLineCount : m_layout.vLineCount;
    // A single line is centred whatever the index says; with two or more, the index must name an
    // existing line.
    if (n == 0 || (n >= 2 && index >= n))
        return;
    if (!SnapshotLayout(kUndoLines))
        return;
    float* p = horizontal ? m_layout.hLinePos : m_layout.vLinePos;
    // A line moves midway between its neighbours, with the edges 0 and 1 standing in at the ends.
    // For lines at 0.2, 0.5 and 0.9, index 0 goes to 0.25, index 1 to 0.55 and index 2 to 0.75.
    if (n < 2)
        p[0] = 0.5f;
    else if (index == 0)
        p[0] = p[1] / 2;
    else if (index == n - 1)
        p[n - 1] = (p[n - 2] + 1) / 2;
    else
        p[index] = (p[index - 1] + p[index + 1]) / 2;
    if (redraw) {
        DrawRulerMarkers();
        RedrawLayout();
    }
    CommitLayoutUndo(kUndoLines, 0);
}
