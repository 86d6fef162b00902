#pragma once
#include <algorithm>
#include <cstdint>

#include "framework/imaging/RecursiveGaussianState.h"

// Runs the Gaussian line filter over `lines` lines of `length` samples,
// kGaussianLanes at a time, in `lanes` (room for kGaussianLanes x length
// doubles). load(first, count, lanes) puts lines first .. first + count - 1
// into lanes 0 .. count - 1 (sample k of lane j at lanes[k x kGaussianLanes +
// j]); store(first, count, lanes) takes them back after filtering. Lanes past
// the last line carry zeros through the filter.
template <class Load, class Store>
void FilterInLanes(RecursiveGaussianState& state, double* lanes, int32_t lines, int32_t length, Load load,
                   Store store) {
    state.count = uint16_t(length);
    state.line = lanes;
    for (int32_t first = 0; first < lines; first += kGaussianLanes) {
        const int count = int(std::min<int32_t>(kGaussianLanes, lines - first));
        if (count < kGaussianLanes) {
            std::fill(lanes, lanes + int64_t(length) * kGaussianLanes, 0.0);
        }
        load(first, count, lanes);
        RecursiveGaussianPassLanes(state);
        store(first, count, lanes);
    }
}

// A filtered sample back into a byte: through single precision, truncated
// toward zero (254.7 is stored as 254); out of range or NaN pinned to 0..255.
inline uint8_t LineSampleToByte(double value) {
    if (!(value >= 0.0)) {
        return 0;
    }
    return value < 255.0 ? uint8_t(int32_t(float(value))) : 255;
}
