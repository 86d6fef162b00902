// JigsawMainWindow: the knife grid for new line counts, knot positions, and
// the splitter calculation that places every knot in the view and draws
// every knife into the knife layers.
#include <algorithm>
#include <cmath>

#include "framework/base/Arith.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

namespace {

constexpr uint8_t kAlphaPlane = 8;
// The status line shows the calculation's progress beyond this many knives
// or this zoomed knife thickness.
constexpr uint32_t kProgressKnives = 100;
constexpr int32_t kProgressThickness = 10;
constexpr int32_t kHandleHalf = 3;
constexpr int32_t kHandleSize = 7;

}  // namespace

int32_t JigsawMainWindow::Zoomed(int32_t v) const
{
    return m_zoom >= 4 ? v * (1 << (m_zoom - 4)) : ShiftRightArith(v, 4u - m_zoom);
}

int32_t JigsawMainWindow::Unzoomed(int32_t v) const
{
    return m_zoom >= 4 ? ShiftRightArith(v, m_zoom - 4u) : v * (1 << (4 - m_zoom));
}

bool JigsawMainWindow::SetKnifeCounts(uint16_t columns, uint16_t rows)
{
    const auto lines = [](uint16_t count) {
        return uint16_t(std::clamp<int32_t>(int32_t(count) - 1, 0, KnifeLayout::kMaxLines));
    };
    const uint16_t a = lines(columns);
    const uint16_t b = lines(rows);
    const bool verticalChanged = a != m_layout.vLineCount;
    const bool horizontalChanged = b != m_layout.hLineCount;
    if (!verticalChanged && !horizontalChanged && m_layout.knots.size() == KnifeLayout::KnotCount(a, b) &&
        m_layout.vSegments.size() == KnifeLayout::VerticalCount(a, b) &&
        m_layout.hSegments.size() == KnifeLayout::HorizontalCount(a, b))
        return true;
    if (verticalChanged)
        KnifeLayout::SpaceEvenly(m_layout.vLinePos, a);
    if (horizontalChanged)
        KnifeLayout::SpaceEvenly(m_layout.hLinePos, b);
    ReleaseSegmentCurves();
    if (!m_layout.SetCounts(a, b))
        return false;
    if (m_knotHandles.size() < m_layout.knots.size())
        m_knotHandles.resize(m_layout.knots.size());
    m_knotHandleCount = 0;
    RandomizeKnots(true);
    m_anchorKnife = -1;
    m_anyKnifeSelected = 0;
    return true;
}

void JigsawMainWindow::KnotPosition(uint32_t column, uint32_t row, double width, double height, double offsetX,
                                    double offsetY, double& x, double& y) const
{
    const auto place = [](uint32_t index, uint16_t lines, const float* positions, float offset, double size) {
        if (index == 0)
            return 0.0;
        if (index >= uint32_t(lines) + 1)
            return size;
        const double p = positions[index - 1];
        double gap;
        if (offset < 0)
            gap = p - (index >= 2 ? positions[index - 2] : 0.0);
        else
            gap = (index < lines ? positions[index] : 1.0) - p;
        return (p + double(offset) * gap) * size;
    };
    const uint32_t knot = m_layout.KnotIndex(column, row);
    const GridNode node = knot < m_layout.knots.size() ? m_layout.knots[knot] : GridNode{};
    x = place(column, m_layout.vLineCount, m_layout.vLinePos, node.dx, width) - offsetX;
    y = place(row, m_layout.hLineCount, m_layout.hLinePos, node.dy, height) - offsetY;
}

void JigsawMainWindow::AddKnotHandle(uint32_t knot, double x, double y)
{
    const int32_t left = TruncToInt(x - kHandleHalf);
    const int32_t top = TruncToInt(y - kHandleHalf);
    KnotHandle handle;
    handle.left = std::max(left, 0);
    handle.top = std::max(top, 0);
    handle.right = std::min(left + kHandleSize, m_previewRect.right - m_previewRect.left);
    handle.bottom = std::min(top + kHandleSize, m_previewRect.bottom - m_previewRect.top);
    handle.knot = int32_t(knot);
    if (handle.left >= handle.right || handle.top >= handle.bottom || m_knotHandleCount >= m_knotHandles.size())
        return;
    m_selectedKnifeLayer.Fill(0xFF000000u, kAlphaPlane, handle.left, handle.top, handle.right, handle.bottom);
    m_knotHandles[m_knotHandleCount++] = handle;
}

void JigsawMainWindow::RecomputeSplitter(const ControlRect& view, const ControlRect& image, bool clearAll)
{
    m_knivesViewRect = view;
    m_knivesImageRect = image;
    if (clearAll)
        m_knifeLayer.Fill(0, kAlphaPlane);
    else
        m_knifeLayer.Fill(0, kAlphaPlane, view.left, view.top, view.right, view.bottom);
    // Offsets from zoomed-image to view coordinates; above 100 percent the
    // part of a zoomed pixel scrolled off counts too.
    double ox = double(Zoomed(image.left)) - view.left;
    double oy = double(Zoomed(image.top)) - view.top;
    if (m_zoom > 4) {
        const int32_t step = 1 << (m_zoom - 4);
        if (m_scrollX > 0)
            ox += m_scrollX % step;
        if (m_scrollY > 0)
            oy += m_scrollY % step;
    }
    const double wz = ZoomedWidth();
    const double hz = ZoomedHeight();
    // Without the layer the knives are not drawn, nothing else depends on it.
    (void)m_knifeCanvas.AttachImage(m_knifeLayer);
    m_knifeCanvas.SetClipRect(view.left, view.top, view.right, view.bottom);
    m_selectedKnifeLayer.SetVisible(false);

    const uint32_t knives = uint32_t(m_layout.vSegments.size() + m_layout.hSegments.size());
    const bool showProgress = knives > kProgressKnives || Zoomed(int32_t(m_layout.knifeThickness)) > kProgressThickness;
    const double step = knives == 0 ? 0.0 : 100.0 / knives;
    double done = 0.0;
    uint8_t shown = 0;
    bool shownOnce = false;
    const auto progress = [&]() {
        if (!showProgress)
            return;
        done += step;
        const auto percent = uint8_t(TruncToInt(done));
        if (percent != shown || !shownOnce) {
            shown = percent;
            shownOnce = true;
            ShowProgressText(kSplitterProgressText, percent);
        }
    };
    const auto activateSelected = [&](const KnifeSegment& knife) {
        if (!m_selectedKnifeLayer.IsVisible() && (knife.selected || m_adjustMode)) {
            m_selectedKnifeLayer.Fill(0, kAlphaPlane);
            m_selectedKnifeLayer.SetVisible(true);
        }
    };
    m_knotHandleCount = 0;
    const uint32_t a = m_layout.vLineCount;
    const uint32_t b = m_layout.hLineCount;
    for (uint32_t band = 0; band <= b; ++band) {
        for (uint32_t i = 0; i < a; ++i) {
            KnifeSegment& knife = m_layout.vSegments[band * a + i];
            GridNode& p0 = m_layout.knots[m_layout.KnotIndex(i + 1, band)];
            GridNode& p1 = m_layout.knots[m_layout.KnotIndex(i + 1, band + 1)];
            KnotPosition(i + 1, band, wz, hz, ox, oy, p0.x, p0.y);
            KnotPosition(i + 1, band + 1, wz, hz, ox, oy, p1.x, p1.y);
            activateSelected(knife);
            if (m_adjustMode) {
                AddKnotHandle(m_layout.KnotIndex(i + 1, band), p0.x, p0.y);
                if (band == b)
                    AddKnotHandle(m_layout.KnotIndex(i + 1, band + 1), p1.x, p1.y);
            }
            BuildSegmentCurve(knife, p0.x, p0.y, p1.x, p1.y);
            progress();
        }
    }
    for (uint32_t j = 0; j < b; ++j) {
        for (uint32_t band = 0; band <= a; ++band) {
            KnifeSegment& knife = m_layout.hSegments[j * (a + 1) + band];
            GridNode& p0 = m_layout.knots[m_layout.KnotIndex(band, j + 1)];
            GridNode& p1 = m_layout.knots[m_layout.KnotIndex(band + 1, j + 1)];
            KnotPosition(band, j + 1, wz, hz, ox, oy, p0.x, p0.y);
            KnotPosition(band + 1, j + 1, wz, hz, ox, oy, p1.x, p1.y);
            activateSelected(knife);
            if (m_adjustMode) {
                if (band == 0)
                    AddKnotHandle(m_layout.KnotIndex(band, j + 1), p0.x, p0.y);
                if (band == a)
                    AddKnotHandle(m_layout.KnotIndex(band + 1, j + 1), p1.x, p1.y);
            }
            BuildSegmentCurve(knife, p0.x, p0.y, p1.x, p1.y);
            progress();
        }
    }
    if (shownOnce) {
        m_status.SetText("");
        m_status.FadeBack();
    }
}

void JigsawMainWindow::VisiblePart(ControlRect& view, ControlRect& image) const
{
    const int32_t vw = m_previewRect.right - m_previewRect.left;
    const int32_t vh = m_previewRect.bottom - m_previewRect.top;
    view.left = std::max(0, -m_scrollX);
    view.top = std::max(0, -m_scrollY);
    view.right = std::min(vw, ZoomedWidth() - m_scrollX);
    view.bottom = std::min(vh, ZoomedHeight() - m_scrollY);
    if (view.left >= view.right || view.top >= view.bottom) {
        view = ControlRect{};
        image = ControlRect{};
        return;
    }
    image.left = m_scrollX < 0 ? 0 : Unzoomed(m_scrollX);
    image.top = m_scrollY < 0 ? 0 : Unzoomed(m_scrollY);
    image.right = image.left + Unzoomed(view.right - view.left);
    image.bottom = image.top + Unzoomed(view.bottom - view.top);
}

void JigsawMainWindow::RefreshKnives()
{
    DrawRulerMarkers();
    if (!m_layoutMode)
        return;
    ControlRect view;
    ControlRect image;
    VisiblePart(view, image);
    RecomputeSplitter(view, image, true);
}

void JigsawMainWindow::RedrawLayout()
{
    RecomputeSplitter(m_knivesViewRect, m_knivesImageRect, false);
    ComposeAndPaintPreview();
}

void JigsawMainWindow::RedrawKnotSegments(bool repaint)
{
    const ControlRect& r = m_knivesViewRect;
    m_selectedKnifeLayer.Fill(0, kAlphaPlane, r.left, r.top, r.right, r.bottom);
    const struct {
        std::vector<KnifeSegment>& knives;
        int from;
        int to;
    } parts[4] = {
        {m_layout.vSegments, 0, 1}, {m_layout.vSegments, 1, 2}, {m_layout.hSegments, 3, 1}, {m_layout.hSegments, 1, 4}};
    for (int k = 0; k < 4; ++k) {
        const int32_t index = m_dragSegments[k];
        if (index < 0 || size_t(index) >= parts[k].knives.size())
            continue;
        const ViewPoint& a = m_dragPoints[parts[k].from];
        const ViewPoint& b = m_dragPoints[parts[k].to];
        BuildSegmentCurve(parts[k].knives[size_t(index)], a.x, a.y, b.x, b.y);
    }
    if (repaint) {
        ControlRect moved{r.left + m_previewRect.left, r.top + m_previewRect.top, r.right + m_previewRect.left,
                          r.bottom + m_previewRect.top};
        ComposeAndPaint(moved);
    }
}

void JigsawMainWindow::SetKnifeThickness(uint32_t pixels)
{
    m_layout.knifeThickness = pixels;
    RedrawLayout();
}

void JigsawMainWindow::SetKnobSize(uint32_t percent)
{
    m_layout.knobSize = percent;
    RedrawLayout();
}

void JigsawMainWindow::SetAntiAliasing(uint8_t on)
{
    m_layout.antiAliasing = on;
    RedrawLayout();
}

void JigsawMainWindow::ReleaseSegmentCurves()
{
    for (KnifeSegment& knife : m_layout.vSegments)
        knife.ReleaseCurve();
    for (KnifeSegment& knife : m_layout.hSegments)
        knife.ReleaseCurve();
}

void JigsawMainWindow::ComposeAndPaint(const ControlRect& rect)
{
    ComposeRect(rect.left, rect.top, rect.right, rect.bottom);
    PaintRect(rect.left, rect.top, rect.right, rect.bottom);
}

void JigsawMainWindow::StartKnotDrag(uint32_t knot)
{
    const uint32_t columns = m_layout.KnotColumns();
    if (knot >= m_layout.knots.size() || columns == 0)
        return;
    const uint32_t row = knot / columns;
    const uint32_t column = knot % columns;
    const uint32_t a = m_layout.vLineCount;
    const uint32_t b = m_layout.hLineCount;
    m_knotDrag = 1;
    m_knotDragIndex = knot;
    const bool onVertical = column >= 1 && column <= a;
    const bool onHorizontal = row >= 1 && row <= b;
    m_dragSegments[0] = onVertical && row >= 1 ? int32_t((row - 1) * a + column - 1) : -1;
    m_dragSegments[1] = onVertical && row <= b ? int32_t(row * a + column - 1) : -1;
    m_dragSegments[2] = onHorizontal && column >= 1 ? int32_t((row - 1) * (a + 1) + column - 1) : -1;
    m_dragSegments[3] = onHorizontal && column <= a ? int32_t((row - 1) * (a + 1) + column) : -1;
    const auto at = [&](uint32_t c, uint32_t r) {
        const GridNode& node = m_layout.knots[m_layout.KnotIndex(c, r)];
        return ViewPoint{node.x, node.y};
    };
    m_dragPoints[1] = at(column, row);
    if (row >= 1)
        m_dragPoints[0] = at(column, row - 1);
    if (row + 1 < m_layout.KnotRows())
        m_dragPoints[2] = at(column, row + 1);
    if (column >= 1)
        m_dragPoints[3] = at(column - 1, row);
    if (column + 1 < columns)
        m_dragPoints[4] = at(column + 1, row);
    for (KnifeSegment& knife : m_layout.vSegments)
        knife.dragged = 0;
    for (KnifeSegment& knife : m_layout.hSegments)
        knife.dragged = 0;
    for (int k = 0; k < 4; ++k) {
        std::vector<KnifeSegment>& knives = k < 2 ? m_layout.vSegments : m_layout.hSegments;
        if (m_dragSegments[k] >= 0 && size_t(m_dragSegments[k]) < knives.size())
            knives[size_t(m_dragSegments[k])].dragged = 1;
    }
    RecomputeSplitter(m_knivesViewRect, m_knivesImageRect, false);
    m_selectedKnifeLayer.Fill(0, kAlphaPlane);
    m_selectedKnifeLayer.SetVisible(true);
    RedrawKnotSegments(false);
    ComposeAndPaintPreview();
}

void JigsawMainWindow::MoveDraggedKnot(double x, double y, bool repaint)
{
    if (!m_knotDrag)
        return;
    m_dragPoints[1] = ViewPoint{x, y};
    RedrawKnotSegments(repaint);
}

void JigsawMainWindow::EndKnotDrag()
{
    if (!m_knotDrag)
        return;
    m_knotDrag = 0;
    for (int k = 0; k < 4; ++k) {
        std::vector<KnifeSegment>& knives = k < 2 ? m_layout.vSegments : m_layout.hSegments;
        if (m_dragSegments[k] >= 0 && size_t(m_dragSegments[k]) < knives.size())
            knives[size_t(m_dragSegments[k])].dragged = 0;
        m_dragSegments[k] = -1;
    }
    RedrawLayout();
}
