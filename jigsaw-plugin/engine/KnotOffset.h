#pragma once

// A knot's displacement from the crossing of its two lines, as a fraction
// (-1..1) of the gap to the neighbouring line or image edge on the side of
// its sign.
struct KnotOffset {
    float dx = 0.0f;
    float dy = 0.0f;
};
