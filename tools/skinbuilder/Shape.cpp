/*
 * Builds shapes as trees of nodes and measures them by walking the tree. The factories make
 * leaves, and the modifiers wrap existing nodes in a new one, leaving the original shape
 * unchanged. NodeDistance and NodeBounds recurse over the same kinds, so a new kind needs a case
 * in both; Coverage turns the distance at a pixel's centre into an opacity.
 */
#include "tools/skinbuilder/Shape.h"

#include <algorithm>
#include <cmath>

// What a to e mean depends on the kind: edges and corner radius for a rectangle, centre and radii
// for an ellipse, end points and half width for a capsule, an offset for a move. Nodes are shared
// between shapes, so they must not change once built.
struct Shape::Node {
    Kind kind = Kind::kRoundRect;
    float a = 0, b = 0, c = 0, d = 0, e = 0;
    std::vector<ShapePoint> points;
    std::shared_ptr<const Node> first;
    std::shared_ptr<const Node> second;
};

namespace {

float Length(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

ShapeBox Grow(ShapeBox box, float amount)
{
    return {box.left - amount, box.top - amount, box.right + amount, box.bottom + amount};
}

}  // namespace

Shape Shape::RoundRect(float left, float top, float right, float bottom, float radius)
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::kRoundRect;
    node->a = left;
    node->b = top;
    node->c = right;
    node->d = bottom;
    // The radius can't exceed half the shorter side: a 20x10 rectangle asked for radius 8 gets 5.
    // Negative values become 0.
    node->e = std::max(0.0f, std::min(radius, std::min(right - left, bottom - top) / 2));
    return Shape(node);
}

Shape Shape::Ellipse(float cx, float cy, float rx, float ry)
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::kEllipse;
    node->a = cx;
    node->b = cy;
    // NodeDistance divides by both radii, so they are kept above zero.
    node->c = std::max(rx, 0.01f);
    node->d = std::max(ry, 0.01f);
    return Shape(node);
}

Shape Shape::Capsule(float x0, float y0, float x1, float y1, float width)
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::kCapsule;
    node->a = x0;
    node->b = y0;
    node->c = x1;
    node->d = y1;
    node->e = width / 2;
    return Shape(node);
}

Shape Shape::Polygon(std::vector<ShapePoint> points)
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::kPolygon;
    node->points = std::move(points);
    return Shape(node);
}

Shape Shape::Stroked(float width) const
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::kStroke;
    // Half the width lies on each side of the outline, so a width of 4 is stored as 2.
    node->a = width / 2;
    node->first = m_node;
    return Shape(node);
}

Shape Shape::Grown(float amount) const
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::kGrow;
    node->a = amount;
    node->first = m_node;
    return Shape(node);
}

Shape Shape::Moved(float dx, float dy) const
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::kMove;
    node->a = dx;
    node->b = dy;
    node->first = m_node;
    return Shape(node);
}

Shape Shape::Combined(Kind kind, const Shape& other) const
{
    auto node = std::make_shared<Node>();
    node->kind = kind;
    node->first = m_node;
    node->second = other.m_node;
    return Shape(node);
}

Shape Shape::United(const Shape& other) const
{
    return Combined(Kind::kUnion, other);
}
Shape Shape::Intersected(const Shape& other) const
{
    return Combined(Kind::kIntersect, other);
}
Shape Shape::Without(const Shape& other) const
{
    return Combined(Kind::kSubtract, other);
}

float Shape::Distance(float x, float y) const
{
    return NodeDistance(*m_node, x, y);
}

float Shape::Coverage(int i, int j) const
{
    // An edge at x = 10.25 is 0.25 from the centre of pixel 10, which lies inside, so that pixel
    // gets 0.5 + 0.25 = 0.75. Half a pixel or more from the edge the result is fully 0 or 1.
    return std::clamp(0.5f - Distance(i + 0.5f, j + 0.5f), 0.0f, 1.0f);
}

ShapeBox Shape::Bounds() const
{
    return Grow(NodeBounds(*m_node), 1);
}

float Shape::NodeDistance(const Node& n, float x, float y)
{
    switch (n.kind) {
    case Kind::kRoundRect: {
        float cx = (n.a + n.c) / 2, cy = (n.b + n.d) / 2;
        // Measures to the rectangle shrunk by the corner radius, then takes the radius off again,
        // which rounds the corners. For 0..20 x 0..10 with radius 2 and the point (23, 5), hx is
        // 8, qx is 5 and qy is -3, so the distance is 5 - 2 = 3.
        float hx = (n.c - n.a) / 2 - n.e, hy = (n.d - n.b) / 2 - n.e;
        float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
        return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - n.e;
    }
    case Kind::kEllipse: {
        // Distance to an ellipse, first order: exact for circles, close enough
        // near the outline for the mild ellipses of icons.
        float px = (x - n.a) / n.c, py = (y - n.b) / n.d;
        float k0 = Length(px, py);
        float k1 = Length(px / n.c, py / n.d);
        // Only the centre gives zero here; the smaller radius is the way to the nearest outline,
        // and the division below would fail.
        if (k1 <= 0)
            return -std::min(n.c, n.d);
        return k0 * (k0 - 1) / k1;
    }
    case Kind::kCapsule: {
        float px = x - n.a, py = y - n.b, bx = n.c - n.a, by = n.d - n.b;
        float length = bx * bx + by * by;
        // Clamping t to the segment makes points past an end measure to that end, which gives the
        // round caps. With equal end points the capsule is a dot.
        float t = length <= 0 ? 0 : std::clamp((px * bx + py * by) / length, 0.0f, 1.0f);
        return Length(px - bx * t, py - by * t) - n.e;
    }
    case Kind::kPolygon: {
        const std::vector<ShapePoint>& v = n.points;
        // Fewer than three points enclose no area, and the huge distance makes the coverage 0.
        if (v.size() < 3)
            return 1e9f;
        float best = 1e30f;
        bool inside = false;
        // j trails i and starts at the last point, so the closing edge is included without
        // repeating the first point.
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
            float wx = x - v[i].x, wy = y - v[i].y;
            float length = ex * ex + ey * ey;
            float t = length <= 0 ? 0 : std::clamp((wx * ex + wy * ey) / length, 0.0f, 1.0f);
            float dx = wx - ex * t, dy = wy - ey * t;
            best = std::min(best, dx * dx + dy * dy);
            // Counts the edges crossed by a ray to the right; an odd number means inside. The
            // uneven comparison counts a shared corner once and skips level edges, so ey is never
            // zero in the division.
            if ((v[i].y > y) != (v[j].y > y) && x < v[i].x + ex * (y - v[i].y) / ey)
                inside = !inside;
        }
        float distance = std::sqrt(best);
        return inside ? -distance : distance;
    }
    // The absolute value makes both sides of the outline positive: with width 4, a point 5 pixels
    // inside gets 5 - 2 = 3, outside the band.
    case Kind::kStroke: return std::abs(NodeDistance(*n.first, x, y)) - n.a;
    case Kind::kGrow: return NodeDistance(*n.first, x, y) - n.a;
    // The point is moved back instead of the shape being moved forward.
    case Kind::kMove: return NodeDistance(*n.first, x - n.a, y - n.b);
    case Kind::kUnion: return std::min(NodeDistance(*n.first, x, y), NodeDistance(*n.second, x, y));
    case Kind::kIntersect: return std::max(NodeDistance(*n.first, x, y), NodeDistance(*n.second, x, y));
    // Negating the second distance turns that shape inside out, so this is an intersection with
    // everything outside it.
    case Kind::kSubtract: return std::max(NodeDistance(*n.first, x, y), -NodeDistance(*n.second, x, y));
    }
    return 1e9f;
}

ShapeBox Shape::NodeBounds(const Node& n)
{
    switch (n.kind) {
    case Kind::kRoundRect: return {n.a, n.b, n.c, n.d};
    case Kind::kEllipse: return {n.a - n.c, n.b - n.d, n.a + n.c, n.b + n.d};
    case Kind::kCapsule:
        return {std::min(n.a, n.c) - n.e, std::min(n.b, n.d) - n.e, std::max(n.a, n.c) + n.e, std::max(n.b, n.d) + n.e};
    case Kind::kPolygon: {
        if (n.points.empty())
            return {};
        ShapeBox box{n.points[0].x, n.points[0].y, n.points[0].x, n.points[0].y};
        for (const ShapePoint& p : n.points) {
            box.left = std::min(box.left, p.x);
            box.top = std::min(box.top, p.y);
            box.right = std::max(box.right, p.x);
            box.bottom = std::max(box.bottom, p.y);
        }
        return box;
    }
    case Kind::kStroke: return Grow(NodeBounds(*n.first), n.a);
    case Kind::kGrow: return Grow(NodeBounds(*n.first), n.a);
    case Kind::kMove: {
        ShapeBox box = NodeBounds(*n.first);
        return {box.left + n.a, box.top + n.b, box.right + n.a, box.bottom + n.b};
    }
    case Kind::kUnion: {
        ShapeBox a = NodeBounds(*n.first), b = NodeBounds(*n.second);
        return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
    }
    // For operands that lie apart this box can have its right edge before its left one, which
    // IsEmpty treats as empty.
    case Kind::kIntersect: {
        ShapeBox a = NodeBounds(*n.first), b = NodeBounds(*n.second);
        return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    }
    // Subtracting only takes area away, so the first operand's box is always large enough.
    case Kind::kSubtract: return NodeBounds(*n.first);
    }
    return {};
}
