#include "jigsaw-plugin/ui/KnifeGrid.h"

#include <algorithm>

#include "jigsaw-plugin/ui/JigsawMainWindow.h"

KnifeLayers::Context KnifeGrid::KnifeContext() const
{
    return KnifeLayers::Context{m_main.m_view.scale,
                                m_main.m_view.working.GetWidth(),
                                m_main.m_view.working.GetHeight(),
                                m_main.m_view.preview.Width(),
                                m_main.m_view.preview.Height(),
                                m_main.m_mode.adjust != 0,
                                m_main.m_preferences.delKnifeOpacity};
}

bool KnifeGrid::SetKnifeCounts(uint16_t columns, uint16_t rows)
{
    const auto lines = [](uint16_t count) {
        return uint16_t(std::clamp<int32_t>(int32_t(count) - 1, 0, KnifeLayout::kMaxLines));
    };
    const uint16_t a = lines(columns);
    const uint16_t b = lines(rows);
    const bool verticalChanged = a != m_main.m_layout.vLineCount;
    const bool horizontalChanged = b != m_main.m_layout.hLineCount;
    if (!verticalChanged && !horizontalChanged && m_main.m_layout.knots.size() == KnifeLayout::KnotCount(a, b) &&
        m_main.m_layout.vSegments.size() == KnifeLayout::VerticalCount(a, b) &&
        m_main.m_layout.hSegments.size() == KnifeLayout::HorizontalCount(a, b))
        return true;
    if (verticalChanged)
        KnifeLayout::SpaceEvenly(m_main.m_layout.vLinePos, a);
    if (horizontalChanged)
        KnifeLayout::SpaceEvenly(m_main.m_layout.hLinePos, b);
    ReleaseSegmentCurves();
    if (!m_main.m_layout.SetCounts(a, b))
        return false;
    m_main.m_knotHandles.Reserve(m_main.m_layout.knots.size());
    m_main.m_knotHandles.Clear();
    m_main.RandomizeKnots(true);
    m_main.m_knifeSelection.Forget();
    return true;
}

void KnifeGrid::KnotPosition(uint32_t column, uint32_t row, double width, double height, double offsetX, double offsetY,
                             double& x, double& y) const
{
    m_main.m_layout.KnotPosition(column, row, width, height, x, y);
    x -= offsetX;
    y -= offsetY;
}

void KnifeGrid::RecomputeSplitter(const ControlRect& view, const ControlRect& image, bool clearAll)
{
    if (m_main.m_knifeLayers.Recompute(m_main.m_layout, KnifeContext(), view, image, clearAll, m_main.m_knotHandles,
                                       &m_main.m_statusLine)) {
        m_main.m_statusLine.Fade().SetText("");
        m_main.m_statusLine.Fade().FadeBack();
    }
}

void KnifeGrid::VisiblePart(ControlRect& view, ControlRect& image) const
{
    m_main.m_view.scale.VisiblePart(m_main.m_view.working.GetWidth(), m_main.m_view.working.GetHeight(),
                                    m_main.m_view.preview.Width(), m_main.m_view.preview.Height(), view, image);
}

void KnifeGrid::RefreshKnives()
{
    DrawRulerMarkers();
    if (!m_main.m_mode.layout)
        return;
    ControlRect view;
    ControlRect image;
    VisiblePart(view, image);
    RecomputeSplitter(view, image, true);
}

void KnifeGrid::RedrawLayout()
{
    RecomputeSplitter(m_main.m_knifeLayers.GetViewRect(), m_main.m_knifeLayers.GetImageRect(), false);
    m_main.ComposeAndPaintPreview();
}

void KnifeGrid::RedrawKnotSegments(bool repaint)
{
    m_main.m_knifeLayers.RedrawDragged(m_main.m_layout, KnifeContext(), m_main.m_knotDrag);
    if (repaint) {
        const PixelRect& r = m_main.m_knifeLayers.GetViewRect();
        ControlRect moved{r.left + m_main.m_view.preview.left, r.top + m_main.m_view.preview.top,
                          r.right + m_main.m_view.preview.left, r.bottom + m_main.m_view.preview.top};
        m_main.ComposeAndPaint(moved);
    }
}

void KnifeGrid::SetKnifeThickness(uint32_t pixels)
{
    m_main.m_layout.knifeThickness = pixels;
    RedrawLayout();
}

void KnifeGrid::SetKnobSize(uint32_t percent)
{
    m_main.m_layout.knobSize = percent;
    RedrawLayout();
}

void KnifeGrid::SetAntiAliasing(uint8_t on)
{
    m_main.m_layout.antiAliasing = on;
    RedrawLayout();
}

void KnifeGrid::ReleaseSegmentCurves()
{
    for (KnifeSegment& knife : m_main.m_layout.vSegments)
        knife.ReleaseCurve();
    for (KnifeSegment& knife : m_main.m_layout.hSegments)
        knife.ReleaseCurve();
}

void KnifeGrid::StartKnotDrag(uint32_t knot)
{
    if (!m_main.m_knotDrag.Start(m_main.m_layout, knot))
        return;
    RecomputeSplitter(m_main.m_knifeLayers.GetViewRect(), m_main.m_knifeLayers.GetImageRect(), false);
    m_main.m_knifeLayers.ClearSelectedLayer();
    RedrawKnotSegments(false);
    m_main.ComposeAndPaintPreview();
}

void KnifeGrid::MoveDraggedKnot(double x, double y, bool repaint)
{
    if (!m_main.m_knotDrag.IsActive())
        return;
    m_main.m_knotDrag.MoveTo(KnotDrag::Point{x, y});
    RedrawKnotSegments(repaint);
}

void KnifeGrid::EndKnotDrag()
{
    if (m_main.m_knotDrag.End(m_main.m_layout))
        RedrawLayout();
}

void KnifeGrid::BuildSegmentCurve(KnifeSegment& knife, double ax, double ay, double bx, double by)
{
    m_main.m_knifeLayers.BuildCurve(m_main.m_layout, knife, KnifeContext(), ax, ay, bx, by);
}

void KnifeGrid::DrawStraightLines(uint16_t verticalCount, uint16_t horizontalCount, const float* xs, const float* ys,
                                  const ControlRect& view, const ControlRect& image)
{
    m_main.m_knifeLayers.DrawStraightLines(KnifeContext(), verticalCount, horizontalCount, xs, ys, view, image);
}

void KnifeGrid::PreviewCounts(uint16_t columns, uint16_t rows, const ControlRect& view, const ControlRect& image)
{
    const auto lines = [](uint16_t count) {
        return uint16_t(std::clamp<int32_t>(int32_t(count) - 1, 0, KnifeLayout::kMaxLines));
    };
    const uint16_t a = lines(columns);
    const uint16_t b = lines(rows);
    float xs[KnifeLayout::kMaxLines];
    float ys[KnifeLayout::kMaxLines];
    if (a == m_main.m_layout.vLineCount)
        std::copy(m_main.m_layout.vLinePos, m_main.m_layout.vLinePos + a, xs);
    else
        KnifeLayout::SpaceEvenly(xs, a);
    if (b == m_main.m_layout.hLineCount)
        std::copy(m_main.m_layout.hLinePos, m_main.m_layout.hLinePos + b, ys);
    else
        KnifeLayout::SpaceEvenly(ys, b);
    DrawStraightLines(a, b, xs, ys, view, image);
}

void KnifeGrid::PreviewRowsColumns(int32_t rows, int32_t columns)
{
    const int32_t r = rows == -1 ? m_main.m_layout.hLineCount + 1 : rows;
    const int32_t c = columns == -1 ? m_main.m_layout.vLineCount + 1 : columns;
    PreviewCounts(uint16_t(std::clamp(c, 0, 0xFFFF)), uint16_t(std::clamp(r, 0, 0xFFFF)),
                  m_main.m_knifeLayers.GetViewRect(), m_main.m_knifeLayers.GetImageRect());
    m_main.m_rulerMarkers.Clear();
    const PixelRect& top = m_main.m_rulerMarkers.Top().rect;
    const PixelRect& left = m_main.m_rulerMarkers.Left().rect;
    ControlRect all{std::min({m_main.m_view.preview.left, top.left, left.left}),
                    std::min({m_main.m_view.preview.top, top.top, left.top}),
                    std::max({m_main.m_view.preview.right, top.right, left.right}),
                    std::max({m_main.m_view.preview.bottom, top.bottom, left.bottom})};
    m_main.ComposeAndPaint(all);
}

void KnifeGrid::DrawRulerMarkers()
{
    m_main.m_rulerMarkers.Draw(m_main.m_layout, m_main.m_view.scale, m_main.m_view.working.GetWidth(),
                               m_main.m_view.working.GetHeight(), m_main.m_view.preview, m_main.m_mode.layout != 0);
    m_main.ComposeAndPaint(m_main.m_rulerMarkers.Top().rect);
    m_main.ComposeAndPaint(m_main.m_rulerMarkers.Left().rect);
}

void KnifeGrid::ApplyKnifeColours()
{
    m_main.m_knifeLayers.ApplyColours(m_main.m_mode.adjust != 0);
    RedrawLayout();
}
