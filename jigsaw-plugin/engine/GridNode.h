#pragma once

// One knot as the main window keeps it: its displacement (as in
// KnotOffset) and the view position the last splitter calculation gave it.
struct GridNode {
    float dx = 0.0f;
    float dy = 0.0f;
    double x = 0.0;
    double y = 0.0;
};
