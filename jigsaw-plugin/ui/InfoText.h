#pragma once
#include <cstdint>

#include "framework/base/String.h"

// The info line's texts in the rulers' unit (RulerUnit: pixels, inches,
// centimetres, millimetres, percent): the image's size, an image point's
// position, the piece under it, and the position and gaps of a line whose
// marker is dragged. Physical units use the document's resolution (72 dpi
// when it has none).
class InfoText {
public:
    InfoText(uint8_t unit, double xResolution, double yResolution, double width, double height);

    String ImageSize() const;
    // "X: ---" (or Y) for a coordinate beside the image (ImageView's
    // kBeforeImage and kBeyondImage).
    String Point(int32_t x, int32_t y) const;
    // The piece under the point (-1: none) of so many.
    static String Piece(int32_t piece, uint32_t count);
    // Line `line` of `count` lines at `positions` (fractions of the image),
    // horizontal lines on the left strip.
    String Marker(bool left, const float* positions, uint16_t count, uint16_t line) const;

private:
    // Image pixels along one axis in the unit.
    double Convert(double v, bool horizontal) const;

    uint8_t m_unit;
    double m_xResolution;
    double m_yResolution;
    double m_width;
    double m_height;
};
