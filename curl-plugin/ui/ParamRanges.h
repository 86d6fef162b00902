#pragma once
#include <cstdint>

// The ranges the main window's parameter controls allow.
namespace ParamRanges {

constexpr int32_t kAngleMax = 359;
constexpr int32_t kPercentMax = 100;
constexpr int32_t kRadiusMin = 2;
constexpr int32_t kRadiusMax = 6200;
constexpr int32_t kFoldAngleMax = 180;
constexpr int32_t kObliquityMin = -100;
constexpr int32_t kObliquityMax = 100;
// A radius in percent is recomputed from the pixels; this only bounds a loaded one.
constexpr double kRadiusPercentMax = 1.0e6;

} // namespace ParamRanges
