#pragma once
// A 2-D shape as a signed distance field: negative inside, positive outside,
// in pixels. Pixel (i, j) covers [i, i+1) x [j, j+1), so a rectangle from
// whole coordinates covers whole pixels, and every curved edge gets its
// anti-aliasing from the distance at the pixel's centre.
#include <memory>
#include <vector>

struct ShapeBox {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool IsEmpty() const { return right <= left || bottom <= top; }
};

struct ShapePoint {
    float x = 0, y = 0;
};

class Shape {
public:
    static Shape RoundRect(float left, float top, float right, float bottom, float radius);
    static Shape Rect(float left, float top, float right, float bottom)
    {
        return RoundRect(left, top, right, bottom, 0);
    }
    static Shape Ellipse(float cx, float cy, float rx, float ry);
    static Shape Circle(float cx, float cy, float r) { return Ellipse(cx, cy, r, r); }
    // A segment with round ends, `width` across.
    static Shape Capsule(float x0, float y0, float x1, float y1, float width);
    static Shape Polygon(std::vector<ShapePoint> points);

    // The band of `width` centred on the outline.
    Shape Stroked(float width) const;
    // Grown outwards by `amount` (negative shrinks).
    Shape Grown(float amount) const;
    Shape Moved(float dx, float dy) const;
    Shape United(const Shape& other) const;
    Shape Intersected(const Shape& other) const;
    Shape Without(const Shape& other) const;

    float Distance(float x, float y) const;
    // Coverage of pixel (i, j), 0..1.
    float Coverage(int i, int j) const;
    // Where the shape can cover anything, a pixel of anti-aliasing included.
    ShapeBox Bounds() const;

private:
    enum class Kind {
        kRoundRect,
        kEllipse,
        kCapsule,
        kPolygon,
        kStroke,
        kGrow,
        kMove,
        kUnion,
        kIntersect,
        kSubtract
    };
    struct Node;

    explicit Shape(std::shared_ptr<const Node> node) : m_node(std::move(node)) {}
    static float NodeDistance(const Node& node, float x, float y);
    static ShapeBox NodeBounds(const Node& node);
    Shape Combined(Kind kind, const Shape& other) const;

    std::shared_ptr<const Node> m_node;
};
