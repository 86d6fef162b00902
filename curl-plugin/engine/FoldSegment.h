#pragma once
#include <cstdint>

// The page edge a fold-line end lies on.
enum PageEdge : uint8_t {
    kEdgeTop = 0,
    kEdgeRight = 1,
    kEdgeBottom = 2,
    kEdgeLeft = 3,
};

// One fold line clipped to the page, and the angle the page turns about it.
struct FoldSegment {
    uint8_t edges;  // low 4 bits: PageEdge of P0, high 4 bits: of P1
    float angle;  // radians, positive for an upward turn
    int32_t node;  // P0's boundary node while the mesh is built, else -1
    float x0;
    float y0;
    float x1;
    float y1;
    uint32_t fold;  // index of the fold in the model's fold list
};
