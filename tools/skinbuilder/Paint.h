#pragma once
// What a shape is filled with: one colour, or a gradient through colour
// stops along a line (linear) or outwards from a centre (radial).
#include <vector>

#include "tools/skinbuilder/Color.h"

class Paint {
public:
    Paint() = default;
    Paint(const Color& color);  // NOLINT: a colour is a paint

    static Paint Linear(float x0, float y0, float x1, float y1, const Color& from, const Color& to);
    static Paint Vertical(float top, float bottom, const Color& from, const Color& to);
    static Paint Horizontal(float left, float right, const Color& from, const Color& to);
    static Paint Radial(float cx, float cy, float radius, const Color& inner, const Color& outer);

    // Every stop's alpha times the opacity.
    Paint Faded(float opacity) const;

    Color At(float x, float y) const;

private:
    enum class Kind {
        kSolid,
        kLinear,
        kRadial
    };
    struct Stop {
        float t;
        Color color;
    };
    Color Sample(float t) const;

    Kind m_kind = Kind::kSolid;
    float m_x0 = 0, m_y0 = 0, m_x1 = 0, m_y1 = 0, m_radius = 1;
    std::vector<Stop> m_stops{{0, Color{}}};
};
