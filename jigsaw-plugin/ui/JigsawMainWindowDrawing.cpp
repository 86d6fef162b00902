// JigsawMainWindow: a knife drawn into its knife layer, the straight-line
// preview of new counts, the split rulers' markers and the knife colours of
// Layout and Adjust mode.
#include <algorithm>

#include "jigsaw-plugin/ui/JigsawMainWindow.h"

// Draws knives and their previews by passing the layout and a fresh KnifeContext to m_knifeLayers.
// PreviewRowsColumns turns requested counts into temporary straight lines through PreviewCounts
// and DrawStraightLines, leaving m_layout unchanged. Ruler markers and knife colours are redrawn
// from the layout as it stands.
void JigsawMainWindow::BuildSegmentCurve(KnifeSegment& knife, double ax, double ay, double bx, double by)
{
    m_knifeLayers.BuildCurve(m_layout, knife, KnifeContext(), ax, ay, bx, by);
}

void JigsawMainWindow::DrawStraightLines(uint16_t verticalCount, uint16_t horizontalCount, const float* xs,
                                         const float* ys, const ControlRect& view, const ControlRect& image)
{
    m_knifeLayers.DrawStraightLines(KnifeContext(), verticalCount, horizontalCount, xs, ys, view, image);
}

void JigsawMainWindow::PreviewCounts(uint16_t columns, uint16_t rows, const ControlRect& view, const ControlRect& image)
{
    const auto lines = [](uint16_t count) {
        // One line fewer than strips: 5 columns need 4 lines, while 0 and 1 need none. The upper
        // limit also keeps the count within the arrays below.
        return uint16_t(std::clamp<int32_t>(int32_t(count) - 1, 0, KnifeLayout::kMaxLines));
    };
    const uint16_t a = lines(columns);
    const uint16_t b = lines(rows);
    float xs[KnifeLayout::kMaxLines];
    float ys[KnifeLayout::kMaxLines];
    // An unchanged count keeps the layout's own line positions; a new count is spaced evenly.
    if (a == m_layout.vLineCount)
        std::copy(m_layout.vLinePos, m_layout.vLinePos + a, xs);
    else
        KnifeLayout::SpaceEvenly(xs, a);
    if (b == m_layout.hLineCount)
        std::copy(m_layout.hLinePos, m_layout.hLinePos + b, ys);
    else
        KnifeLayout::SpaceEvenly(ys, b);
    DrawStraightLines(a, b, xs, ys, view, image);
}

void JigsawMainWindow::PreviewRowsColumns(int32_t rows, int32_t columns)
{
    // -1 stands for the layout's present count, so one direction can be previewed alone.
    const int32_t r = rows == -1 ? m_layout.hLineCount + 1 : rows;
    const int32_t c = columns == -1 ? m_layout.vLineCount + 1 : columns;
    // Columns go first here, though this method takes rows first. Clamping before the cast turns
    // -5 into 0, not 65531.
    PreviewCounts(uint16_t(std::clamp(c, 0, 0xFFFF)), uint16_t(std::clamp(r, 0, 0xFFFF)), m_knifeLayers.GetViewRect(),
                  m_knifeLayers.GetImageRect());
    // The old markers would not match the previewed lines.
    m_rulerMarkers.Clear();
    const PixelRect& top = m_rulerMarkers.Top().rect;
    const PixelRect& left = m_rulerMarkers.Left().rect;
    // The smallest rectangle around the preview and both ruler strips, so the lines and the
    // cleared markers are painted together.
    ControlRect all{std::min({m_previewRect.left, top.left, left.left}),
                    std::min({m_previewRect.top, top.top, left.top}),
                    std::max({m_previewRect.right, top.right, left.right}),
                    std::max({m_previewRect.bottom, top.bottom, left.bottom})};
    ComposeAndPaint(all);
}

void JigsawMainWindow::DrawRulerMarkers()
{
    m_rulerMarkers.Draw(m_layout, m_scale, m_workingImage.GetWidth(), m_workingImage.GetHeight(), m_previewRect,
                        m_layoutMode != 0);
    ComposeAndPaint(m_rulerMarkers.Top().rect);
    ComposeAndPaint(m_rulerMarkers.Left().rect);
}

void JigsawMainWindow::ApplyKnifeColours()
{
    // Colours change first, because RedrawLayout draws with them.
    m_knifeLayers.ApplyColours(m_adjustMode != 0);
    RedrawLayout();
}
