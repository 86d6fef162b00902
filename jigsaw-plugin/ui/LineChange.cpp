/*
 * Carries a layout over to a grid with one line more or less. The constructor copies the old grid,
 * the caller then rebuilds the layout with Columns and Rows, and Apply fills it from the copy.
 * FromLine and FromKnot translate each new index to an old one; where they give -1 there is
 * nothing to copy, so the knot gets no offset and the knife takes the given variation's shape.
 */
#include "jigsaw-plugin/ui/LineChange.h"

#include <algorithm>

#include "jigsaw-plugin/ui/LayoutVariation.h"

// Everything is copied by value because the caller's rebuild comes between this and Apply. For a
// deletion the index must be that of an existing line, or the new count would be wrong.
LineChange::LineChange(const KnifeLayout& layout, bool vertical, bool insert, uint16_t index, float position)
    : m_vertical(vertical), m_insert(insert), m_index(index), m_position(position), m_a(layout.vLineCount),
      m_b(layout.hLineCount), m_knots(layout.knots), m_verticalKnives(layout.vSegments),
      m_horizontalKnives(layout.hSegments)
{
    const float* source = vertical ? layout.vLinePos : layout.hLinePos;
    std::copy(source, source + (vertical ? m_a : m_b), m_positions);
    const int delta = insert ? 1 : -1;
    m_newA = uint16_t(vertical ? m_a + delta : m_a);
    m_newB = uint16_t(vertical ? m_b : m_b + delta);
}

// Lines (and the knife bands beside them) shift at the index; knot columns
// shift one further.
int32_t LineChange::FromLine(uint32_t n) const
{
    // Inserting at 2 maps new 0, 1, 2, 3 to old 0, 1, -1, 2; deleting at 2 maps them to 0, 1, 3,
    // 4. Band n lies just before line n, so a deletion drops the band before the line and keeps
    // the one after it.
    if (m_insert)
        return n == m_index ? -1 : int32_t(n > m_index ? n - 1 : n);
    return int32_t(n >= m_index ? n + 1 : n);
}

int32_t LineChange::FromKnot(uint32_t n) const
{
    // Knot 0 is on the edge of the grid, so line n runs through knot n + 1: a line inserted at 2
    // brings new knots at 3.
    const uint32_t at = uint32_t(m_index) + 1;
    if (m_insert)
        return n == at ? -1 : int32_t(n > at ? n - 1 : n);
    return int32_t(n >= at ? n + 1 : n);
}

// The layout must already have the new counts: writes are indexed with them, reads from the copies
// with the old ones.
void LineChange::Apply(KnifeLayout& layout, const LayoutVariation& variation) const
{
    const uint32_t na = m_newA;
    const uint32_t nb = m_newB;
    // Lines: the new one at the index, or the deleted one left out.
    float* positions = m_vertical ? layout.vLinePos : layout.hLinePos;
    const uint16_t newCount = uint16_t(m_vertical ? na : nb);
    for (uint16_t i = 0; i < newCount; ++i) {
        if (m_insert)
            positions[i] = i == m_index ? m_position : m_positions[i > m_index ? i - 1 : i];
        else
            positions[i] = m_positions[i >= m_index ? i + 1 : i];
    }
    // Only one direction changes; the other keeps its indexes through this identity map.
    const auto same = [](uint32_t n) { return int32_t(n); };
    // Knots.
    const uint32_t oldColumns = m_a + 2u;
    // Two more knots than lines in each direction, for the two edges.
    for (uint32_t r = 0; r < nb + 2u; ++r) {
        for (uint32_t c = 0; c < na + 2u; ++c) {
            const int32_t oc = m_vertical ? FromKnot(c) : same(c);
            const int32_t orow = m_vertical ? same(r) : FromKnot(r);
            GridNode& knot = layout.knots[layout.KnotIndex(c, r)];
            if (oc < 0 || orow < 0) {
                knot.dx = knot.dy = 0.0f;
            } else {
                const GridNode& old = m_knots[size_t(orow) * oldColumns + size_t(oc)];
                knot.dx = old.dx;
                knot.dy = old.dy;
            }
        }
    }
    // Vertical knives: band by band, line by line.
    for (uint32_t band = 0; band <= nb; ++band) {
        // Each band holds one knife per vertical line, so the row stride is na in the new grid and
        // m_a in the old.
        for (uint32_t i = 0; i < na; ++i) {
            const int32_t ol = m_vertical ? FromLine(i) : same(i);
            const int32_t ob = m_vertical ? same(band) : FromLine(band);
            KnifeSegment& knife = layout.vSegments[band * na + i];
            if (ol < 0 || ob < 0)
                variation.ShapeKnife(knife, LayoutVariation::Anchors::kAll, LayoutVariation::Flip::kNone);
            else
                knife.CopyShape(m_verticalKnives[size_t(ob) * m_a + size_t(ol)]);
        }
    }
    // Horizontal knives: line by line, band by band.
    for (uint32_t j = 0; j < nb; ++j) {
        // Each horizontal line has one knife more than there are vertical lines, hence the strides
        // na + 1 and m_a + 1. A vertical line inserted at 2 splits old band 2: new band 2 gets a
        // fresh shape and new band 3 keeps the old knife.
        for (uint32_t band = 0; band <= na; ++band) {
            const int32_t oj = m_vertical ? same(j) : FromLine(j);
            const int32_t ob = m_vertical ? FromLine(band) : same(band);
            KnifeSegment& knife = layout.hSegments[j * (na + 1u) + band];
            if (oj < 0 || ob < 0)
                variation.ShapeKnife(knife, LayoutVariation::Anchors::kAll, LayoutVariation::Flip::kNone);
            else
                knife.CopyShape(m_horizontalKnives[size_t(oj) * (m_a + 1u) + size_t(ob)]);
        }
    }
}
