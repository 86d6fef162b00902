/*
 * Turns a layout's knives into curves and draws them into the alpha planes of two sprites whose
 * colour planes hold the knife colours. Recompute remembers the visible rectangles, places the
 * knots at the current zoom and scroll, and passes each pair of neighbouring knots to BuildCurve,
 * which shapes, stores and draws one knife in the layer its flags choose. RedrawDragged reuses the
 * rectangle and canvas clip that Recompute left behind, so it needs a Recompute first.
 * DrawStraightLines draws plain lines instead and leaves the stored curves alone. ApplyColours
 * erases what is drawn, so a redraw has to follow it.
 */
#include "jigsaw-plugin/ui/KnifeLayers.h"

#include <algorithm>
#include <cmath>

#include "framework/base/Arith.h"
#include "framework/windows/StatusLine.h"
#include "jigsaw-plugin/engine/KnifeLayout.h"
#include "jigsaw-plugin/ui/KnotDrag.h"
#include "jigsaw-plugin/ui/KnotHandles.h"
#include "jigsaw-plugin/ui/ViewScale.h"

namespace {

constexpr double kMinKnifeLengthSquared = 1e-7;
constexpr double kFlattenTolerance = 8.0;
// A knife is flattened into at most about this many points, however far its
// anchors reach at a high zoom: beyond it the tolerance grows.
constexpr double kMaxCurvePoints = 16384.0;
// The progress shows beyond this many knives or this zoomed knife thickness.
constexpr uint32_t kProgressKnives = 100;
constexpr int32_t kProgressThickness = 10;

// The knife colours (0xAABBGGRR) with their alpha clear.
constexpr uint32_t kBlack = 0x00000000;
constexpr uint32_t kBlue = 0x00FF0000;
constexpr uint32_t kRed = 0x000000FF;

// The flattening tolerance that keeps the curve through these points within
// the point budget.
double FlattenTolerance(const CurveAnchor* points, int32_t count)
{
    double length = 0.0;
    for (int32_t i = 0; i + 1 < count; ++i)
        length += std::hypot(points[i + 1].x - points[i].x, points[i + 1].y - points[i].y);
    // The budget takes over once the summed distance between the points passes about 43,691: at
    // 87,381 the tolerance is about 16 instead of 8.
    const double needed = 3.0 * length / kMaxCurvePoints;
    // Zero reports a coordinate that is infinite or not a number; BuildCurve then skips
    // flattening.
    return std::isfinite(needed) ? std::max(kFlattenTolerance, needed) : 0.0;
}

// The percentage of a long calculation, shown whenever its whole part
// changes.
class Progress {
public:
    // A null line, or `shown` false, turns every Step into a no-op.
    Progress(StatusLine* line, uint32_t steps, bool shown)
        : m_line(shown ? line : nullptr), m_step(steps == 0 ? 0.0 : 100.0 / steps)
    {}

    void Step()
    {
        if (m_line == nullptr)
            return;
        m_done += m_step;
        const auto percent = uint8_t(TruncToInt(m_done));
        // The first step has to show even 0, which equals the initial m_shown, hence the extra
        // flag. With 250 steps of 0.4, the text is written at steps 1 (0%) and 3 (1%), but not at
        // step 2.
        if (percent != m_shown || !m_shownOnce) {
            m_shown = percent;
            m_shownOnce = true;
            m_line->ShowProgressText(KnifeLayers::kProgressText, percent);
        }
    }

    bool WasShown() const { return m_shownOnce; }

private:
    StatusLine* m_line;
    double m_step;
    double m_done = 0.0;
    uint8_t m_shown = 0;
    bool m_shownOnce = false;
};

}  // namespace

bool KnifeLayers::Create(const PixelRect& preview)
{
    for (Sprite* layer : {&m_layer, &m_selectedLayer}) {
        if (!layer->CreateRect(preview.left, preview.top, preview.right, preview.bottom, kRgba))
            return false;
        layer->SetVisible(false);
    }
    return true;
}

void KnifeLayers::ApplyColours(bool adjust)
{
    // All planes are filled with a colour whose alpha is zero, so this also wipes the knives drawn
    // so far.
    m_layer.Fill(adjust ? kBlue : kBlack, kAllPlanes);
    m_selectedLayer.Fill(adjust ? kBlack : kRed, kAllPlanes);
}

void KnifeLayers::ClearSelectedLayer()
{
    // Only the alpha plane is cleared; the colour set by ApplyColours has to survive for the next
    // drawing.
    m_selectedLayer.Fill(0, kAlphaPlaneBit);
    m_selectedLayer.SetVisible(true);
}

bool KnifeLayers::Recompute(KnifeLayout& layout, const Context& context, const PixelRect& view, const PixelRect& image,
                            bool clearAll, KnotHandles& handles, StatusLine* progress)
{
    m_viewRect = view;
    m_imageRect = image;
    if (clearAll)
        m_layer.Fill(0, kAlphaPlaneBit);
    else
        m_layer.Fill(0, kAlphaPlaneBit, view.left, view.top, view.right, view.bottom);
    double ox = 0.0;
    double oy = 0.0;
    context.scale.ViewOffsets(view, image, ox, oy);
    const double wz = context.scale.Zoomed(context.imageWidth);
    const double hz = context.scale.Zoomed(context.imageHeight);
    // Without the layer the knives are not drawn, nothing else depends on it.
    (void)m_canvas.AttachImage(m_layer);
    m_canvas.SetClipRect(view.left, view.top, view.right, view.bottom);
    // Hidden also means "not yet cleared in this pass": activateSelected empties and shows the
    // layer at the first knife that needs it. With no selected knife in Layout mode it stays
    // hidden.
    m_selectedLayer.SetVisible(false);

    const uint32_t knives = uint32_t(layout.vSegments.size() + layout.hSegments.size());
    Progress shown(progress, knives,
                   knives > kProgressKnives ||
                       context.scale.Zoomed(int32_t(layout.knifeThickness)) > kProgressThickness);
    // Has to run before a handle or curve of the same knife is drawn, because clearing the layer
    // later would erase them.
    const auto activateSelected = [&](const KnifeSegment& knife) {
        if (!m_selectedLayer.IsVisible() && (knife.selected || context.adjust)) {
            m_selectedLayer.Fill(0, kAlphaPlaneBit);
            m_selectedLayer.SetVisible(true);
        }
    };
    // Recalculates the knot from the layout each time before taking off the scroll offset, so
    // placing one knot for several knives doesn't add the offset up.
    const auto place = [&](uint32_t column, uint32_t row) -> GridNode& {
        GridNode& knot = layout.knots[layout.KnotIndex(column, row)];
        layout.KnotPosition(column, row, wz, hz, knot.x, knot.y);
        knot.x -= ox;
        knot.y -= oy;
        return knot;
    };
    const auto handle = [&](uint32_t column, uint32_t row, const GridNode& knot) {
        if (handles.Add(layout.KnotIndex(column, row), knot.x, knot.y, context.previewWidth, context.previewHeight)) {
            const PixelRect& square = handles.Get(handles.GetCount() - 1).square;
            m_selectedLayer.Fill(0xFF000000u, kAlphaPlaneBit, square.left, square.top, square.right, square.bottom);
        }
    };
    handles.Clear();
    const uint32_t a = layout.vLineCount;
    const uint32_t b = layout.hLineCount;
    for (uint32_t band = 0; band <= b; ++band) {
        for (uint32_t i = 0; i < a; ++i) {
            KnifeSegment& knife = layout.vSegments[band * a + i];
            const GridNode& p0 = place(i + 1, band);
            const GridNode& p1 = place(i + 1, band + 1);
            activateSelected(knife);
            if (context.adjust) {
                handle(i + 1, band, p0);
                // Each knife adds only its upper knot and the last band also its lower one, so a
                // knot shared by two knives gets one handle.
                if (band == b)
                    handle(i + 1, band + 1, p1);
            }
            BuildCurve(layout, knife, context, p0.x, p0.y, p1.x, p1.y);
            shown.Step();
        }
    }
    for (uint32_t j = 0; j < b; ++j) {
        for (uint32_t band = 0; band <= a; ++band) {
            KnifeSegment& knife = layout.hSegments[j * (a + 1) + band];
            const GridNode& p0 = place(band, j + 1);
            const GridNode& p1 = place(band + 1, j + 1);
            activateSelected(knife);
            if (context.adjust) {
                // The inner knots got their handles in the vertical pass, which leaves only the
                // two ends of each horizontal line. Without vertical lines, band 0 is both first
                // and last and adds both ends.
                if (band == 0)
                    handle(band, j + 1, p0);
                if (band == a)
                    handle(band + 1, j + 1, p1);
            }
            BuildCurve(layout, knife, context, p0.x, p0.y, p1.x, p1.y);
            shown.Step();
        }
    }
    return shown.WasShown();
}

void KnifeLayers::BuildCurve(const KnifeLayout& layout, KnifeSegment& knife, const Context& context, double ax,
                             double ay, double bx, double by)
{
    const double dx = ax - bx;
    const double dy = ay - by;
    // Written as a negated comparison so that a coordinate that is not a number also ends here.
    if (!(dx * dx + dy * dy >= kMinKnifeLengthSquared))
        return;
    // In Adjust mode the selected flag has no say in the layer; only the dragged mark counts.
    const bool toSelected = context.adjust ? knife.dragged != 0 : knife.selected != 0;
    const double width = context.adjust && knife.dragged ? 1.0 : context.scale.StrokeWidth(layout.knifeThickness);
    Sprite& layer = toSelected ? m_selectedLayer : m_layer;

    // The scratch array holds kMaxAnchors points plus the two knots, so a larger anchor count must
    // be cut.
    const int32_t n = int32_t(std::min<uint32_t>(knife.anchorCount, KnifeSegment::kMaxAnchors));
    m_curveScratch[0] = CurveAnchor{ax, ay, 0.0f};
    const bool scale = layout.knobSize != 100;
    const double k = layout.knobSize * 0.01;
    const float mean = knife.flipU ? 1.0f - knife.meanU : knife.meanU;
    for (int32_t j = 0; j < n; ++j) {
        // Mirroring reads the anchors backwards as well as replacing u by 1 - u, which keeps their
        // order from a to b: 0.2, 0.5, 0.6 become 0.4, 0.5, 0.8.
        const int32_t source = knife.flipU ? n - 1 - j : j;
        double u = knife.flipU ? 1.0f - knife.u[source] : knife.u[source];
        double h = knife.flipH ? -knife.h[source] : knife.h[source];
        // The knob shrinks or grows about its mean position, so it stays in place. At size 50 with
        // mean 0.5, an anchor at u 0.4 moves to 0.45 and its h is halved.
        if (scale) {
            h = k * h;
            u = mean + k * (u - mean);
        }
        CurveAnchor& point = m_curveScratch[j + 1];
        Geometry2D::OffsetAlong(ax, ay, bx, by, h, u, point.x, point.y);
        point.tension = knife.s[source];
    }
    m_curveScratch[n + 1] = CurveAnchor{bx, by, 0.0f};

    if (!m_canvas.AttachImage(layer))
        return;
    m_canvas.SetSmooth(layout.antiAliasing == 1);
    // A hidden knife is still built and drawn, only with another value, so KnifeSelection::HitTest
    // can find it too.
    m_canvas.SetDrawValue(knife.hidden ? context.hiddenAlpha : 255);
    if (!knife.curve) {
        knife.curve = std::make_unique<MemoryBuffer>();
        knife.curvePointCount = 0;
    }
    if (n > 0) {
        int32_t count = 0;
        const double tolerance = FlattenTolerance(m_curveScratch, n + 2);
        if (tolerance > 0.0 &&
            m_geometry.FlattenCurve(m_curveScratch, n + 2, tolerance, *knife.curve, count, nullptr)) {
            knife.curvePointCount = uint32_t(count);
            m_canvas.DrawPolyline(reinterpret_cast<const double*>(knife.curve->GetData()), count, width, 1, 1, 1,
                                  std::max(1.0, width * 0.5));
        }
    } else {
        // A knife without anchors is stored as a two-point curve in the same x, y layout, so hit
        // testing needs no special case.
        if (knife.curve->GetSize() < 4 * sizeof(double) && !knife.curve->Allocate(4 * sizeof(double)))
            return;
        double* points = reinterpret_cast<double*>(knife.curve->GetData());
        points[0] = ax;
        points[1] = ay;
        points[2] = bx;
        points[3] = by;
        knife.curvePointCount = 2;
        m_canvas.DrawSegment(ax, ay, bx, by, width, 1, 1, 1);
    }
    // The splitter calculation draws the rest of the knives into the normal layer.
    // Without the layer the knives are not drawn, nothing else depends on it.
    (void)m_canvas.AttachImage(m_layer);
}

void KnifeLayers::RedrawDragged(KnifeLayout& layout, const Context& context, const KnotDrag& drag)
{
    // Clearing this rectangle also removes the handle squares in it; the next Recompute draws them
    // again.
    const PixelRect& r = m_viewRect;
    m_selectedLayer.Fill(0, kAlphaPlaneBit, r.left, r.top, r.right, r.bottom);
    KnotDrag::Knife knives[4];
    const int32_t count = drag.Knives(layout, knives);
    for (int32_t k = 0; k < count; ++k) {
        const KnotDrag::Knife& at = knives[k];
        BuildCurve(layout, *at.knife, context, at.from.x, at.from.y, at.to.x, at.to.y);
    }
}

void KnifeLayers::DrawStraightLines(const Context& context, uint16_t verticalCount, uint16_t horizontalCount,
                                    const float* xs, const float* ys, const PixelRect& view, const PixelRect& image)
{
    m_layer.Fill(0, kAlphaPlaneBit, view.left, view.top, view.right, view.bottom);
    double ox = 0.0;
    double oy = 0.0;
    context.scale.ViewOffsets(view, image, ox, oy);
    // Without the layer the knives are not drawn, nothing else depends on it.
    (void)m_canvas.AttachImage(m_layer);
    m_canvas.SetClipRect(view.left, view.top, view.right, view.bottom);
    m_canvas.SetSmooth(true);
    m_canvas.SetDrawValue(255);
    m_selectedLayer.SetVisible(false);
    const double wz = context.scale.Zoomed(context.imageWidth);
    const double hz = context.scale.Zoomed(context.imageHeight);
    for (uint16_t i = 0; i < verticalCount; ++i) {
        // Positions are fractions of the zoomed image: 0.5 of a width of 800 less an offset of 100
        // gives x = 300. Lines outside the view are skipped.
        const double x = xs[i] * wz - ox;
        if (view.left <= x && x <= view.right)
            m_canvas.DrawSegment(x, view.top, x, view.bottom, 1.0, 0, 1, 1);
    }
    for (uint16_t j = 0; j < horizontalCount; ++j) {
        const double y = ys[j] * hz - oy;
        if (view.top <= y && y <= view.bottom)
            m_canvas.DrawSegment(view.left, y, view.right, y, 1.0, 0, 1, 1);
    }
}
