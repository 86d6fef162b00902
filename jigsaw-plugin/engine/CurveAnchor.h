#pragma once

// A point a smooth curve passes through; its tension scales the curve's
// tangent handles there (0 gives a corner, negative values reverse them).
struct CurveAnchor {
    double x = 0.0;
    double y = 0.0;
    float tension = 0.0f;
};
