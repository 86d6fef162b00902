#pragma once
#include <cstdint>

// A planar image's planes: red, green, blue, then alpha. Fill and the
// compositor take masks where bit p selects plane p; GetPlane takes the index.
constexpr int kAlphaPlaneIndex = 3;
constexpr uint8_t kAlphaPlaneBit = uint8_t(1u << kAlphaPlaneIndex);
constexpr uint8_t kAllPlanes = 0x0F;
