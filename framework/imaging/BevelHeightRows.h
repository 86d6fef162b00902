#pragma once
#include <cstdint>

#include "framework/imaging/RecursiveGaussianState.h"

// The bevel's height field, one map row at a time, for a blur of finite
// reach (the sampled kernel, or none): each map row is blurred along the
// row and then down the columns from the rows within reach, so only those
// rows are held. The map has a border of one cell of height 0 around the
// piece; cells that no part of the piece reaches stay exactly 0, and each
// row carries the span of cells outside which it is 0, so work is done only
// over the piece's outline plus the blur's reach. Every value is what the
// line filter gives for the whole map.
class BevelHeightRows {
public:
    // Cells [first, end) of a row may be non-zero; all of them are 0 when empty.
    struct Span {
        int32_t first = 0;
        int32_t end = 0;
        bool Empty() const { return first >= end; }
    };

    // Whether the filter set-up has a finite reach (the only kind taken here).
    static bool Takes(const RecursiveGaussianState& filter);
    // Floats and doubles of scratch for a piece `width` wide.
    static uint64_t FloatsFor(int32_t width, const RecursiveGaussianState& filter);
    static uint64_t DoublesFor(int32_t width, const RecursiveGaussianState& filter);

    // alpha: the piece's mask (rows alphaStride apart), or null when the
    // whole rectangle is the piece. floats and doubles: scratch of the
    // sizes above, lent for as long as rows are read.
    BevelHeightRows(const uint8_t* alpha, int32_t alphaStride, int32_t width, int32_t height,
                    const RecursiveGaussianState& filter, float* floats, double* doubles);

    // Reading starts at map row `row` (0 to height + 1) instead of 0: the
    // rows within reach above it are blurred along first. Before any NextRow.
    void StartAt(int32_t row);
    // The next map row (up to height + 1) with its span; the row before it
    // stays readable until the following call.
    const float* NextRow(Span& span);

private:
    int32_t MapWidth() const { return m_width + 2; }
    int32_t MapHeight() const { return m_height + 2; }
    int32_t Slots() const { return 2 * m_reach + 1; }
    // The slot of the row `offset` rows from the one in `slot` (|offset| < Slots()).
    int32_t SlotFrom(int32_t slot, int32_t offset) const
    {
        const int32_t s = slot + offset;
        return s >= Slots() ? s - Slots() : s < 0 ? s + Slots() : s;
    }
    float* Along(int32_t slot) const { return m_along + int64_t(slot) * MapWidth(); }
    // Map row `row` blurred along itself, into its slot.
    void BlurAlong(int32_t row);
    // The span of the map row's non-zero cells before blurring.
    Span CellSpan(int32_t row) const;

    const uint8_t* m_alpha;
    int32_t m_alphaStride;
    int32_t m_width;
    int32_t m_height;
    const RecursiveGaussianState& m_filter;
    int32_t m_reach = 0;  // taps on each side of the centre
    double m_weight = 0;  // the taps' sum, added up as the line filter adds it
    float* m_along;  // 2 x reach + 1 rows blurred along themselves
    Span m_alongSpans[2 * 20 + 1];
    float* m_down[2];  // the last two rows handed out
    Span m_downSpans[2];
    double* m_cells;  // one row with `reach` cells of margin on each side
    int32_t m_nextAlong = 0;
    int32_t m_nextDown = 0;
};
