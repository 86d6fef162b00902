// CutterWindow: the preview of the edited knife (drawn top to bottom through
// the middle of "Cutter_Preview", as long as the zoom allows), its overlay of
// anchor handles, rubber band, selection box and zoom marks, the Extras and
// Show Anchor Points switches, and the shape's history of 200 steps.
#include <algorithm>

#include "framework/base/Arith.h"
#include "framework/controls/Button.h"
#include "framework/windows/SkinApp.h"
#include "jigsaw-plugin/ui/CutterWindow.h"

namespace {

// Overlay colours (red in the low byte, alpha in the high one).
constexpr uint32_t kHandleColour = 0xFF8A3A04;
constexpr uint32_t kBandBorder = 0xDC048489;
// The high byte is the alpha: 0x50 is 80 of 255, so the curve shows through the band, while its
// border at 0xDC is nearly solid.
constexpr uint32_t kBandInside = 0x5062ECF1;
constexpr uint32_t kBoxColour = 0x5A06870C;
constexpr uint32_t kZoomMarkColour = 0xC8B40000;
// Room the knife leaves at the preview's ends (both together).
constexpr double kKnifeMargin = 25.0;
constexpr double kShapeFlattenTolerance = 4.0;

// Line width and drawing step for one zoom level; RenderPreview uses the last entry for zoom 2 and
// above.
struct ZoomStroke {
    double width;
    double step;
};
constexpr ZoomStroke kStrokes[3] = {{1.5, 4.0}, {1.2, 2.0}, {1.0, 1.0}};

// A rectangle (right and bottom exclusive) filled with a colour, clipped
// to the sprite.
void FillClipped(Sprite& sprite, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour)
{
    // Left and top are raised to 0, right and bottom lowered to the sprite's size. A span from -3
    // to 4 fills 0 to 3, and a rectangle wholly outside becomes empty and is skipped.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min<int32_t>(right, sprite.GetWidth());
    bottom = std::min<int32_t>(bottom, sprite.GetHeight());
    if (left < right && top < bottom)
        sprite.Fill(colour, CutterWindow::kAllPlanes, left, top, right, bottom);
}

// Writes one pixel of a sprite whose four planes lie one after another. There is no clipping: the
// caller keeps x and y inside.
void PutPixel(Sprite& sprite, int32_t x, int32_t y, uint32_t colour)
{
    const size_t plane = sprite.GetPlaneSize();
    uint8_t* p = sprite.GetPixels() + size_t(y) * sprite.GetWidth() + size_t(x);
    // Byte k of the colour goes to plane k: 0xDC048489 puts 0x89 in plane 0 and 0xDC in plane 3,
    // the alpha.
    for (int k = 0; k < 4; ++k)
        p[plane * k] = uint8_t(colour >> (8 * k));
}

}  // namespace

// --- The shape as a record ---

KnifeShape CutterWindow::CurrentShape() const
{
    // A copy that the history can keep while editing goes on. The count is limited to what the
    // record can hold.
    KnifeShape record;
    record.count = uint8_t(std::min<uint32_t>(shape.count, kMaxAnchors));
    for (uint32_t i = 0; i < record.count; ++i) {
        record.points[i] = {shape.h[i], shape.u[i]};
        record.s[i] = shape.s[i];
        record.selected[i] = shape.selected[i];
    }
    return record;
}

void CutterWindow::SetCurrentShape(const KnifeShape& record)
{
    // Starting from an empty shape leaves nothing of a longer previous one behind the new count.
    shape = Shape{};
    shape.count = std::min<uint32_t>(record.count, kMaxAnchors);
    for (uint32_t i = 0; i < shape.count; ++i) {
        shape.h[i] = record.points[i].h;
        shape.u[i] = record.points[i].u;
        shape.s[i] = record.s[i];
        shape.selected[i] = record.selected[i] ? 1 : 0;
    }
}

// Numbers are compared exactly, without tolerance, and selection flags as yes or no. A changed
// selection therefore counts as a different shape, which lets PushUndo record it.
bool CutterWindow::SameAsRecord(const KnifeShape& record) const
{
    if (record.count != shape.count)
        return false;
    for (uint32_t i = 0; i < shape.count; ++i)
        if (record.points[i].h != shape.h[i] || record.points[i].u != shape.u[i] || record.s[i] != shape.s[i] ||
            (record.selected[i] != 0) != (shape.selected[i] != 0))
            return false;
    return true;
}

// --- Geometry and the curve ---

void CutterWindow::ComputeGeometry()
{
    // Each zoom level halves the knife, centred in height. With a height of 425 and zoom 1 the
    // length is (425 - 25) / 2 = 200, running from 112.5 to 312.5; at zoom 0 it is 400, from 12.5
    // to 412.5.
    const double w = m_curveSprite.GetWidth();
    const double h = m_curveSprite.GetHeight();
    const double length = (h - kKnifeMargin) / double(1 << m_zoom);
    const double v = std::max((h - length) * 0.5, 0.0);
    const double x = double(TruncToInt(w / 2));
    m_knifeStart = {x, v};
    m_knifeEnd = {x, std::min(v + length, h - 1)};
    // Half the usable width measured in knife lengths: a width of 225 and a length of 200 give 100
    // / 200 = 0.5. The fallback avoids dividing by zero in a preview too low for a knife.
    m_hLimit = length > 0.0 ? (w - kKnifeMargin) * 0.5 / length : 1.0;
}

// Places an anchor relative to the line from knife start to knife end, so ComputeGeometry must
// have run for the present size and zoom.
CutterWindow::PreviewPoint CutterWindow::AnchorPosition(uint32_t index) const
{
    PreviewPoint p;
    Geometry2D::OffsetAlong(m_knifeStart.x, m_knifeStart.y, m_knifeEnd.x, m_knifeEnd.y, shape.h[index], shape.u[index],
                            p.x, p.y);
    return p;
}

// Redraws the curve and then the overlay. The geometry comes first because the anchor positions
// depend on it.
void CutterWindow::RenderPreview()
{
    if (m_curveSprite.IsEmpty())
        return;
    ComputeGeometry();
    m_curveSprite.Fill(0, kAlphaPlaneMask);
    if (!m_canvas.AttachImage(m_curveSprite))
        return;
    m_canvas.SetSmooth(true);
    m_canvas.SetDrawValue(255);
    const ZoomStroke& stroke = kStrokes[std::min<uint8_t>(m_zoom, 2)];
    const uint32_t n = std::min<uint32_t>(shape.count, kMaxAnchors);
    if (n > 0) {
        // The knife's fixed ends enclose the shape's anchors, both with smoothness 0. Three
        // anchors fill entries 1 to 3 between ends 0 and 4, so the array needs room for
        // kMaxAnchors + 2.
        m_curveAnchors[0] = CurveAnchor{m_knifeStart.x, m_knifeStart.y, 0.0f};
        for (uint32_t i = 0; i < n; ++i) {
            const PreviewPoint p = AnchorPosition(i);
            m_curveAnchors[i + 1] = CurveAnchor{p.x, p.y, float(shape.s[i])};
        }
        m_curveAnchors[n + 1] = CurveAnchor{m_knifeEnd.x, m_knifeEnd.y, 0.0f};
        int32_t count = 0;
        if (!m_geometry.FlattenCurve(m_curveAnchors, int32_t(n + 2), kShapeFlattenTolerance, m_curvePoints, count,
                                     &m_curveSpans))
            return;
        m_curvePointCount = uint32_t(count);
        m_canvas.DrawPolyline(reinterpret_cast<const double*>(m_curvePoints.GetData()), count, stroke.width, 1, 1, 1,
                              stroke.step);
    } else {
        // Without anchors the knife is a straight line between its ends.
        const double line[4] = {m_knifeStart.x, m_knifeStart.y, m_knifeEnd.x, m_knifeEnd.y};
        m_canvas.DrawPolyline(line, 2, stroke.width, 1, 1, 1, 1.0);
    }
    ComposePreview(false);
}

// --- The overlay ---

void CutterWindow::HandleOf(uint32_t index, int32_t& x, int32_t& y) const
{
    x = m_handleRects[index].left + kHandleHalf;
    y = m_handleRects[index].top + kHandleHalf;
}

// The rectangles are stored even while the anchors are hidden, because the selection box is built
// from them.
void CutterWindow::DrawOverlayHandles()
{
    for (uint32_t i = 0; i < shape.count; ++i) {
        const PreviewPoint p = AnchorPosition(i);
        const int32_t x = TruncToInt(p.x);
        const int32_t y = TruncToInt(p.y);
        m_handleRects[i] = {x - kHandleHalf, y - kHandleHalf, x + kHandleHalf + 1, y + kHandleHalf + 1};
        if (!m_showAnchors)
            continue;
        const HandleRect& r = m_handleRects[i];
        // Selected anchors are filled squares; the others get just a one-pixel outline made of
        // four thin fills.
        if (shape.selected[i]) {
            FillClipped(m_overlaySprite, r.left, r.top, r.right, r.bottom, kHandleColour);
            continue;
        }
        FillClipped(m_overlaySprite, r.left, r.top, r.right, r.top + 1, kHandleColour);
        FillClipped(m_overlaySprite, r.left, r.bottom - 1, r.right, r.bottom, kHandleColour);
        FillClipped(m_overlaySprite, r.left, r.top, r.left + 1, r.bottom, kHandleColour);
        FillClipped(m_overlaySprite, r.right - 1, r.top, r.right, r.bottom, kHandleColour);
    }
}

void CutterWindow::DrawRubberBand()
{
    const int32_t w = m_overlaySprite.GetWidth();
    const int32_t h = m_overlaySprite.GetHeight();
    // The band may be dragged in any direction, so the corners are sorted. The added 1 makes the
    // last pixel part of it: from 10 back to 4 gives left 4 and right 11.
    const int32_t left = std::min(m_bandStartX, m_bandX);
    const int32_t top = std::min(m_bandStartY, m_bandY);
    const int32_t right = std::max(m_bandStartX, m_bandX) + 1;
    const int32_t bottom = std::max(m_bandStartY, m_bandY) + 1;
    const uint8_t* alpha = m_overlaySprite.GetPlane(3);
    for (int32_t y = std::max(top, 0); y < std::min(bottom, h); ++y) {
        for (int32_t x = std::max(left, 0); x < std::min(right, w); ++x) {
            // Pixels already drawn are left alone, which keeps the handles visible on top of the
            // band.
            if (alpha[size_t(y) * w + x] != 0)
                continue;
            // Tested against the unclipped corners, so a band reaching beyond the preview gets no
            // false border at the preview's edge.
            const bool border = x == left || x == right - 1 || y == top || y == bottom - 1;
            PutPixel(m_overlaySprite, x, y, border ? kBandBorder : kBandInside);
        }
    }
}

void CutterWindow::DrawSelectionBox()
{
    int32_t l = 0, t = 0, r = 0, b = 0;
    uint32_t selected = 0;
    for (uint32_t i = 0; i < shape.count; ++i) {
        if (!shape.selected[i])
            continue;
        const HandleRect& h = m_handleRects[i];
        // The first selected handle sets the box and later ones widen it; starting from zeros
        // would stretch it to the corner.
        if (selected++ == 0) {
            l = h.left, t = h.top, r = h.right, b = h.bottom;
        } else {
            l = std::min(l, h.left), t = std::min(t, h.top);
            r = std::max(r, h.right), b = std::max(b, h.bottom);
        }
    }
    // Cleared before the early return so that handles of an earlier box do not stay marked as
    // shown.
    std::fill(std::begin(m_boxHandleShown), std::end(m_boxHandleShown), uint8_t(0));
    // A single anchor has no extent to scale, so a box needs at least two.
    if (selected < 2)
        return;
    m_boxShown = 1;
    FillClipped(m_overlaySprite, l - 1, t - 1, r + 1, t, kBoxColour);
    FillClipped(m_overlaySprite, l - 1, b, r + 1, b + 1, kBoxColour);
    FillClipped(m_overlaySprite, l - 1, t, l, b, kBoxColour);
    FillClipped(m_overlaySprite, r, t, r + 1, b, kBoxColour);
    const int32_t mx = (l + r) / 2;
    const int32_t my = (t + b) / 2;
    // Eight squares of 5 by 5 pixels just outside the box, clockwise from the top left: even
    // indexes are corners, odd ones the middles of the sides.
    m_boxHandles[0] = {l - 6, t - 6, l - 1, t - 1};
    m_boxHandles[1] = {mx - 2, t - 6, mx + 3, t - 1};
    m_boxHandles[2] = {r + 1, t - 6, r + 6, t - 1};
    m_boxHandles[3] = {r + 1, my - 2, r + 6, my + 3};
    m_boxHandles[4] = {r + 1, b + 1, r + 6, b + 6};
    m_boxHandles[5] = {mx - 2, b + 1, mx + 3, b + 6};
    m_boxHandles[6] = {l - 6, b + 1, l - 1, b + 6};
    m_boxHandles[7] = {l - 6, my - 2, l - 1, my + 3};
    // A box just one handle wide has no width to scale, so only the top and bottom handles remain;
    // one handle high leaves only right and left. When both hold, no handle is shown.
    const bool oneColumn = r - l == 2 * kHandleHalf + 1;
    const bool oneRow = b - t == 2 * kHandleHalf + 1;
    for (uint32_t k = 0; k < 8; ++k) {
        const bool vertical = k == 1 || k == 5;
        const bool horizontal = k == 3 || k == 7;
        bool shown = true;
        if (oneColumn && !vertical)
            shown = false;
        if (oneRow && !horizontal)
            shown = false;
        m_boxHandleShown[k] = shown ? 1 : 0;
        if (shown) {
            const HandleRect& s = m_boxHandles[k];
            FillClipped(m_overlaySprite, s.left, s.top, s.right, s.bottom, kBoxColour);
        }
    }
}

// Handles are drawn first, as the box is computed from their rectangles and the band spares their
// pixels. A running band takes the box's place, and m_boxShown stays 0 then.
void CutterWindow::ComposePreview(bool show)
{
    if (m_overlaySprite.IsEmpty())
        return;
    m_boxShown = 0;
    m_overlaySprite.Fill(0, CutterWindow::kAllPlanes);
    DrawOverlayHandles();
    if (m_bandActive)
        DrawRubberBand();
    else
        DrawSelectionBox();
    // Above zoom 0 the knife no longer fills the preview, so a line across the full width marks
    // each of its ends.
    if (m_zoom > 0) {
        const int32_t w = m_overlaySprite.GetWidth();
        for (double y : {m_knifeStart.y, m_knifeEnd.y}) {
            const int32_t row = TruncToInt(y);
            FillClipped(m_overlaySprite, 0, row, w, row + 1, kZoomMarkColour);
        }
    }
    if (show)
        m_overlaySprite.SetVisible(true);
    RepaintPreview();
}

void CutterWindow::RepaintPreview()
{
    if (GetHwnd() == nullptr)
        return;
    ComposeRect(m_previewRect.left, m_previewRect.top, m_previewRect.right, m_previewRect.bottom);
    PaintRect(m_previewRect.left, m_previewRect.top, m_previewRect.right, m_previewRect.bottom);
}

void CutterWindow::ToggleExtras()
{
    if (!m_showAnchors) {
        m_showAnchors = 1;
        ComposePreview(true);
        return;
    }
    m_overlaySprite.SetVisible(!m_overlaySprite.IsVisible());
    RepaintPreview();
}

void CutterWindow::ToggleAnchorPoints()
{
    // While the overlay is hidden the anchors can only be turned on; the compose call then makes
    // the overlay visible.
    if (!m_overlaySprite.IsVisible())
        m_showAnchors = 1;
    else
        m_showAnchors = m_showAnchors ? 0 : 1;
    ComposePreview(true);
}

// --- History ---

void CutterWindow::ResetUndo()
{
    // Only entry 0 is rewritten. Older entries may remain in the vector, but with the top at 0
    // Redo cannot reach them and later pushes overwrite them.
    m_historyIndex = 0;
    m_historyTop = 0;
    if (m_history.empty())
        m_history.push_back(CurrentShape());
    else
        m_history[0] = CurrentShape();
    EnableUndoRedo();
}

void CutterWindow::PushUndo(bool compare)
{
    // With compare set, a shape equal to the current step is not pushed, so callers may push after
    // an action that perhaps changed nothing.
    if (!compare || m_historyIndex >= m_history.size() || !SameAsRecord(m_history[m_historyIndex])) {
        if (m_historyIndex >= kHistorySteps) {
            // At the limit the oldest step goes and the index stays at kHistorySteps, which is now
            // one past the end, so the shape is appended. With 200 steps the vector holds at most
            // 201 shapes, the starting one included.
            m_history.erase(m_history.begin());
            m_historyIndex = kHistorySteps;
        } else {
            ++m_historyIndex;
        }
        if (m_historyIndex < m_history.size())
            m_history[m_historyIndex] = CurrentShape();
        else
            m_history.push_back(CurrentShape());
        // A push after some undoing cuts off the redo steps: at index 3 with top 7 the shape goes
        // to entry 4 and the top becomes 4.
        m_historyTop = m_historyIndex;
    }
    EnableUndoRedo();
}

void CutterWindow::Undo()
{
    if (m_historyIndex == 0 || m_historyIndex > kHistorySteps) {
        if (SkinApp* app = SkinApp::GetGlobal())
            app->Beep();
    } else {
        --m_historyIndex;
        RestoreUndoStep();
    }
    EnableUndoRedo();
}

void CutterWindow::Redo()
{
    // The limit is the top, not the vector's size, because entries beyond the top are leftovers of
    // dropped steps.
    if (m_historyIndex >= m_historyTop) {
        if (SkinApp* app = SkinApp::GetGlobal())
            app->Beep();
    } else {
        ++m_historyIndex;
        RestoreUndoStep();
    }
    EnableUndoRedo();
}

void CutterWindow::RestoreUndoStep()
{
    if (m_historyIndex >= m_history.size())
        return;
    // Moving the index is left to Undo and Redo; here the step is just applied. The shape is
    // replaced before drawing and updating, which both read it.
    SetCurrentShape(m_history[m_historyIndex]);
    RenderPreview();
    UpdateState();
    CloneToKnives(false);
}

void CutterWindow::EnableUndoRedo()
{
    // Entry 0 is the starting shape, so there is something to undo only above it.
    if (Button* undo = ButtonAt(kButtonUndo))
        undo->Enable(m_historyIndex > 0);
    if (Button* redo = ButtonAt(kButtonRedo))
        redo->Enable(m_historyIndex < m_historyTop);
}
