#pragma once
#include <cstdint>

#include "framework/base/MemoryBuffer.h"

// One set-up of the one-dimensional Gaussian line filter, made once per blur
// and used for many lines. From sigma 1.5 up it is a third-order recursive
// filter run forwards and then backwards, so a line costs the same whatever
// the sigma; below 1.5 a sampled kernel of at most 19 taps takes its place.
struct RecursiveGaussianState {
    double feedback1 = 0;  // weight of the previous output
    double feedback2 = 0;  // ... two samples back
    double feedback3 = 0;  // ... three samples back
    double gain = 0;  // weight of the current input
    uint16_t count = 0;  // samples in the current line, set before each pass
    double* line = nullptr;  // the current line, filtered in place
    double sigma = 0;
    // Holds the line with its margins (or the kernel's output line); not owned.
    MemoryBuffer* workBuffer = nullptr;
    // 1: samples beyond the line's ends are fillValue; 0: the recursive pass
    // repeats the end samples and the kernel leaves them out.
    uint8_t fillOutside = 0;
    uint8_t fillValue = 0;
    double kernel[20] = {};  // index = distance from the centre
    uint8_t useKernel = 0;
    uint16_t kernelLength = 0;
};

// Lines filtered together by RecursiveGaussianPassLanes.
constexpr int kGaussianLanes = 8;

void RecursiveGaussianCoefficients(double sigma, RecursiveGaussianState& state, MemoryBuffer* workBuffer,
                                   uint8_t fillOutside, uint8_t fillValue);

// Filters the first `count` samples of `line`. Without memory for the
// margins the line stays as it was.
void RecursiveGaussianPass(RecursiveGaussianState& state);

// The same for kGaussianLanes lines of `count` samples each, interleaved:
// sample k of line j at line[k x kGaussianLanes + j]. Every line comes out
// exactly as RecursiveGaussianPass leaves it; the lanes only let the
// arithmetic of independent lines overlap.
void RecursiveGaussianPassLanes(RecursiveGaussianState& state);
