// JigsawMainWindow: the layout a run starts with when nothing is stored, the
// conversion between pieces across and pieces down, and the line commands
// of the split rulers: insert, delete, arrange and centre.
#include <algorithm>

#include "jigsaw-plugin/ui/JigsawMainWindow.h"

bool JigsawMainWindow::DefaultLayout()
{
    const uint32_t w = m_workingImage.GetWidth();
    const uint32_t h = m_workingImage.GetHeight();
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
    if (h == 0)
        return 1;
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

// Insertion and deletion rebuild the grid for one line more or less and take
// every knot and knife from the old grid: `from` maps a new column (or row,
// line, band) to the old one, -1 for a new one.
bool JigsawMainWindow::RebuildLines(bool vertical, bool insert, uint16_t index, float position)
{
    const uint16_t a = m_layout.vLineCount;
    const uint16_t b = m_layout.hLineCount;
    const std::vector<GridNode> oldKnots = m_layout.knots;
    const std::vector<KnifeSegment> oldV = m_layout.vSegments;
    const std::vector<KnifeSegment> oldH = m_layout.hSegments;
    float oldPositions[KnifeLayout::kMaxLines];
    const float* source = vertical ? m_layout.vLinePos : m_layout.hLinePos;
    const uint16_t oldCount = vertical ? a : b;
    std::copy(source, source + oldCount, oldPositions);

    const int delta = insert ? 1 : -1;
    const uint16_t na = uint16_t(vertical ? a + delta : a);
    const uint16_t nb = uint16_t(vertical ? b : b + delta);
    if (!SetKnifeCounts(uint16_t(na + 1), uint16_t(nb + 1)))
        return false;

    // Lines: the new one at index, or the deleted one left out.
    float* positions = vertical ? m_layout.vLinePos : m_layout.hLinePos;
    const uint16_t newCount = vertical ? na : nb;
    for (uint16_t i = 0; i < newCount; ++i) {
        if (insert)
            positions[i] = i == index ? position : oldPositions[i > index ? i - 1 : i];
        else
            positions[i] = oldPositions[i >= index ? i + 1 : i];
    }
    // A map of one grid direction from new to old: lines (and the knife
    // bands beside them) shift at the index; knot columns shift one further.
    const auto fromLine = [&](uint32_t n) -> int32_t {
        if (insert)
            return n == index ? -1 : int32_t(n > index ? n - 1 : n);
        return int32_t(n >= index ? n + 1 : n);
    };
    const auto fromKnot = [&](uint32_t n) -> int32_t {
        if (insert)
            return n == uint32_t(index) + 1 ? -1 : int32_t(n > uint32_t(index) + 1 ? n - 1 : n);
        return int32_t(n >= uint32_t(index) + 1 ? n + 1 : n);
    };
    const auto same = [](uint32_t n) -> int32_t { return int32_t(n); };

    // Knots.
    const uint32_t oldColumns = a + 2u;
    for (uint32_t r = 0; r < nb + 2u; ++r) {
        for (uint32_t c = 0; c < na + 2u; ++c) {
            const int32_t oc = vertical ? fromKnot(c) : same(c);
            const int32_t orow = vertical ? same(r) : fromKnot(r);
            GridNode& knot = m_layout.knots[m_layout.KnotIndex(c, r)];
            if (oc < 0 || orow < 0) {
                knot.dx = knot.dy = 0.0f;
            } else {
                const GridNode& old = oldKnots[size_t(orow) * oldColumns + size_t(oc)];
                knot.dx = old.dx;
                knot.dy = old.dy;
            }
        }
    }
    const float ms = m_cutter ? m_cutter->mutationS : 0.0f;
    const float mh = m_cutter ? m_cutter->mutationH : 0.0f;
    const float mu = m_cutter ? m_cutter->mutationU : 0.0f;
    // Vertical knives: band by band, line by line.
    for (uint32_t band = 0; band <= nb; ++band) {
        for (uint32_t i = 0; i < na; ++i) {
            const int32_t ol = vertical ? fromLine(i) : same(i);
            const int32_t ob = vertical ? same(band) : fromLine(band);
            KnifeSegment& knife = m_layout.vSegments[band * na + i];
            if (ol < 0 || ob < 0)
                ApplyShapeToSegment(knife, ms, mh, mu, false, false, false);
            else
                knife.CopyShape(oldV[size_t(ob) * a + size_t(ol)]);
        }
    }
    // Horizontal knives: line by line, band by band.
    for (uint32_t j = 0; j < nb; ++j) {
        for (uint32_t band = 0; band <= na; ++band) {
            const int32_t oj = vertical ? same(j) : fromLine(j);
            const int32_t ob = vertical ? fromLine(band) : same(band);
            KnifeSegment& knife = m_layout.hSegments[j * (na + 1u) + band];
            if (oj < 0 || ob < 0)
                ApplyShapeToSegment(knife, ms, mh, mu, false, false, false);
            else
                knife.CopyShape(oldH[size_t(oj) * (a + 1u) + size_t(ob)]);
        }
    }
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
    while (k < count && !(positions[k] > float(f)))
        ++k;
    return RebuildLines(vertical, true, k, float(f));
}

bool JigsawMainWindow::DeleteLine(bool vertical, uint16_t index)
{
    const uint16_t count = vertical ? m_layout.vLineCount : m_layout.hLineCount;
    if (index >= count || !m_cutter)
        return false;
    return RebuildLines(vertical, false, index, 0.0f);
}

bool JigsawMainWindow::InsertLineWithUndo(bool vertical, int16_t x, int16_t y)
{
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
    if (n == 0 || (n >= 2 && index >= n))
        return;
    if (!SnapshotLayout(kUndoLines))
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
    if (redraw) {
        DrawRulerMarkers();
        RedrawLayout();
    }
    CommitLayoutUndo(kUndoLines, 0);
}
