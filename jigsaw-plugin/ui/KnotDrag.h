#pragma once
#include <cstdint>

#include "framework/base/PixelRect.h"

class KnifeLayout;
class KnifeSegment;
class RulerMarkers;

// A knot dragged by hand in Adjust mode: the knives that meet it (marked
// as dragged while it lasts) and the view positions of the knot and its
// four neighbours, so that only those knives are redrawn as it moves. The
// knot follows the cursor along each axis as a fraction of the gap to the
// neighbouring line or image edge on the side it moves to.
class KnotDrag {
public:
    struct Point {
        double x = 0.0;
        double y = 0.0;
    };
    // A knife at the dragged knot and the view points it runs between.
    struct Knife {
        KnifeSegment* knife = nullptr;
        Point from;
        Point to;
    };

    bool IsActive() const { return m_active != 0; }
    // The handle's top left corner minus the press point.
    void SetGrab(int32_t x, int32_t y);
    // The drag of a knot begins; false for no such knot.
    bool Start(KnifeLayout& layout, uint32_t knot);
    // The drag ends and the knives lose their mark; false when none ran.
    bool End(KnifeLayout& layout);
    void MoveTo(const Point& at) { m_points[1] = at; }
    // The dragged knot's offsets for a window point, measured against the
    // split rulers' scales; its new view point. False without a knot.
    bool Follow(KnifeLayout& layout, const RulerMarkers& markers, const PixelRect& preview, int32_t x, int32_t y,
                Point& at) const;
    // The knives at the knot that exist, with their points: the count.
    int32_t Knives(KnifeLayout& layout, Knife (&out)[4]) const;

private:
    // One axis of the drag: the offset -1..1 and the view coordinate.
    static double Axis(const KnifeLayout& layout, const RulerMarkers& markers, const PixelRect& preview, int32_t cursor,
                       uint32_t index, uint32_t count, bool vertical, double& view);

    // The knives above, below, left and right of the knot; -1 for none.
    int32_t m_segments[4] = {-1, -1, -1, -1};
    uint8_t m_active = 0;
    uint32_t m_knot = 0;
    int32_t m_grabX = 0;
    int32_t m_grabY = 0;
    // The view positions of the upper, dragged, lower, left and right knot.
    Point m_points[5];
};
