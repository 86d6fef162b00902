/*
 * Sizes a knife layout, spaces its lines and works out where its knots lie in a raster.
 * SetEvenGrid builds on SetCounts, which must come first because it sets the line counts and
 * leaves the knives straight; the positions and knob shapes are then laid over that. KnotPosition
 * reads the result, taking each axis separately through KnotPlace.
 */
#include "jigsaw-plugin/engine/KnifeLayout.h"

#include <algorithm>

#include "framework/base/TryGrow.h"

namespace {

// `count` straight knives; those added are new, those kept are reset.
void ResetKnives(std::vector<KnifeSegment>& knives, size_t count)
{
    // Only knives that were there before need a reset; when the list shrinks, these are the ones
    // that remain.
    const size_t kept = std::min(knives.size(), count);
    knives.resize(count);
    for (size_t i = 0; i < kept; ++i) {
        knives[i].Reset();
    }
}

}  // namespace

bool KnifeLayout::SetCounts(uint16_t verticalLines, uint16_t horizontalLines)
{
    if (verticalLines > kMaxLines || horizontalLines > kMaxLines) {
        return false;
    }
    // Room first: when memory runs out the layout stays as it was.
    if (!TryReserve(knots, KnotCount(verticalLines, horizontalLines)) ||
        !TryReserve(vSegments, VerticalCount(verticalLines, horizontalLines)) ||
        !TryReserve(hSegments, HorizontalCount(verticalLines, horizontalLines))) {
        return false;
    }
    vLineCount = verticalLines;
    hLineCount = horizontalLines;
    knots.assign(KnotCount(vLineCount, hLineCount), GridNode{});
    ResetKnives(vSegments, VerticalCount(vLineCount, hLineCount));
    ResetKnives(hSegments, HorizontalCount(vLineCount, hLineCount));
    return true;
}

bool KnifeLayout::SetEvenGrid(uint16_t columns, uint16_t rows, bool knobs)
{
    // Four columns need three lines, hence the one less. Zero is refused before the subtraction.
    if (columns == 0 || rows == 0 || !SetCounts(uint16_t(columns - 1), uint16_t(rows - 1))) {
        return false;
    }
    SpaceEvenly(vLinePos, vLineCount);
    SpaceEvenly(hLinePos, hLineCount);
    if (knobs) {
        for (KnifeSegment& knife : vSegments) {
            knife.SetDefaultShape();
        }
        for (KnifeSegment& knife : hSegments) {
            knife.SetDefaultShape();
        }
    }
    return true;
}

void KnifeLayout::SpaceEvenly(float* positions, uint16_t count)
{
    // Three lines give a gap of 0.25 and positions 0.25, 0.5 and 0.75; no line falls on an edge.
    const float gap = 1.0f / float(count + 1);
    float position = 0.0f;
    for (uint16_t i = 0; i < count; ++i) {
        position += gap;
        positions[i] = position;
    }
}

double KnifeLayout::KnotPlace(uint32_t index, uint16_t lines, const float* positions, float offset, double size)
{
    if (index == 0) {
        return 0.0;
    }
    // Knots on the image edges stay there whatever their offset.
    if (index >= uint32_t(lines) + 1) {
        return size;
    }
    const double p = positions[index - 1];
    // With lines at 0.25, 0.5 and 0.75, knot 2 with offset -0.5 uses the gap of 0.25 to its left:
    // (0.5 - 0.125) * 1000 = 375. The first and last lines measure their outer gap to 0 and 1.
    double gap;
    if (offset < 0) {
        gap = p - (index >= 2 ? positions[index - 2] : 0.0);
    } else {
        gap = (index < lines ? positions[index] : 1.0) - p;
    }
    return (p + offset * gap) * size;
}

void KnifeLayout::KnotPosition(uint32_t column, uint32_t row, double width, double height, double& x, double& y) const
{
    const uint32_t knot = KnotIndex(column, row);
    // A layout whose counts were never set has no knots, so a default node stands in.
    const GridNode node = knot < knots.size() ? knots[knot] : GridNode{};
    x = KnotPlace(column, vLineCount, vLinePos, node.dx, width);
    y = KnotPlace(row, hLineCount, hLinePos, node.dy, height);
}
