/*
 * Keeps the knife layout's drawing in step with its data: it sets the line counts, scatters and
 * drags the knots, and draws knives, handles and ruler markers into sprites that the window shows.
 * Drawing goes through the layers, which remember the visible view and image rectangles.
 * RefreshKnives takes these anew from the view, so it belongs after a zoom or scroll, while
 * RedrawLayout reuses them after a change of the layout. The sprites must be created before
 * anything is drawn. The preview methods draw straight lines for counts being tried and leave the
 * layout itself unchanged.
 */
#include "jigsaw-plugin/ui/KnifeGrid.h"

#include <algorithm>

#include "framework/imaging/Planes.h"
#include "framework/windows/SkinWindow.h"
#include "jigsaw-plugin/engine/KnifeLayout.h"
#include "jigsaw-plugin/files/JigsawPreferences.h"
#include "jigsaw-plugin/ui/EditMode.h"
#include "jigsaw-plugin/ui/KnifeSelection.h"
#include "jigsaw-plugin/ui/LayoutVariation.h"
#include "jigsaw-plugin/ui/MainFrame.h"
#include "jigsaw-plugin/ui/MainStatusLine.h"
#include "jigsaw-plugin/ui/MainView.h"

namespace {

// Lines for a count of pieces across: count - 1, 0..100.
uint16_t LinesFor(uint16_t count)
{
    // The subtraction is signed, so a count of 0 gives -1 and is clamped to 0 instead of wrapping.
    // 5 pieces need 4 lines, and 200 pieces are held to 100 lines.
    return uint16_t(std::clamp<int32_t>(int32_t(count) - 1, 0, KnifeLayout::kMaxLines));
}

}  // namespace

KnifeGrid::KnifeGrid(KnifeLayout& layout, KnifeSelection& selection, const MainView& view, const EditMode& mode,
                     const JigsawPreferences& preferences, MainStatusLine& status, MainFrame& frame)
    : m_layout(layout), m_selection(selection), m_view(view), m_mode(mode), m_preferences(preferences),
      m_status(status), m_frame(frame)
{}

// The window gets pointers to sprites that this object owns, so the grid must live as long as the
// window uses them. They are added only after both have been created.
bool KnifeGrid::CreateMarkers(SkinWindow& window, const PixelRect& top, const PixelRect& left)
{
    if (!m_markers.Create(top, left))
        return false;
    window.AddSprite(&m_markers.TopSprite());
    window.AddSprite(&m_markers.LeftSprite());
    return true;
}

// Needs the preview rectangle to be set, as the layers take their size from it. The plain layer is
// added before the selected one, and both are filled so that no undefined pixels show before the
// first drawing.
bool KnifeGrid::CreateLayers(SkinWindow& window)
{
    if (!m_layers.Create(m_view.preview))
        return false;
    window.AddSprite(&m_layers.GetLayer());
    window.AddSprite(&m_layers.GetSelectedLayer());
    m_layers.GetLayer().Fill(0, kAllPlanes);
    m_layers.GetSelectedLayer().Fill(kTransparentRed, kAllPlanes);
    m_handles.Reserve(m_layout.knots.size());
    return true;
}

// Put together for each drawing call, so zoom, scroll, image size and mode are the current ones.
KnifeLayers::Context KnifeGrid::KnifeContext() const
{
    return KnifeLayers::Context{m_view.scale,
                                m_view.working.GetWidth(),
                                m_view.working.GetHeight(),
                                m_view.preview.Width(),
                                m_view.preview.Height(),
                                m_mode.adjust,
                                m_preferences.delKnifeOpacity};
}

// Returns false when the layout cannot take the new counts; the curves are released by then, and
// the spacing of a changed direction is already replaced.
bool KnifeGrid::SetKnifeCounts(uint16_t columns, uint16_t rows)
{
    const uint16_t a = LinesFor(columns);
    const uint16_t b = LinesFor(rows);
    const bool verticalChanged = a != m_layout.vLineCount;
    const bool horizontalChanged = b != m_layout.hLineCount;
    // Equal counts alone are not enough to stop here: the arrays must have the matching sizes too,
    // so a layout whose arrays are not yet filled is still built.
    if (!verticalChanged && !horizontalChanged && m_layout.knots.size() == KnifeLayout::KnotCount(a, b) &&
        m_layout.vSegments.size() == KnifeLayout::VerticalCount(a, b) &&
        m_layout.hSegments.size() == KnifeLayout::HorizontalCount(a, b))
        return true;
    // Only a direction whose count changed is spaced evenly; the other keeps the positions the
    // user has given its lines.
    if (verticalChanged)
        KnifeLayout::SpaceEvenly(m_layout.vLinePos, a);
    if (horizontalChanged)
        KnifeLayout::SpaceEvenly(m_layout.hLinePos, b);
    // Done before SetCounts, while the segments that hold the curves are still in the arrays.
    ReleaseSegmentCurves();
    if (!m_layout.SetCounts(a, b))
        return false;
    m_handles.Reserve(m_layout.knots.size());
    m_handles.Clear();
    // The knots are scattered all together, whatever is selected, since a selection made for the
    // old grid says nothing about the new one.
    RandomizeKnots(true);
    m_selection.Forget();
    return true;
}

// The shorter side gets 2 pieces and the longer side as many as keep them about square. A 600 x
// 400 image gives 2 * 600 / 400 = 3 columns and 2 rows, so 2 vertical lines and 1 horizontal line.
bool KnifeGrid::DefaultLayout()
{
    const uint32_t w = m_view.working.GetWidth();
    const uint32_t h = m_view.working.GetHeight();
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

// Columns that make nearly square pieces for these rows, rounded down and kept within 1 to 100. At
// 1000 x 600, 3 rows give 3 * 1000 / 600 = 5. An image without height gives 1, which also avoids
// the division by zero.
uint32_t KnifeGrid::ColumnsForRows(uint32_t rows) const
{
    const uint64_t r = std::clamp<uint32_t>(rows, 1, 100);
    const uint64_t w = m_view.working.GetWidth();
    const uint64_t h = m_view.working.GetHeight();
    if (h == 0)
        return 1;
    const uint64_t c = r * w / h;
    return c >= 100 ? 100 : c == 0 ? 1 : uint32_t(c);
}

uint32_t KnifeGrid::RowsForColumns(uint32_t columns) const
{
    const uint32_t c = std::clamp<uint32_t>(columns, 1, 100);
    const uint64_t w = m_view.working.GetWidth();
    const uint64_t h = m_view.working.GetHeight();
    if (w == 0)
        return 1;
    uint32_t r = uint32_t(std::clamp<uint64_t>(c * h / w, 1, 100));
    // Rounding down can give rows that do not lead back to the same columns, so the neighbours are
    // tried. At 1000 x 600, 3 columns give 1 row, but 1 row gives 1 column; 2 rows give 3 columns,
    // so 2 is taken. If neither neighbour fits, the first value stays.
    if (ColumnsForRows(r) != c) {
        if (ColumnsForRows(r + 1) == c)
            r = r + 1;
        else if (r >= 1 && ColumnsForRows(r - 1) == c)
            r = r - 1;
    }
    return std::clamp<uint32_t>(r, 1, 100);
}

void KnifeGrid::DefaultKnifeShape(KnifeSegment& knife)
{
    knife.SetDefaultShape();
    // Follows the shape, because the mean is worked out from it and would otherwise belong to the
    // previous one.
    knife.UpdateMeanU();
}

// The layout gives the position in an image of the passed size; the offset then moves it into the
// visible part. A knot at x 240 with an offset of 100 lands at 140.
void KnifeGrid::KnotPosition(uint32_t column, uint32_t row, double width, double height, double offsetX, double offsetY,
                             double& x, double& y) const
{
    m_layout.KnotPosition(column, row, width, height, x, y);
    x -= offsetX;
    y -= offsetY;
}

// The index is not checked and must be below the number of knots. Zero offsets put the knot back
// on the crossing of its lines.
void KnifeGrid::ResetKnot(uint32_t knot)
{
    m_layout.knots[knot].dx = 0.0f;
    m_layout.knots[knot].dy = 0.0f;
    RedrawLayout();
}

void KnifeGrid::RandomizeKnots(bool all)
{
    // Without a selection the scatter covers the whole layout, even when all is false.
    LayoutVariation::ScatterKnots(m_layout, all || !m_selection.IsAnySelected(), m_knotRandomness);
}

// Changes no knot by itself; the next RandomizeKnots uses the new value.
void KnifeGrid::SetKnotRandomness(float value)
{
    m_knotRandomness = std::clamp(value, 0.0f, 1.0f);
}

void KnifeGrid::RecomputeSplitter(const PixelRect& view, const PixelRect& image, bool clearAll)
{
    // The status line is cleared and faded back only when Recompute answers true, so a hint on it
    // is otherwise left alone.
    if (m_layers.Recompute(m_layout, KnifeContext(), view, image, clearAll, m_handles, &m_status)) {
        m_status.Fade().SetText("");
        m_status.Fade().FadeBack();
    }
}

// The markers are drawn in either mode, the knives only in Layout mode. The preview is not
// repainted from here, so the caller has to paint it, as the layout undo does.
void KnifeGrid::RefreshKnives()
{
    DrawRulerMarkers();
    if (!m_mode.layout)
        return;
    PixelRect view;
    PixelRect image;
    m_view.VisiblePart(view, image);
    RecomputeSplitter(view, image, true);
}

void KnifeGrid::RedrawLayout()
{
    // Uses the rectangles of the last drawing, which are right as long as the view has not moved.
    RecomputeSplitter(m_layers.GetViewRect(), m_layers.GetImageRect(), false);
    m_frame.Repaint(m_view.preview);
}

void KnifeGrid::RedrawDraggedKnives()
{
    m_layers.RedrawDragged(m_layout, KnifeContext(), m_drag);
}

void KnifeGrid::SetKnifeThickness(uint32_t pixels)
{
    m_layout.knifeThickness = pixels;
    RedrawLayout();
}

void KnifeGrid::SetKnobSize(uint32_t percent)
{
    m_layout.knobSize = percent;
    RedrawLayout();
}

void KnifeGrid::SetAntiAliasing(uint8_t on)
{
    m_layout.antiAliasing = on;
    RedrawLayout();
}

// Releases the curves but not the shapes, from which BuildSegmentCurve can build them again.
void KnifeGrid::ReleaseSegmentCurves()
{
    for (KnifeSegment& knife : m_layout.vSegments)
        knife.ReleaseCurve();
    for (KnifeSegment& knife : m_layout.hSegments)
        knife.ReleaseCurve();
}

// Draws the full layout once at the start; the moves that follow redraw only the dragged knives,
// which keeps the drag quick. A knot that cannot be dragged changes nothing.
void KnifeGrid::StartKnotDrag(uint32_t knot)
{
    if (!m_drag.Start(m_layout, knot))
        return;
    RecomputeSplitter(m_layers.GetViewRect(), m_layers.GetImageRect(), false);
    // Cleared after the recompute, so that nothing drawn there stays beneath the dragged knives.
    m_layers.ClearSelectedLayer();
    RedrawDraggedKnives();
    m_frame.Repaint(m_view.preview);
}

void KnifeGrid::MoveDraggedKnot(const KnotDrag::Point& at)
{
    if (!m_drag.IsActive())
        return;
    m_drag.MoveTo(at);
    RedrawDraggedKnives();
    const PixelRect& r = m_layers.GetViewRect();
    const PixelRect& preview = m_view.preview;
    // The view rectangle is relative to the preview and the frame wants window coordinates: with
    // the preview's left at 100, a view left of 20 becomes 120.
    m_frame.Repaint(
        PixelRect{r.left + preview.left, r.top + preview.top, r.right + preview.left, r.bottom + preview.top});
}

void KnifeGrid::EndKnotDrag()
{
    // End gets the layout before the redraw, because RedrawLayout draws from the layout and not
    // from the drag. Without a drag to finish, nothing is drawn.
    if (m_drag.End(m_layout))
        RedrawLayout();
}

void KnifeGrid::BuildSegmentCurve(KnifeSegment& knife, double ax, double ay, double bx, double by)
{
    m_layers.BuildCurve(m_layout, knife, KnifeContext(), ax, ay, bx, by);
}

void KnifeGrid::DrawStraightLines(uint16_t verticalCount, uint16_t horizontalCount, const float* xs, const float* ys,
                                  const PixelRect& view, const PixelRect& image)
{
    m_layers.DrawStraightLines(KnifeContext(), verticalCount, horizontalCount, xs, ys, view, image);
}

void KnifeGrid::ShowStraightLines()
{
    DrawStraightLines(m_layout.vLineCount, m_layout.hLineCount, m_layout.vLinePos, m_layout.hLinePos,
                      m_layers.GetViewRect(), m_layers.GetImageRect());
    DrawRulerMarkers();
    m_frame.Repaint(m_view.preview);
}

// Draws the lines that SetKnifeCounts would make, without touching the layout: a direction with an
// unchanged count shows its real positions, a changed one is spaced evenly.
void KnifeGrid::PreviewCounts(uint16_t columns, uint16_t rows, const PixelRect& view, const PixelRect& image)
{
    const uint16_t a = LinesFor(columns);
    const uint16_t b = LinesFor(rows);
    // Large enough for either branch, since LinesFor never answers more than kMaxLines.
    float xs[KnifeLayout::kMaxLines];
    float ys[KnifeLayout::kMaxLines];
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

void KnifeGrid::PreviewRowsColumns(int32_t rows, int32_t columns)
{
    // -1 stands for the present count. 4 lines become 5 pieces here, and LinesFor turns them back
    // into 4, so that direction keeps its positions.
    const int32_t r = rows == -1 ? m_layout.hLineCount + 1 : rows;
    const int32_t c = columns == -1 ? m_layout.vLineCount + 1 : columns;
    // PreviewCounts takes the columns first, the reverse of this method. The clamp comes before
    // the cast, as 65537 would otherwise wrap to 1.
    PreviewCounts(uint16_t(std::clamp(c, 0, 0xFFFF)), uint16_t(std::clamp(r, 0, 0xFFFF)), m_layers.GetViewRect(),
                  m_layers.GetImageRect());
    // The markers belong to the layout's real lines and would not match the lines being tried.
    m_markers.Clear();
    const PixelRect& preview = m_view.preview;
    const PixelRect& top = m_markers.Top().rect;
    const PixelRect& left = m_markers.Left().rect;
    // One rectangle around the preview and both strips, so the new lines and the cleared markers
    // appear in the same repaint.
    m_frame.Repaint(PixelRect{std::min({preview.left, top.left, left.left}), std::min({preview.top, top.top, left.top}),
                              std::max({preview.right, top.right, left.right}),
                              std::max({preview.bottom, top.bottom, left.bottom})});
}

void KnifeGrid::DrawRulerMarkers()
{
    m_markers.Draw(m_layout, m_view.scale, m_view.working.GetWidth(), m_view.working.GetHeight(), m_view.preview,
                   m_mode.layout);
    m_frame.Repaint(m_markers.Top().rect);
    m_frame.Repaint(m_markers.Left().rect);
}

// The mode must be switched before this call, as the colours depend on the adjust flag. They are
// set first, and the redraw then uses them.
void KnifeGrid::ApplyKnifeColours()
{
    m_layers.ApplyColours(m_mode.adjust);
    RedrawLayout();
}
