#pragma once
#include <cstdint>

// The first segment of a fold that has none (first > last).
constexpr uint32_t kNoSegment = 0xFFFFFFFFu;

// One fold of the page model: where and how far the page is turned.
struct FoldSpec {
    float level;  // percent of the page extent along the turn that is turned
    float angle;  // degrees, the direction towards which the turned part lies
    float radius;  // curl radius, percent of the page extent (0: fold)
    float obliquity;  // percent, -100..100: different radii at the two line ends
    float curveAngle;  // degrees; the sign is the direction (+ = up, towards the viewer)
    float torsionComplement;  // 100 - torsion: how fast the spiral tightens
    uint8_t noArcLimit;  // 1: turn until the fold lines leave the page
    uint32_t order;  // folds before this one was added
    uint32_t firstSegment;  // this fold's segment range; first > last when it has none
    uint32_t lastSegment;
};
