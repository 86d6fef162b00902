#include "framework/imaging/BevelHeightRows.h"

#include <algorithm>
#include <cstring>

#include "framework/base/WideVectors.h"

namespace {

int32_t ReachOf(const RecursiveGaussianState& filter)
{
    // Below sigma 0.1 the filter leaves a line as it is.
    return filter.sigma >= 0.1 ? filter.kernelLength - 1 : 0;
}

void ZeroOutside(float* row, int32_t length, BevelHeightRows::Span span)
{
    if (span.Empty()) {
        std::fill(row, row + length, 0.0f);
        return;
    }
    std::fill(row, row + span.first, 0.0f);
    std::fill(row + span.end, row + length, 0.0f);
}

// Weighted sums of `count` cells, each from `taps` lines read at the same
// offset: out[i] = (0 + weights[0] x lines[0][i] + weights[1] x lines[1][i]
// + ...) / total, added up in that order for every cell. Cells go four to
// a vector, sixteen at a time, so that the sums of several vectors are
// under way together.
using Lanes = double __attribute__((vector_size(32)));
using FloatLanes = float __attribute__((vector_size(16)));

[[gnu::always_inline]] inline void Widen(const float* from, Lanes& cells)
{
    // Lane by lane: the compiler makes one widening load of it.
    cells = Lanes{double(from[0]), double(from[1]), double(from[2]), double(from[3])};
}

[[gnu::always_inline]] inline void Widen(const double* from, Lanes& cells)
{
    std::memcpy(&cells, from, sizeof cells);
}

// Cells [i, i + 4 x vectors).
template <int32_t vectors, typename Cell>
[[gnu::always_inline]] inline void SumVectors(const Cell* const* lines, const double* weights, int32_t taps, int32_t i,
                                              double total, float* __restrict out)
{
    Lanes sums[vectors] = {};
    for (int32_t m = 0; m < taps; ++m) {
        const Cell* from = lines[m] + i;
        const double weight = weights[m];
        for (int32_t k = 0; k < vectors; ++k) {
            Lanes cells;
            Widen(from + 4 * k, cells);
            sums[k] += weight * cells;
        }
    }
    for (int32_t k = 0; k < vectors; ++k) {
        const FloatLanes cells = __builtin_convertvector(sums[k] / total, FloatLanes);
        std::memcpy(out + i + 4 * k, &cells, sizeof cells);
    }
}

template <typename Cell>
[[gnu::always_inline]] inline void SumLines(const Cell* const* lines, const double* weights, int32_t taps,
                                            int32_t count, double total, float* __restrict out)
{
    if (count < 4) {
        for (int32_t i = 0; i < count; ++i) {
            double sum = 0.0;
            for (int32_t m = 0; m < taps; ++m) {
                sum += weights[m] * double(lines[m][i]);
            }
            out[i] = float(sum / total);
        }
        return;
    }
    // A short last stretch is made again with cells before it: a cell's sum
    // is the same however often it is made.
    if (count >= 16) {
        for (int32_t i = 0; i < count; i += 16) {
            SumVectors<4>(lines, weights, taps, std::min(i, count - 16), total, out);
        }
        return;
    }
    for (int32_t i = 0; i < count; i += 4) {
        SumVectors<1>(lines, weights, taps, std::min(i, count - 4), total, out);
    }
}

template <typename Cell>
QX_WIDE_VECTORS void SumLinesWide(const Cell* const* lines, const double* weights, int32_t taps, int32_t count,
                                  double total, float* out)
{
    SumLines(lines, weights, taps, count, total, out);
}

template <typename Cell>
void SumLinesBase(const Cell* const* lines, const double* weights, int32_t taps, int32_t count, double total,
                  float* out)
{
    SumLines(lines, weights, taps, count, total, out);
}

template <typename Cell>
void SumLinesOnAny(const Cell* const* lines, const double* weights, int32_t taps, int32_t count, double total,
                   float* out)
{
    if (WideVectors::Usable()) {
        SumLinesWide(lines, weights, taps, count, total, out);
    } else {
        SumLinesBase(lines, weights, taps, count, total, out);
    }
}

}  // namespace

bool BevelHeightRows::Takes(const RecursiveGaussianState& filter)
{
    return filter.useKernel != 0 && filter.kernelLength >= 1 && filter.kernelLength <= 20;
}

uint64_t BevelHeightRows::FloatsFor(int32_t width, const RecursiveGaussianState& filter)
{
    return uint64_t(2 * ReachOf(filter) + 1 + 2) * uint64_t(width + 2);
}

uint64_t BevelHeightRows::DoublesFor(int32_t width, const RecursiveGaussianState& filter)
{
    return uint64_t(width + 2 + 2 * ReachOf(filter));
}

BevelHeightRows::BevelHeightRows(const uint8_t* alpha, int32_t alphaStride, int32_t width, int32_t height,
                                 const RecursiveGaussianState& filter, float* floats, double* doubles)
    : m_alpha(alpha), m_alphaStride(alphaStride), m_width(width), m_height(height), m_filter(filter),
      m_reach(ReachOf(filter)), m_along(floats)
{
    // The line filter adds every tap's weight, those past the line's ends
    // too (they weigh the fill value 0), forwards and then backwards.
    double weight = 0;
    for (int32_t j = 0; j <= m_reach; ++j) {
        weight += filter.kernel[j];
    }
    for (int32_t j = 1; j <= m_reach; ++j) {
        weight += filter.kernel[j];
    }
    m_weight = weight;
    const int64_t mapWidth = MapWidth();
    m_down[0] = m_along + (2 * m_reach + 1) * mapWidth;
    m_down[1] = m_down[0] + mapWidth;
    m_cells = doubles;
}

BevelHeightRows::Span BevelHeightRows::CellSpan(int32_t row) const
{
    if (row <= 0 || row > m_height) {
        return {};
    }
    if (!m_alpha) {
        return {1, m_width + 1};
    }
    const uint8_t* alpha = m_alpha + int64_t(row - 1) * m_alphaStride;
    int32_t first = 0;
    while (first < m_width && alpha[first] == 0) {
        ++first;
    }
    if (first == m_width) {
        return {};
    }
    int32_t last = m_width - 1;
    while (alpha[last] == 0) {
        --last;
    }
    return {first + 1, last + 2};
}

void BevelHeightRows::BlurAlong(int32_t row)
{
    const int32_t mapWidth = MapWidth();
    const int32_t slot = row % Slots();
    float* out = Along(slot);
    const Span cells = CellSpan(row);
    Span& span = m_alongSpans[slot];
    if (cells.Empty()) {
        span = {};
        ZeroOutside(out, mapWidth, span);
        return;
    }
    const uint8_t* alpha = m_alpha ? m_alpha + int64_t(row - 1) * m_alphaStride : nullptr;
    const auto cellAt = [&](int32_t cell) {
        return cell < cells.first || cell >= cells.end ? 0.0 : alpha ? double(alpha[cell - 1]) : 255.0;
    };
    const int32_t r = m_reach;
    span = {std::max(cells.first - r, 0), std::min(cells.end + r, mapWidth)};
    ZeroOutside(out, mapWidth, span);
    if (r == 0) {
        for (int32_t c = span.first; c < span.end; ++c) {
            out[c] = float(cellAt(c));
        }
        return;
    }
    // Cells at m_cells[r + c]: the row and, beyond its ends, the fill value 0.
    double* cells_ = m_cells + r;
    std::fill(cells_ + span.first - r, cells_ + cells.first, 0.0);
    std::fill(cells_ + cells.end, cells_ + span.end + r, 0.0);
    for (int32_t c = cells.first; c < cells.end; ++c) {
        cells_[c] = alpha ? double(alpha[c - 1]) : 255.0;
    }
    // Taps forwards from the centre, then backwards, as the line filter adds them.
    const double* lines[2 * 20 + 1];
    double weights[2 * 20 + 1];
    int32_t taps = 0;
    for (int32_t j = 0; j <= r; ++j) {
        lines[taps] = cells_ + span.first + j;
        weights[taps++] = m_filter.kernel[j];
    }
    for (int32_t j = 1; j <= r; ++j) {
        lines[taps] = cells_ + span.first - j;
        weights[taps++] = m_filter.kernel[j];
    }
    SumLinesOnAny(lines, weights, taps, span.end - span.first, m_weight, out + span.first);
}

void BevelHeightRows::StartAt(int32_t row)
{
    m_nextDown = row;
    m_nextAlong = std::max(row - m_reach, 0);
}

const float* BevelHeightRows::NextRow(Span& span)
{
    const int32_t row = m_nextDown++;
    const int32_t r = m_reach;
    const int32_t mapWidth = MapWidth();
    const int32_t last = std::min(row + r, MapHeight() - 1);
    while (m_nextAlong <= last) {
        BlurAlong(m_nextAlong++);
    }
    float* out = m_down[row & 1];
    Span& down = m_downSpans[row & 1];
    if (r == 0) {
        std::memcpy(out, Along(0), size_t(mapWidth) * sizeof(float));
        down = m_alongSpans[0];
        span = down;
        return out;
    }
    // Down the columns: rows past the map's ends weigh the fill value 0, and
    // so do cells outside a row's span; adding nothing leaves the sums as
    // they are, so only rows and cells that may be non-zero are added.
    const int32_t top = std::max(row - r, 0);
    const int32_t rowSlot = row % Slots();
    down = {};
    for (int32_t k = top; k <= last; ++k) {
        const Span s = m_alongSpans[SlotFrom(rowSlot, k - row)];
        if (!s.Empty()) {
            down = down.Empty() ? s : Span{std::min(down.first, s.first), std::max(down.end, s.end)};
        }
    }
    ZeroOutside(out, mapWidth, down);
    span = down;
    if (down.Empty()) {
        return out;
    }
    const float* lines[2 * 20 + 1];
    double weights[2 * 20 + 1];
    int32_t taps = 0;
    const auto add = [&](int32_t k, double weight) {
        const int32_t slot = SlotFrom(rowSlot, k - row);
        if (k < top || k > last || m_alongSpans[slot].Empty()) {
            return;
        }
        lines[taps] = Along(slot) + down.first;
        weights[taps++] = weight;
    };
    for (int32_t j = 0; j <= r; ++j) {
        add(row + j, m_filter.kernel[j]);
    }
    for (int32_t j = 1; j <= r; ++j) {
        add(row - j, m_filter.kernel[j]);
    }
    SumLinesOnAny(lines, weights, taps, down.end - down.first, m_weight, out + down.first);
    return out;
}
