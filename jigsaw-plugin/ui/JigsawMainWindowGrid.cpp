// JigsawMainWindow: the knife grid for new line counts, knot positions, the
// splitter calculation over the knife layers and the knot drag's redraw.
#include <algorithm>

#include "jigsaw-plugin/ui/JigsawMainWindow.h"

// Keeps the knife grid and its picture in step. Changes to counts, thickness, knob size or
// anti-aliasing go into m_layout, and the redraws read them back through RecomputeSplitter with
// the zoom, sizes and mode gathered in KnifeContext. A knot drag runs from StartKnotDrag through
// MoveDraggedKnot to EndKnotDrag, with its state in m_knotDrag.
KnifeLayers::Context JigsawMainWindow::KnifeContext() const
{
    return KnifeLayers::Context{m_scale,
                                m_workingImage.GetWidth(),
                                m_workingImage.GetHeight(),
                                m_previewRect.Width(),
                                m_previewRect.Height(),
                                m_adjustMode != 0,
                                m_preferences.delKnifeOpacity};
}

bool JigsawMainWindow::SetKnifeCounts(uint16_t columns, uint16_t rows)
{
    const auto lines = [](uint16_t count) {
        return uint16_t(std::clamp<int32_t>(int32_t(count) - 1, 0, KnifeLayout::kMaxLines));
    };
    const uint16_t a = lines(columns);
    const uint16_t b = lines(rows);
    // Compared before SetCounts, which replaces the old counts.
    const bool verticalChanged = a != m_layout.vLineCount;
    const bool horizontalChanged = b != m_layout.hLineCount;
    // Equal counts alone are not enough: the knot and segment arrays must also have the sizes
    // those counts call for, or the grid is rebuilt.
    if (!verticalChanged && !horizontalChanged && m_layout.knots.size() == KnifeLayout::KnotCount(a, b) &&
        m_layout.vSegments.size() == KnifeLayout::VerticalCount(a, b) &&
        m_layout.hSegments.size() == KnifeLayout::HorizontalCount(a, b))
        return true;
    // Only the direction whose count changed is spaced anew; the other keeps its line positions.
    if (verticalChanged)
        KnifeLayout::SpaceEvenly(m_layout.vLinePos, a);
    if (horizontalChanged)
        KnifeLayout::SpaceEvenly(m_layout.hLinePos, b);
    // Curves are released while the old segments still exist, before SetCounts resizes the arrays.
    ReleaseSegmentCurves();
    if (!m_layout.SetCounts(a, b))
        return false;
    // Must follow SetCounts, since it takes the new number of knots.
    m_knotHandles.Reserve(m_layout.knots.size());
    m_knotHandles.Clear();
    RandomizeKnots(true);
    // The selection referred to knives of the old grid.
    m_knifeSelection.Forget();
    return true;
}

void JigsawMainWindow::KnotPosition(uint32_t column, uint32_t row, double width, double height, double offsetX,
                                    double offsetY, double& x, double& y) const
{
    m_layout.KnotPosition(column, row, width, height, x, y);
    // Moves the origin to the given offset: a knot at x = 500 with offsetX 120 comes out at 380.
    x -= offsetX;
    y -= offsetY;
}

void JigsawMainWindow::RecomputeSplitter(const ControlRect& view, const ControlRect& image, bool clearAll)
{
    // The status text is cleared only when Recompute returns true.
    if (m_knifeLayers.Recompute(m_layout, KnifeContext(), view, image, clearAll, m_knotHandles, this)) {
        m_status.SetText("");
        m_status.FadeBack();
    }
}

void JigsawMainWindow::VisiblePart(ControlRect& view, ControlRect& image) const
{
    m_scale.VisiblePart(m_workingImage.GetWidth(), m_workingImage.GetHeight(), m_previewRect.Width(),
                        m_previewRect.Height(), view, image);
}

void JigsawMainWindow::RefreshKnives()
{
    // The markers are redrawn in both modes, the knives only in Layout mode.
    DrawRulerMarkers();
    if (!m_layoutMode)
        return;
    ControlRect view;
    ControlRect image;
    VisiblePart(view, image);
    // Works out the visible part anew and clears everything, whereas RedrawLayout reuses the areas
    // the layers already hold.
    RecomputeSplitter(view, image, true);
}

void JigsawMainWindow::RedrawLayout()
{
    RecomputeSplitter(m_knifeLayers.GetViewRect(), m_knifeLayers.GetImageRect(), false);
    ComposeAndPaintPreview();
}

void JigsawMainWindow::RedrawKnotSegments(bool repaint)
{
    m_knifeLayers.RedrawDragged(m_layout, KnifeContext(), m_knotDrag);
    if (repaint) {
        const PixelRect& r = m_knifeLayers.GetViewRect();
        // The layers' area is relative to the preview, so the preview's corner is added: 10 within
        // a preview starting at 200 is 210 in the window.
        ControlRect moved{r.left + m_previewRect.left, r.top + m_previewRect.top, r.right + m_previewRect.left,
                          r.bottom + m_previewRect.top};
        ComposeAndPaint(moved);
    }
}

void JigsawMainWindow::SetKnifeThickness(uint32_t pixels)
{
    // Stored before the redraw, which reads the thickness from the layout; the two setters below
    // keep the same order.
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
    // Composing must come first, so that painting shows the new content.
    ComposeRect(rect.left, rect.top, rect.right, rect.bottom);
    PaintRect(rect.left, rect.top, rect.right, rect.bottom);
}

void JigsawMainWindow::StartKnotDrag(uint32_t knot)
{
    // A knot that cannot be dragged leaves the picture alone.
    if (!m_knotDrag.Start(m_layout, knot))
        return;
    RecomputeSplitter(m_knifeLayers.GetViewRect(), m_knifeLayers.GetImageRect(), false);
    // Cleared before RedrawKnotSegments, so nothing that call draws is wiped.
    m_knifeLayers.ClearSelectedLayer();
    // No repaint here, because the whole preview is painted next.
    RedrawKnotSegments(false);
    ComposeAndPaintPreview();
}

void JigsawMainWindow::MoveDraggedKnot(double x, double y, bool repaint)
{
    if (!m_knotDrag.IsActive())
        return;
    m_knotDrag.MoveTo(KnotDrag::Point{x, y});
    // Each move redraws only the dragged knives, not the full grid.
    RedrawKnotSegments(repaint);
}

void JigsawMainWindow::EndKnotDrag()
{
    // The full redraw happens only when End returns true.
    if (m_knotDrag.End(m_layout))
        RedrawLayout();
}
