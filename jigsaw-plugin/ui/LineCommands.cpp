#include "jigsaw-plugin/ui/LineCommands.h"

#include <algorithm>

#include "jigsaw-plugin/ui/CutterBase.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"
#include "jigsaw-plugin/ui/LayoutVariation.h"
#include "jigsaw-plugin/ui/LineChange.h"

using enum LayoutUndoStep::Kind;
using enum LayoutUndoStep::Tag;

bool LineCommands::CanInsertLine(bool vertical, int16_t x, int16_t y) const
{
    if (vertical ? m_main.m_layout.vLineCount >= JigsawMainWindow::kMaxInsertLines || x <= m_main.m_view.preview.left ||
                       x >= m_main.m_view.preview.right
                 : m_main.m_layout.hLineCount >= JigsawMainWindow::kMaxInsertLines || y <= m_main.m_view.preview.top ||
                       y >= m_main.m_view.preview.bottom)
        return false;
    const double f = m_main.m_grid.Markers().PositionAt(vertical, vertical ? x : y);
    return f >= 0.0 && f <= 1.0;
}

void LineCommands::ShowCutterCounts()
{
    if (!m_main.m_cutter)
        return;
    m_main.m_cutter->columns = uint16_t(m_main.m_layout.vLineCount + 1);
    m_main.m_cutter->rows = uint16_t(m_main.m_layout.hLineCount + 1);
    m_main.m_cutter->UpdateControls();
}

bool LineCommands::RebuildLines(bool vertical, bool insert, uint16_t index, float position)
{
    const LineChange change(m_main.m_layout, vertical, insert, index, position);
    if (!m_main.m_grid.SetKnifeCounts(change.Columns(), change.Rows()))
        return false;
    if (m_main.m_cutter)
        change.Apply(m_main.m_layout, m_main.m_shaping.Variation(m_main.m_cutter->mutationS, m_main.m_cutter->mutationH,
                                                                 m_main.m_cutter->mutationU));
    else
        change.Apply(m_main.m_layout, m_main.m_shaping.Variation(0.0f, 0.0f, 0.0f));
    ShowCutterCounts();
    m_main.UpdateAnyKnifeSelected();
    m_main.m_grid.RecomputeSplitter(m_main.m_grid.Layers().GetViewRect(), m_main.m_grid.Layers().GetImageRect(), false);
    m_main.m_grid.DrawRulerMarkers();
    m_main.ComposeAndPaintPreview();
    return true;
}

bool LineCommands::InsertLine(bool vertical, int16_t x, int16_t y)
{
    if (!CanInsertLine(vertical, x, y))
        return false;
    const double f = m_main.m_grid.Markers().PositionAt(vertical, vertical ? x : y);
    const uint16_t count = vertical ? m_main.m_layout.vLineCount : m_main.m_layout.hLineCount;
    const float* positions = vertical ? m_main.m_layout.vLinePos : m_main.m_layout.hLinePos;
    uint16_t k = 0;
    while (k < count && !(positions[k] > float(f)))
        ++k;
    return RebuildLines(vertical, true, k, float(f));
}

bool LineCommands::DeleteLine(bool vertical, uint16_t index)
{
    const uint16_t count = vertical ? m_main.m_layout.vLineCount : m_main.m_layout.hLineCount;
    if (index >= count || !m_main.m_cutter)
        return false;
    return RebuildLines(vertical, false, index, 0.0f);
}

bool LineCommands::InsertLineWithUndo(bool vertical, int16_t x, int16_t y)
{
    if (!CanInsertLine(vertical, x, y) || !m_main.m_history.Commit(kUndoWhole, kTagLineInsertDelete))
        return false;
    return InsertLine(vertical, x, y);
}

bool LineCommands::DeleteLineWithUndo(bool vertical, uint16_t index)
{
    const uint16_t count = vertical ? m_main.m_layout.vLineCount : m_main.m_layout.hLineCount;
    if (index >= count || !m_main.m_cutter || !m_main.m_history.Commit(kUndoWhole, kTagLineInsertDelete))
        return false;
    return DeleteLine(vertical, index);
}

void LineCommands::ArrangeLines(bool horizontal, bool redraw)
{
    if (!m_main.m_history.Snapshot(kUndoLines))
        return;
    if (horizontal)
        KnifeLayout::SpaceEvenly(m_main.m_layout.hLinePos, m_main.m_layout.hLineCount);
    else
        KnifeLayout::SpaceEvenly(m_main.m_layout.vLinePos, m_main.m_layout.vLineCount);
    if (redraw) {
        m_main.m_grid.DrawRulerMarkers();
        m_main.m_grid.RedrawLayout();
    }
    m_main.m_history.Commit(kUndoLines, 0);
}

void LineCommands::CenterLine(bool horizontal, uint16_t index, bool redraw)
{
    const uint16_t n = horizontal ? m_main.m_layout.hLineCount : m_main.m_layout.vLineCount;
    if (n == 0 || (n >= 2 && index >= n))
        return;
    if (!m_main.m_history.Snapshot(kUndoLines))
        return;
    float* p = horizontal ? m_main.m_layout.hLinePos : m_main.m_layout.vLinePos;
    if (n < 2)
        p[0] = 0.5f;
    else if (index == 0)
        p[0] = p[1] / 2;
    else if (index == n - 1)
        p[n - 1] = (p[n - 2] + 1) / 2;
    else
        p[index] = (p[index - 1] + p[index + 1]) / 2;
    if (redraw) {
        m_main.m_grid.DrawRulerMarkers();
        m_main.m_grid.RedrawLayout();
    }
    m_main.m_history.Commit(kUndoLines, 0);
}
