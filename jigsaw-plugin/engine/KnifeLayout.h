#pragma once
#include <cstdint>
#include <vector>

#include "jigsaw-plugin/engine/GridNode.h"
#include "jigsaw-plugin/engine/KnifeSegment.h"

// A layout as the main window keeps it: A vertical and B horizontal knife
// lines (0..100 each) at fractional positions, the (A + 2) x (B + 2) knots
// row by row, the knives split at the knots (vertical ones band by band,
// index band x A + line; horizontal ones line by line, index
// line x (A + 1) + band), and the drawing settings. Layout blobs store it;
// the engine builds its knives from it.
class KnifeLayout {
public:
    static constexpr uint16_t kMaxLines = 100;

    // Sets the counts (each at most 100) and sizes the knots and knives,
    // every one cleared: knots at their crossings, knives straight, shown,
    // unselected and unflipped. Line positions are left as they were.
    // False for a count above 100.
    [[nodiscard]] bool SetCounts(uint16_t verticalLines, uint16_t horizontalLines);
    // An even grid of columns x rows pieces (each at most 101): the lines
    // evenly spaced, every knife straight or, with knobs, of the default
    // knife shape. False for a count outside 1..101.
    [[nodiscard]] bool SetEvenGrid(uint16_t columns, uint16_t rows, bool knobs);

    // Positions (i + 1) / (count + 1), summed in single precision as the
    // grid rebuild spaces its lines.
    static void SpaceEvenly(float* positions, uint16_t count);

    // Where knot `index` of one direction (0 and lines + 1 on the image
    // edges) lies in a raster `size` long: on its line, moved by `offset`
    // times the gap to the neighbouring line or edge on the offset's side.
    static double KnotPlace(uint32_t index, uint16_t lines, const float* positions, float offset, double size);
    // The knot's position in a raster of the given size.
    void KnotPosition(uint32_t column, uint32_t row, double width, double height, double& x, double& y) const;

    uint16_t KnotColumns() const { return uint16_t(vLineCount + 2); }
    uint16_t KnotRows() const { return uint16_t(hLineCount + 2); }
    uint32_t KnotIndex(uint32_t column, uint32_t row) const { return row * KnotColumns() + column; }
    static uint32_t KnotCount(uint32_t a, uint32_t b) { return (a + 2) * (b + 2); }
    static uint32_t VerticalCount(uint32_t a, uint32_t b) { return a * (b + 1); }
    static uint32_t HorizontalCount(uint32_t a, uint32_t b) { return (a + 1) * b; }

    uint16_t vLineCount = 0;
    uint16_t hLineCount = 0;
    float vLinePos[kMaxLines] = {};
    float hLinePos[kMaxLines] = {};
    std::vector<GridNode> knots;
    std::vector<KnifeSegment> vSegments;
    std::vector<KnifeSegment> hSegments;
    uint32_t knifeThickness = 0;  // image pixels, 0 = hairline
    uint32_t knobSize = 100;  // percent, 100 = the shapes as drawn
    uint8_t antiAliasing = 1;
};
