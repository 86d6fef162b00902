// JigsawMainWindow: random knot displacement, the default knife shape, and
// what the window does for the Cutter: the Cutter's shape copied into the
// knives with random variation, flips, counts, and a knife's shape sent back.
#include <algorithm>

#include "framework/base/CrtRandom.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

namespace {

constexpr float kNoRandomness = 0.001f;

// rand() scaled to 0..1 in the plug-in's extended-precision arithmetic.
long double RandomUnit()
{
    return static_cast<long double>(CrtRandom::Next()) / CrtRandom::kMax;
}

// The shape knives take when there is no Cutter: the default one, every
// anchor selected.
const CutterBase::Shape& DefaultShape()
{
    static const CutterBase::Shape shape = [] {
        CutterBase::Shape s;
        KnifeSegment knife;
        knife.SetDefaultShape();
        s.count = knife.anchorCount;
        for (uint32_t i = 0; i < s.count; ++i) {
            s.u[i] = knife.u[i];
            s.h[i] = knife.h[i];
            s.s[i] = knife.s[i];
            s.selected[i] = 1;
        }
        return s;
    }();
    return shape;
}

}  // namespace

void JigsawMainWindow::RandomizeKnots(bool all)
{
    const uint32_t columns = m_layout.KnotColumns();
    const uint32_t rows = m_layout.KnotRows();
    const uint32_t a = m_layout.vLineCount;
    const uint32_t b = m_layout.hLineCount;
    const bool every = all || !m_knifeSelection.IsAnySelected();
    const long double r = m_knotRandomness;
    for (uint32_t row = 0; row < rows; ++row) {
        for (uint32_t column = 0; column < columns; ++column) {
            const uint32_t index = row * columns + column;
            if (index >= m_layout.knots.size())
                return;
            bool chosen = every;
            if (!chosen && column >= 1 && column <= a) {
                const uint32_t line = column - 1;
                chosen = (row >= 1 && m_layout.vSegments[(row - 1) * a + line].selected) ||
                         (row <= b && m_layout.vSegments[row * a + line].selected);
            }
            if (!chosen && row >= 1 && row <= b) {
                const uint32_t line = row - 1;
                chosen = (column >= 1 && m_layout.hSegments[line * (a + 1) + column - 1].selected) ||
                         (column <= a && m_layout.hSegments[line * (a + 1) + column].selected);
            }
            if (!chosen)
                continue;
            GridNode& knot = m_layout.knots[index];
            if (m_knotRandomness > kNoRandomness) {
                knot.dx = float(RandomUnit() * r * 2 - r);
                knot.dy = float(RandomUnit() * r * 2 - r);
            } else {
                knot.dx = 0.0f;
                knot.dy = 0.0f;
            }
        }
    }
}

void JigsawMainWindow::SetKnotRandomness(float value)
{
    if (!SnapshotLayout(kUndoKnots))
        return;
    m_knotRandomness = std::clamp(value, 0.0f, 1.0f);
    RandomizeKnots(false);
    RedrawLayout();
    CommitLayoutUndo(kUndoKnots, 0);
}

void JigsawMainWindow::ApplyShapeToSegment(KnifeSegment& knife, float amplitudeS, float amplitudeH, float amplitudeU,
                                           bool selectedAnchorsOnly, bool flip, bool flipH)
{
    const float as = amplitudeS * amplitudeS;
    const float ah = amplitudeH * amplitudeH;
    const float au = amplitudeU * amplitudeU;
    const CutterBase::Shape& cutter = m_cutter ? m_cutter->shape : DefaultShape();
    const uint32_t n = std::min<uint32_t>(cutter.count, KnifeSegment::kMaxAnchors);
    if (knife.anchorCount != n) {
        knife.anchorCount = n;
        for (uint32_t k = 0; k < n; ++k) {
            knife.u[k] = float(cutter.u[k]);
            knife.h[k] = float(cutter.h[k]);
            knife.s[k] = float(cutter.s[k]);
        }
        flip = false;
    }
    knife.meanU = 0.0f;
    if (flip && flipH) {
        for (uint32_t k = 0; k < n; ++k)
            knife.h[k] = -knife.h[k];
    } else if (flip) {
        for (uint32_t k = 0; k < n; ++k)
            knife.u[k] = 1.0f - knife.u[k];
        std::reverse(knife.u, knife.u + n);
        std::reverse(knife.h, knife.h + n);
        std::reverse(knife.s, knife.s + n);
    }
    for (uint32_t k = 0; k < n; ++k) {
        if (selectedAnchorsOnly && !cutter.selected[k])
            continue;
        const long double s = cutter.s[k] + RandomUnit() * 2 * as - as;
        knife.s[k] = float(std::clamp<long double>(s, 0, 1));
        knife.h[k] = float(cutter.h[k] + RandomUnit() * ah - ah / 2);
        const long double u = cutter.u[k] + RandomUnit() * au - au / 2;
        knife.u[k] = float(std::clamp<long double>(u, 0, 1));
    }
    // The mean as every reader of a stored layout computes it.
    knife.UpdateMeanU();
}

void JigsawMainWindow::ApplyShapeToKnives(bool selectedOnly, float amplitudeS, float amplitudeH, float amplitudeU,
                                          bool selectedAnchorsOnly)
{
    const bool every = !selectedOnly || !m_knifeSelection.IsAnySelected();
    for (KnifeSegment& knife : m_layout.vSegments)
        if (every || knife.selected)
            ApplyShapeToSegment(knife, amplitudeS, amplitudeH, amplitudeU, selectedAnchorsOnly, false, false);
    for (KnifeSegment& knife : m_layout.hSegments)
        if (every || knife.selected)
            ApplyShapeToSegment(knife, amplitudeS, amplitudeH, amplitudeU, selectedAnchorsOnly, false, false);
}

void JigsawMainWindow::FlipHShapeOfKnives(bool selectedOnly, float amplitudeS, float amplitudeH, float amplitudeU)
{
    const bool every = !selectedOnly || !m_knifeSelection.IsAnySelected();
    for (KnifeSegment& knife : m_layout.vSegments)
        if (every || knife.selected)
            ApplyShapeToSegment(knife, amplitudeS, amplitudeH, amplitudeU, true, true, true);
    for (KnifeSegment& knife : m_layout.hSegments)
        if (every || knife.selected)
            ApplyShapeToSegment(knife, amplitudeS, amplitudeH, amplitudeU, true, true, true);
}

void JigsawMainWindow::FlipUShapeOfKnives(bool selectedOnly, float amplitudeS, float amplitudeH, float amplitudeU)
{
    const bool every = !selectedOnly || !m_knifeSelection.IsAnySelected();
    for (KnifeSegment& knife : m_layout.vSegments)
        if (every || knife.selected)
            ApplyShapeToSegment(knife, amplitudeS, amplitudeH, amplitudeU, true, true, false);
    for (KnifeSegment& knife : m_layout.hSegments)
        if (every || knife.selected)
            ApplyShapeToSegment(knife, amplitudeS, amplitudeH, amplitudeU, true, true, false);
}

void JigsawMainWindow::ApplyCutterShape(float amplitudeS, float amplitudeH, float amplitudeU, bool selectedAnchorsOnly,
                                        bool commit)
{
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
    const int32_t r = rows == -1 ? m_layout.hLineCount + 1 : rows;
    const int32_t c = columns == -1 ? m_layout.vLineCount + 1 : columns;
    if ((r != m_layout.hLineCount + 1 || c != m_layout.vLineCount + 1) &&
        !CommitLayoutUndo(kUndoWhole, kTagRowsColumns))
        return;
    if (!SetKnifeCounts(uint16_t(std::clamp(c, 0, 0xFFFF)), uint16_t(std::clamp(r, 0, 0xFFFF))))
        return;
    if (m_cutter)
        ApplyCutterShape(m_cutter->mutationS, m_cutter->mutationH, m_cutter->mutationU, false, false);
    else
        ApplyCutterShape(0.0f, 0.0f, 0.0f, false, false);
    DrawRulerMarkers();
}

void JigsawMainWindow::DefaultKnifeShape(KnifeSegment& knife)
{
    knife.SetDefaultShape();
    knife.UpdateMeanU();
}

void JigsawMainWindow::CopyShapeToCutter(const KnifeSegment& knife)
{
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
