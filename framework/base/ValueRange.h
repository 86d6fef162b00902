#pragma once
#include <cstdint>

#include "framework/base/Arith.h"

// The values a parameter allows, both bounds included. Clamping: below the
// low bound gives the low bound, at or above the high bound gives the high
// bound, and NaN gives the low bound, so that a damaged value never passes.
struct ValueRange {
    double low = 0.0;
    double high = 0.0;

    constexpr double Clamp(double value) const
    {
        if (!(value >= low))
            return low;
        if (value >= high)
            return high;
        return value;
    }
    // A whole-number parameter; the bounds are whole numbers.
    int32_t ClampInt(int64_t value) const { return TruncToInt(Clamp(static_cast<double>(value))); }
    // A float parameter as "%d" shows it: clamped, then truncated toward zero.
    int32_t TruncClamp(double value) const { return TruncToInt(Clamp(value)); }
};
