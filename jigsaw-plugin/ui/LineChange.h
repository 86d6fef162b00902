#pragma once
#include <cstdint>
#include <vector>

#include "jigsaw-plugin/engine/GridNode.h"
#include "jigsaw-plugin/engine/KnifeLayout.h"
#include "jigsaw-plugin/engine/KnifeSegment.h"

class LayoutVariation;

// One knife line inserted into or deleted from a layout: the grid is made
// anew for one line more or less (by the caller, with the new counts), then
// takes every line position, knot offset and knife from the old grid as it
// was taken here. A new line lies at its position with knots at their
// crossings; its knives take the Cutter's shape with variation.
class LineChange {
public:
    // A line at `index` of the vertical (or horizontal) lines: a new one
    // at `position`, or the one there deleted.
    LineChange(const KnifeLayout& layout, bool vertical, bool insert, uint16_t index, float position);

    // The piece counts of the new grid.
    uint16_t Columns() const { return uint16_t(m_newA + 1); }
    uint16_t Rows() const { return uint16_t(m_newB + 1); }
    // The new grid (with those counts) takes the old one's lines, knots and
    // knives.
    void Apply(KnifeLayout& layout, const LayoutVariation& variation) const;

private:
    // The old column, row, line or band of a new one; -1 for a new one.
    int32_t FromLine(uint32_t n) const;
    int32_t FromKnot(uint32_t n) const;

    bool m_vertical;
    bool m_insert;
    uint16_t m_index;
    float m_position;
    uint16_t m_a;
    uint16_t m_b;
    uint16_t m_newA;
    uint16_t m_newB;
    float m_positions[KnifeLayout::kMaxLines] = {};
    std::vector<GridNode> m_knots;
    std::vector<KnifeSegment> m_verticalKnives;
    std::vector<KnifeSegment> m_horizontalKnives;
};
