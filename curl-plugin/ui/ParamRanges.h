#pragma once

#include "framework/base/ValueRange.h"

// The ranges the main window's parameter controls allow.
namespace ParamRanges {

constexpr ValueRange kAngle{0, 359};
constexpr ValueRange kPercent{0, 100};
constexpr ValueRange kRadius{2, 6200};
constexpr ValueRange kFoldAngle{0, 180};
constexpr ValueRange kObliquity{-100, 100};
// A radius in percent is recomputed from the pixels; this only bounds a loaded one.
constexpr ValueRange kRadiusPercent{0, 1.0e6};

}  // namespace ParamRanges
