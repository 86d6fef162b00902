#pragma once
#include <algorithm>
#include <cstdint>

#include "framework/imaging/RecursiveGaussianState.h"

// Helpers of the effects that run the Gaussian line filter over many lines,
// kGaussianLanes at a time (sample k of lane j at lanes[k x kGaussianLanes + j]).

// A filtered sample back into a byte: through single precision, truncated
// toward zero (254.7 is stored as 254); out of range or NaN pinned to 0..255.
inline uint8_t LineSampleToByte(double value)
{
    if (!(value >= 0.0)) {
        return 0;
    }
    return value < 255.0 ? uint8_t(int32_t(float(value))) : 255;
}

// Samples come back as the type they were taken from: bytes as above, the
// bevel's height field in single precision.
inline void StoreSample(uint8_t& to, double value)
{
    to = LineSampleToByte(value);
}
inline void StoreSample(float& to, double value)
{
    to = float(value);
}

// Runs the filter over `lines` lines of `length` samples in `lanes` (room for
// kGaussianLanes x length doubles). load(first, count, lanes) puts lines
// first .. first + count - 1 into lanes 0 .. count - 1; store(first, count,
// lanes) takes them back after filtering. Lanes past the last line carry zeros.
template <class Load, class Store>
void FilterInLanes(RecursiveGaussianState& state, double* lanes, int32_t lines, int32_t length, Load load, Store store)
{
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

// One row of samples into lane `lane`, and back.
template <class T>
void LoadRow(const T* row, int32_t length, int lane, double* lanes)
{
    for (int32_t k = 0; k < length; ++k) {
        lanes[int64_t(k) * kGaussianLanes + lane] = double(row[k]);
    }
}

template <class T>
void StoreRow(T* row, int32_t length, int lane, const double* lanes)
{
    for (int32_t k = 0; k < length; ++k) {
        StoreSample(row[k], lanes[int64_t(k) * kGaussianLanes + lane]);
    }
}

// Columns first .. first + count - 1 of a plane (rows `stride` elements
// apart) into the lanes, and back: row by row, so memory is read in order.
template <class T>
void LoadColumns(const T* plane, int64_t stride, int32_t first, int count, int32_t height, double* lanes)
{
    for (int32_t y = 0; y < height; ++y) {
        const T* from = plane + int64_t(y) * stride + first;
        double* to = lanes + int64_t(y) * kGaussianLanes;
        if (count == kGaussianLanes) {
            for (int j = 0; j < kGaussianLanes; ++j) {
                to[j] = double(from[j]);
            }
        } else {
            for (int j = 0; j < count; ++j) {
                to[j] = double(from[j]);
            }
        }
    }
}

template <class T>
void StoreColumns(T* plane, int64_t stride, int32_t first, int count, int32_t height, const double* lanes)
{
    for (int32_t y = 0; y < height; ++y) {
        T* to = plane + int64_t(y) * stride + first;
        const double* from = lanes + int64_t(y) * kGaussianLanes;
        if (count == kGaussianLanes) {
            for (int j = 0; j < kGaussianLanes; ++j) {
                StoreSample(to[j], from[j]);
            }
        } else {
            for (int j = 0; j < count; ++j) {
                StoreSample(to[j], from[j]);
            }
        }
    }
}

// Every row of a plane through the filter, in place.
template <class T>
void FilterRows(RecursiveGaussianState& state, double* lanes, T* plane, int64_t stride, int32_t width, int32_t height)
{
    FilterInLanes(
        state, lanes, height, width,
        [&](int32_t first, int count, double* to) {
            for (int j = 0; j < count; ++j) {
                LoadRow(plane + int64_t(first + j) * stride, width, j, to);
            }
        },
        [&](int32_t first, int count, const double* from) {
            for (int j = 0; j < count; ++j) {
                StoreRow(plane + int64_t(first + j) * stride, width, j, from);
            }
        });
}

// Every column of a plane through the filter, in place.
template <class T>
void FilterColumns(RecursiveGaussianState& state, double* lanes, T* plane, int64_t stride, int32_t width,
                   int32_t height)
{
    FilterInLanes(
        state, lanes, width, height,
        [&](int32_t first, int count, double* to) { LoadColumns(plane, stride, first, count, height, to); },
        [&](int32_t first, int count, const double* from) { StoreColumns(plane, stride, first, count, height, from); });
}
