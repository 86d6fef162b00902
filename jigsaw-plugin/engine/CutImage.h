#pragma once
#include <cstdint>

// The work image a cut takes its pieces from: planeCount colour planes,
// rows planeStride apart, and a coverage plane (rows coverageStride apart)
// or null. The pieces point into them: they belong to the caller.
struct CutImage {
    int32_t width;
    int32_t height;
    const uint8_t* coverage;
    int32_t coverageStride;
    const uint8_t* const* planes;
    int32_t planeStride;
    uint8_t planeCount;
};
