/*
 * Works out the colour of a fill at a point. At turns the point into a position t, by projecting
 * it on the gradient line or by measuring its distance from the centre, and Sample looks t up
 * among the stops. The two-colour factories put their stops at 0 and 1, and positions beyond the
 * ends take the end colours.
 */
#include "tools/skinbuilder/Paint.h"

#include <algorithm>
#include <cmath>

Paint::Paint(const Color& color) : m_stops{{0, color}} {}

Paint Paint::Linear(float x0, float y0, float x1, float y1, const Color& from, const Color& to)
{
    Paint paint;
    paint.m_kind = Kind::kLinear;
    paint.m_x0 = x0;
    paint.m_y0 = y0;
    paint.m_x1 = x1;
    paint.m_y1 = y1;
    paint.m_stops = {{0, from}, {1, to}};
    return paint;
}

Paint Paint::Vertical(float top, float bottom, const Color& from, const Color& to)
{
    return Linear(0, top, 0, bottom, from, to);
}

Paint Paint::Horizontal(float left, float right, const Color& from, const Color& to)
{
    return Linear(left, 0, right, 0, from, to);
}

Paint Paint::Radial(float cx, float cy, float radius, const Color& inner, const Color& outer)
{
    Paint paint;
    paint.m_kind = Kind::kRadial;
    paint.m_x0 = cx;
    paint.m_y0 = cy;
    // The floor keeps At from dividing by zero.
    paint.m_radius = std::max(radius, 0.001f);
    paint.m_stops = {{0, inner}, {1, outer}};
    return paint;
}

Paint Paint::Faded(float opacity) const
{
    Paint faded = *this;
    for (Stop& stop : faded.m_stops)
        stop.color.a *= opacity;
    return faded;
}

Color Paint::Sample(float t) const
{
    if (m_stops.size() == 1 || t <= m_stops.front().t)
        return m_stops.front().color;
    if (t >= m_stops.back().t)
        return m_stops.back().color;
    // Finds the first stop at or after t and mixes from the one before it, which relies on stops
    // in ascending order.
    for (size_t i = 1; i < m_stops.size(); ++i) {
        if (t > m_stops[i].t)
            continue;
        const Stop& a = m_stops[i - 1];
        const Stop& b = m_stops[i];
        float span = b.t - a.t;
        return span <= 0 ? b.color : a.color.Mix(b.color, (t - a.t) / span);
    }
    return m_stops.back().color;
}

Color Paint::At(float x, float y) const
{
    switch (m_kind) {
    case Kind::kSolid: return m_stops.front().color;
    case Kind::kLinear: {
        float dx = m_x1 - m_x0;
        float dy = m_y1 - m_y0;
        float length = dx * dx + dy * dy;
        // For a line from x = 10 to x = 30, a point at x = 15 gives 5 * 20 / 400 = 0.25. A line
        // without length gives 0, the first colour.
        float t = length <= 0 ? 0 : ((x - m_x0) * dx + (y - m_y0) * dy) / length;
        return Sample(t);
    }
    case Kind::kRadial: return Sample(std::hypot(x - m_x0, y - m_y0) / m_radius);
    }
    return m_stops.front().color;
}
