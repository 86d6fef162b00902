/*
 * Checks a line command, records undo and changes the layout. Inserting and deleting both end in
 * RebuildLines, which makes the grid anew and refreshes what depends on the counts; their undo
 * variants commit the whole layout before the change. Arranging and centring only move positions,
 * so they take a lines snapshot before and commit it after. That order matters: a whole step is
 * written from the unchanged layout, a partial one is compared with the changed one.
 */
#include "jigsaw-plugin/ui/LineCommands.h"

#include <algorithm>

#include "jigsaw-plugin/engine/KnifeLayout.h"
#include "jigsaw-plugin/ui/CutterBase.h"
#include "jigsaw-plugin/ui/KnifeGrid.h"
#include "jigsaw-plugin/ui/KnifeSelection.h"
#include "jigsaw-plugin/ui/LayoutHistory.h"
#include "jigsaw-plugin/ui/LayoutShaping.h"
#include "jigsaw-plugin/ui/LineChange.h"
#include "jigsaw-plugin/ui/MainFrame.h"
#include "jigsaw-plugin/ui/MainView.h"

using enum LayoutUndoStep::Kind;
using enum LayoutUndoStep::Tag;

LineCommands::LineCommands(KnifeLayout& layout, KnifeSelection& selection, KnifeGrid& grid, LayoutHistory& history,
                           const LayoutShaping& shaping, const MainView& view,
                           const std::unique_ptr<CutterBase>& cutter, MainFrame& frame)
    : m_layout(layout), m_selection(selection), m_grid(grid), m_history(history), m_shaping(shaping), m_view(view),
      m_cutter(cutter), m_frame(frame)
{}

// The point must lie strictly inside the preview along the line's own axis; the other coordinate
// is not looked at. The position it maps to must also fall within 0..1 of the layout.
bool LineCommands::CanInsertLine(bool vertical, int16_t x, int16_t y) const
{
    if (vertical ? m_layout.vLineCount >= kMaxInsertLines || x <= m_view.preview.left || x >= m_view.preview.right
                 : m_layout.hLineCount >= kMaxInsertLines || y <= m_view.preview.top || y >= m_view.preview.bottom)
        return false;
    const double f = m_grid.Markers().PositionAt(vertical, vertical ? x : y);
    return f >= 0.0 && f <= 1.0;
}

// The Cutter counts pieces, not lines: 3 vertical lines make 4 columns. Without a Cutter there is
// nothing to show.
void LineCommands::ShowCutterCounts()
{
    if (!m_cutter)
        return;
    m_cutter->columns = uint16_t(m_layout.vLineCount + 1);
    m_cutter->rows = uint16_t(m_layout.hLineCount + 1);
    m_cutter->UpdateControls();
}

bool LineCommands::RebuildLines(bool vertical, bool insert, uint16_t index, float position)
{
    // Must come before SetKnifeCounts, since it copies the old grid that Apply reads from.
    const LineChange change(m_layout, vertical, insert, index, position);
    if (!m_grid.SetKnifeCounts(change.Columns(), change.Rows()))
        return false;
    // The variation matters only for knives new to the grid; the others are copied with their
    // shapes. The counts, selection, splitter and markers below are brought up to date after this,
    // when the new grid is complete.
    change.Apply(m_layout, m_shaping.CutterVariation());
    ShowCutterCounts();
    m_selection.Update();
    m_grid.RecomputeSplitter(m_grid.Layers().GetViewRect(), m_grid.Layers().GetImageRect(), false);
    m_grid.DrawRulerMarkers();
    m_frame.Repaint(m_view.preview);
    return true;
}

bool LineCommands::InsertLine(bool vertical, int16_t x, int16_t y)
{
    if (!CanInsertLine(vertical, x, y))
        return false;
    const double f = m_grid.Markers().PositionAt(vertical, vertical ? x : y);
    const uint16_t count = vertical ? m_layout.vLineCount : m_layout.hLineCount;
    const float* positions = vertical ? m_layout.vLinePos : m_layout.hLinePos;
    uint16_t k = 0;
    // Finds the first line beyond the point, which keeps the positions ascending. With lines at
    // 0.25, 0.5 and 0.75, a point at 0.5 gives k = 2, so a line at an equal position goes after
    // the existing one.
    while (k < count && !(positions[k] > float(f)))
        ++k;
    return RebuildLines(vertical, true, k, float(f));
}

bool LineCommands::DeleteLine(bool vertical, uint16_t index)
{
    const uint16_t count = vertical ? m_layout.vLineCount : m_layout.hLineCount;
    // The index is checked before LineChange is built, which relies on it.
    if (index >= count || !m_cutter)
        return false;
    return RebuildLines(vertical, false, index, 0.0f);
}

bool LineCommands::InsertLineWithUndo(bool vertical, int16_t x, int16_t y)
{
    // The test comes before the commit so that a refused insert does not replace the current undo
    // step. Insert and delete use the same tag, and LayoutUndoStep lets successive changes of one
    // tag share a step.
    if (!CanInsertLine(vertical, x, y) || !m_history.Commit(kUndoWhole, kTagLineInsertDelete))
        return false;
    return InsertLine(vertical, x, y);
}

bool LineCommands::DeleteLineWithUndo(bool vertical, uint16_t index)
{
    const uint16_t count = vertical ? m_layout.vLineCount : m_layout.hLineCount;
    // DeleteLine's own conditions are repeated here, for they must hold before the step is
    // committed.
    if (index >= count || !m_cutter || !m_history.Commit(kUndoWhole, kTagLineInsertDelete))
        return false;
    return DeleteLine(vertical, index);
}

void LineCommands::ArrangeLines(bool horizontal)
{
    // Without a snapshot the change could not be undone, so nothing is moved.
    if (!m_history.Snapshot(kUndoLines))
        return;
    if (horizontal)
        KnifeLayout::SpaceEvenly(m_layout.hLinePos, m_layout.hLineCount);
    else
        KnifeLayout::SpaceEvenly(m_layout.vLinePos, m_layout.vLineCount);
    m_grid.DrawRulerMarkers();
    m_grid.RedrawLayout();
    m_history.Commit(kUndoLines, 0);
}

void LineCommands::CenterLine(bool horizontal, uint16_t index)
{
    const uint16_t n = horizontal ? m_layout.hLineCount : m_layout.vLineCount;
    // A single line has just one place to go, so its index is not checked; with two or more it
    // must be in range for the neighbours read below.
    if (n == 0 || (n >= 2 && index >= n))
        return;
    if (!m_history.Snapshot(kUndoLines))
        return;
    float* p = horizontal ? m_layout.hLinePos : m_layout.vLinePos;
    if (n < 2)
        p[0] = 0.5f;
    else if (index == 0)
        p[0] = p[1] / 2;
    else if (index == n - 1)
        p[n - 1] = (p[n - 2] + 1) / 2;
    else
        p[index] = (p[index - 1] + p[index + 1]) / 2;
    m_grid.DrawRulerMarkers();
    m_grid.RedrawLayout();
    // Commits after the move because the step is kept only if a position changed; a line already
    // centred leaves the earlier step in place.
    m_history.Commit(kUndoLines, 0);
}
