/*
 * Tracks one knot of the knife grid while it is dragged and turns cursor positions into offsets of
 * that knot. Starting a drag works out which knives meet at the knot and records the view points
 * of the knot and its neighbours. Following the cursor writes the offsets into the layout and
 * hands back the new view point, but the stored point stays put until the caller passes it to
 * MoveTo. The knives handed out for drawing are built from the stored points, so MoveTo has to
 * come before Knives for them to follow the knot.
 */
#include "jigsaw-plugin/ui/KnotDrag.h"

#include <algorithm>
#include <cmath>

#include "jigsaw-plugin/engine/KnifeLayout.h"
#include "jigsaw-plugin/ui/RulerMarkers.h"

namespace {

// Slots 0 and 1 of m_segments index the vertical knives, slots 2 and 3 the horizontal ones.
std::vector<KnifeSegment>& KnivesOf(KnifeLayout& layout, int k)
{
    return k < 2 ? layout.vSegments : layout.hSegments;
}

}  // namespace

void KnotDrag::SetGrab(int32_t x, int32_t y)
{
    m_grabX = x;
    m_grabY = y;
}

bool KnotDrag::Start(KnifeLayout& layout, uint32_t knot)
{
    const uint32_t columns = layout.KnotColumns();
    if (knot >= layout.knots.size() || columns == 0)
        return false;
    const uint32_t row = knot / columns;
    const uint32_t column = knot % columns;
    const uint32_t a = layout.vLineCount;
    const uint32_t b = layout.hLineCount;
    m_active = 1;
    m_knot = knot;
    const bool onVertical = column >= 1 && column <= a;
    const bool onHorizontal = row >= 1 && row <= b;
    // Vertical knives are stored a per row and horizontal ones a + 1 per line. With a = 3 and b =
    // 2, the knot at column 2, row 1 gets vertical knives 1 above and 4 below, and horizontal
    // knives 1 left and 2 right. A knot on the image edge keeps only the knife that runs inward,
    // and a corner has none.
    m_segments[0] = onVertical && row >= 1 ? int32_t((row - 1) * a + column - 1) : -1;
    m_segments[1] = onVertical && row <= b ? int32_t(row * a + column - 1) : -1;
    m_segments[2] = onHorizontal && column >= 1 ? int32_t((row - 1) * (a + 1) + column - 1) : -1;
    m_segments[3] = onHorizontal && column <= a ? int32_t((row - 1) * (a + 1) + column) : -1;
    const auto at = [&](uint32_t c, uint32_t r) {
        const GridNode& node = layout.knots[layout.KnotIndex(c, r)];
        return Point{node.x, node.y};
    };
    m_points[1] = at(column, row);
    // A neighbour outside the grid leaves its point as it was. For the upper and left ones the
    // matching knife is -1, so Knives never reads the old value.
    if (row >= 1)
        m_points[0] = at(column, row - 1);
    if (row + 1 < layout.KnotRows())
        m_points[2] = at(column, row + 1);
    if (column >= 1)
        m_points[3] = at(column - 1, row);
    if (column + 1 < columns)
        m_points[4] = at(column + 1, row);
    // Marks are cleared on the whole grid first, so a drag that was never ended leaves none
    // behind.
    for (KnifeSegment& knife : layout.vSegments)
        knife.dragged = 0;
    for (KnifeSegment& knife : layout.hSegments)
        knife.dragged = 0;
    for (int k = 0; k < 4; ++k) {
        std::vector<KnifeSegment>& knives = KnivesOf(layout, k);
        if (m_segments[k] >= 0 && size_t(m_segments[k]) < knives.size())
            knives[size_t(m_segments[k])].dragged = 1;
    }
    return true;
}

bool KnotDrag::End(KnifeLayout& layout)
{
    if (!m_active)
        return false;
    m_active = 0;
    for (int k = 0; k < 4; ++k) {
        std::vector<KnifeSegment>& knives = KnivesOf(layout, k);
        // The index is checked against the size again, since the arrays may have changed since
        // Start.
        if (m_segments[k] >= 0 && size_t(m_segments[k]) < knives.size())
            knives[size_t(m_segments[k])].dragged = 0;
        m_segments[k] = -1;
    }
    return true;
}

// Existing knives are packed to the front of `out`, and entries past the count are not written.
// The pointers go into the layout's vectors and last only until those are resized.
int32_t KnotDrag::Knives(KnifeLayout& layout, Knife (&out)[4]) const
{
    // Above: upper to dragged; below: dragged to lower; left: left to
    // dragged; right: dragged to right.
    static constexpr int kFrom[4] = {0, 1, 3, 1};
    static constexpr int kTo[4] = {1, 2, 1, 4};
    int32_t count = 0;
    for (int k = 0; k < 4; ++k) {
        std::vector<KnifeSegment>& knives = KnivesOf(layout, k);
        const int32_t index = m_segments[k];
        if (index < 0 || size_t(index) >= knives.size())
            continue;
        out[count++] = Knife{&knives[size_t(index)], m_points[kFrom[k]], m_points[kTo[k]]};
    }
    return count;
}

// With scale 400, offset 0, both starts at 0, this line at 0.5 and the previous one at 0.25, a
// cursor at 150 gives at = 200, d = -50 and span = 100, so the fraction is -0.5 and the view
// coordinate 150.
double KnotDrag::Axis(const KnifeLayout& layout, const RulerMarkers& markers, const PixelRect& preview, int32_t cursor,
                      uint32_t index, uint32_t count, bool vertical, double& view)
{
    const float* positions = vertical ? layout.vLinePos : layout.hLinePos;
    const RulerMarkers::Strip& strip = markers.Of(!vertical);
    const int32_t stripStart = vertical ? strip.rect.left : strip.rect.top;
    const int32_t previewStart = vertical ? preview.left : preview.top;
    const double p = positions[index - 1];
    const double at = p * strip.scale - strip.offset;
    const double d = double(cursor - stripStart) - std::trunc(float(at));
    double span = 0.0;
    // Lines that nearly coincide leave no gap to divide by, so the offset stays 0. Elsewhere the
    // clamp stops the knot at the neighbouring line.
    double fraction = 0.0;
    if (d < 0) {
        const double q = index >= 2 ? positions[index - 2] : 0.0;
        span = strip.scale * (p - q);
        fraction = span < 0.0001 ? 0.0 : std::max(d / span, -1.0);
    } else {
        // Index counts knots, with 0 on the edge, so the last inner one is count - 2 and its next
        // stop is the image edge at 1.0.
        const double r = index >= count - 2 ? 1.0 : positions[index];
        span = strip.scale * (r - p);
        fraction = span < 0.0001 ? 0.0 : std::min(d / span, 1.0);
    }
    view = (stripStart - previewStart) + span * fraction + at;
    return fraction;
}

bool KnotDrag::Follow(KnifeLayout& layout, const RulerMarkers& markers, const PixelRect& preview, int32_t x, int32_t y,
                      Point& at) const
{
    const uint32_t columns = layout.KnotColumns();
    const uint32_t rows = layout.KnotRows();
    if (columns == 0 || m_knot >= layout.knots.size())
        return false;
    const uint32_t t = m_knot / columns;
    const uint32_t c = m_knot % columns;
    GridNode& knot = layout.knots[m_knot];
    at = m_points[1];
    // A knot on the left or right edge keeps its dx and its stored x, and so slides only along the
    // edge; the test below does the same for the top and bottom.
    if (c > 0 && c + 1 < columns)
        knot.dx = float(Axis(layout, markers, preview, x, c, columns, true, at.x));
    if (t > 0 && t + 1 < rows)
        knot.dy = float(Axis(layout, markers, preview, y, t, rows, false, at.y));
    return true;
}
