/*
 * Blurs planes with a Gaussian in two passes, rows from source to destination and then columns
 * within the destination, so the order of the passes matters. GaussianBlur checks its arguments,
 * computes one filter state for all planes and sizes the shared work buffers before GaussianRows
 * and GaussianColumns use them. The mask takes part in the row pass alone, where masked-out
 * samples are replaced by nearby inside values before filtering. The small-kernel functions filter
 * a line directly by weighted sums, and AverageToGrey is a separate in-place operation on the
 * source planes.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/imaging/ImageResampler.h"
#include "framework/imaging/LaneFilter.h"

namespace {

// Each output is the kernel-weighted mean of the unfiltered line around it;
// taps past the ends take fillValue, or are left out and the rest renormalised.
template <int Lanes>
void SmallKernel(RecursiveGaussianState& state)
{
    const int64_t n = state.count;
    // Written as a negated comparison so that a NaN sigma also leaves the line untouched.
    if (n == 0 || !(state.sigma >= 0.1) || !state.line || !state.workBuffer) {
        return;
    }
    const uint64_t bytes = uint64_t(n) * Lanes * sizeof(double);
    if (state.workBuffer->GetSize() < bytes && !state.workBuffer->Allocate(uint32_t(bytes))) {
        return;
    }
    // Results go to a separate buffer because later outputs still read the unfiltered samples that
    // earlier positions held.
    auto* out = reinterpret_cast<double*>(state.workBuffer->GetData());
    const double* line = state.line;
    const double* w = state.kernel;
    const int64_t length = state.kernelLength;
    const double fill = state.fillValue;
    for (int64_t i = 0; i < n; ++i) {
        double sum[Lanes] = {};
        double weight = 0;
        for (int64_t j = 0; j < length; ++j) {
            if (i + j < n) {
                for (int k = 0; k < Lanes; ++k) {
                    sum[k] += w[j] * line[(i + j) * Lanes + k];
                }
            } else if (state.fillOutside) {
                for (int k = 0; k < Lanes; ++k) {
                    sum[k] += w[j] * fill;
                }
            } else {
                // Taps further out lie outside as well, so the loop can end here. With n = 5,
                // length = 3 and i = 4, the forward loop takes tap 0 alone and the backward loop
                // taps 1 and 2; dividing by w0 + w1 + w2 keeps a constant line constant.
                break;
            }
            weight += w[j];
        }
        // Starts at 1 because the centre tap was already counted by the forward loop.
        for (int64_t j = 1; j < length; ++j) {
            if (i - j >= 0) {
                for (int k = 0; k < Lanes; ++k) {
                    sum[k] += w[j] * line[(i - j) * Lanes + k];
                }
            } else if (state.fillOutside) {
                for (int k = 0; k < Lanes; ++k) {
                    sum[k] += w[j] * fill;
                }
            } else {
                break;
            }
            weight += w[j];
        }
        for (int k = 0; k < Lanes; ++k) {
            // A weight sum that is not positive would make the division meaningless, so such a
            // sample keeps its input value.
            out[i * Lanes + k] = weight > 0 ? sum[k] / weight : line[i * Lanes + k];
        }
    }
    std::memcpy(state.line, out, size_t(n) * Lanes * sizeof(double));
}

}  // namespace

void ImageResampler::ApplySmallKernel(RecursiveGaussianState& state)
{
    SmallKernel<1>(state);
}

void ImageResampler::ApplySmallKernelLanes(RecursiveGaussianState& state)
{
    SmallKernel<kGaussianLanes>(state);
}

void ImageResampler::FillMaskedLine(const uint8_t* samples, double* out, int16_t length, const uint8_t* mask)
{
    const int32_t n = length;
    int32_t first = 0;
    while (first < n && mask[first] == 0) {
        ++first;
    }
    if (first >= n) {
        // With no inside sample there is nothing to extend, so the line becomes mid grey. The max
        // keeps a negative length from forming a reversed range.
        std::fill(out, out + std::max(n, 0), 128.0);
        return;
    }
    // Samples before the first inside one take its value, which also means that out[i - 1] exists
    // whenever a gap is met below.
    std::fill(out, out + first, double(samples[first]));
    int32_t i = first;
    while (i < n) {
        if (mask[i] != 0) {
            out[i] = samples[i];
            ++i;
            continue;
        }
        // A gap: its left half continues the value before it, its right half
        // (the larger one when odd) the inside sample after it.
        int32_t end = i;
        while (end < n && mask[end] == 0) {
            ++end;
        }
        const double before = out[i - 1];
        const int32_t half = end < n ? (end - i) / 2 : end - i;
        std::fill(out + i, out + i + half, before);
        if (end < n) {
            std::fill(out + i + half, out + end, double(samples[end]));
        }
        i = end;
    }
}

bool ImageResampler::GaussianRows(RecursiveGaussianState& state, int plane, bool masked)
{
    const int32_t width = m_source.width;
    const uint8_t* mask = masked ? SourceMask() : nullptr;
    double* lanes = LaneBuffer(width);
    // Without a mask the pointer is never used, so the buffer is not grown and a null here is no
    // failure.
    auto* single = reinterpret_cast<double*>(mask ? GrowWork(kWorkMaskedLine, uint64_t(width) * sizeof(double))
                                                  : m_work[kWorkMaskedLine].GetData());
    if (!lanes || (mask && !single)) {
        return false;
    }
    const uint8_t* source = m_source.planes[plane];
    uint8_t* destination = m_destination.planes[plane];
    auto load = [&](int32_t first, int count, double* to) {
        for (int j = 0; j < count; ++j) {
            const int64_t row = int64_t(first + j) * m_source.stride;
            if (mask) {
                // The narrowing to int16_t relies on the callers having compared the width with
                // kMaxFilteredLine when a mask is in use.
                FillMaskedLine(source + row, single, int16_t(width), mask + row);
                LoadRow(single, width, j, to);
            } else {
                LoadRow(source + row, width, j, to);
            }
        }
    };
    auto store = [&](int32_t first, int count, const double* from) {
        for (int j = 0; j < count; ++j) {
            StoreRow(destination + int64_t(first + j) * m_destination.stride, width, j, from);
        }
    };
    FilterInLanes(state, lanes, m_source.height, width, load, store);
    return true;
}

void ImageResampler::GaussianColumns(RecursiveGaussianState& state, int plane)
{
    // Takes the lane buffer as it stands, without growing or checking it: GaussianBlur must
    // already have sized it for the longer side. Input and output are both the destination plane,
    // which GaussianRows must have filled first.
    FilterColumns(state, reinterpret_cast<double*>(m_work[kWorkLanes].GetData()), m_destination.planes[plane],
                  m_destination.stride, m_destination.width, m_destination.height);
}

bool ImageResampler::GaussianBlur(double radius, bool includeAlpha, bool masked)
{
    if (!CheckEffectSides()) {
        return false;
    }
    if (!std::isfinite(radius)) {
        SetError(kErrorBadArgument);
        return false;
    }
    // Also catches zero and negative radii, which give a plain copy.
    if (radius < 0.1) {
        for (int p = 0; p < m_source.count; ++p) {
            CopyPlane(p);
        }
        return true;
    }
    const uint8_t* mask = masked ? SourceMask() : nullptr;
    // The height needs no such check, since the column pass does not use the mask.
    if (mask && m_source.width > kMaxFilteredLine) {
        SetError(kErrorBadArgument);
        return false;
    }
    RecursiveGaussianState state;
    RecursiveGaussianCoefficients(radius, state, &m_work[kWorkExtension], 0, 0);
    // Every buffer before the first write, so that a failure leaves the destination as it was.
    if (!LaneBuffer(std::max(m_source.width, m_source.height)) ||
        (mask && !GrowWork(kWorkMaskedLine, uint64_t(m_source.width) * sizeof(double)))) {
        return false;
    }
    for (int p = 0; p < m_source.count; ++p) {
        // When present, alpha is the last plane, so copying it completes the work.
        if (!includeAlpha && m_source.alpha && p == m_source.count - 1) {
            CopyPlane(p);
            return true;
        }
        if (!GaussianRows(state, p, masked)) {
            return false;
        }
        GaussianColumns(state, p);
    }
    return true;
}

bool ImageResampler::AverageToGrey()
{
    if (m_source.count == 0 || !UsableSide(m_source) || ColourPlanes() != 3) {
        SetError(kErrorBadArgument);
        return false;
    }
    for (int32_t y = 0; y < m_source.height; ++y) {
        const int64_t row = int64_t(y) * m_source.stride;
        uint8_t* r = m_source.planes[0] + row;
        uint8_t* g = m_source.planes[1] + row;
        uint8_t* b = m_source.planes[2] + row;
        for (int32_t x = 0; x < m_source.width; ++x) {
            // The sum is formed in int and cannot overflow a byte; the division drops the
            // remainder, so 10, 20 and 25 give 18.
            const auto grey = uint8_t((r[x] + g[x] + b[x]) / 3);
            r[x] = grey;
            g[x] = grey;
            b[x] = grey;
        }
    }
    return true;
}
