/*
 * Divides the clip rectangle into cells one tile wide and one band high and lists the triangles
 * that may touch each. Build runs ForEachReach twice over the same triangles, first to count and
 * then to fill one shared list, with m_offset marking where each cell's part starts. Cells are
 * numbered row by row, and the triangles of a cell stay in ascending order. Cell rectangles are in
 * output pixels, reach is in subpixels.
 */
#include "curl-plugin/engine/TileGrid.h"

#include <algorithm>

namespace {

constexpr int32_t kBandSubpixels = 64;

// Plain division rounds towards zero, so -1 / 64 would give 0 and a triangle ending just left of
// the clip would land in column 0. Here it gives -(64 / 64) = -1. The divisor must be positive.
int64_t FloorDivide(int64_t value, int64_t divisor)
{
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

}  // namespace

int32_t TileGrid::BandPixels(int32_t factor)
{
    // Aims at 64 subpixel rows per band: 64 pixels at factor 1, 16 at factor 4, unless the tile
    // size is smaller.
    return std::clamp(kBandSubpixels / factor, 1, TileRasterizer::TilePixels(factor));
}

TileGrid::Cell TileGrid::GetCell(uint32_t index) const
{
    const int32_t column = static_cast<int32_t>(index % m_columns);
    const int32_t band = static_cast<int32_t>(index / m_columns);
    const int32_t left = m_left + column * m_tilePixels;
    const int32_t top = m_top + band * m_bandPixels;
    return {left, top, std::min(left + m_tilePixels, m_right), std::min(top + m_bandPixels, m_bottom)};
}

template <typename Visit>
void TileGrid::ForEachReach(const RasterTriangle* triangles, uint32_t count, Visit&& visit) const
{
    const int64_t f = m_factor;
    const int64_t tileSpan = m_tilePixels * f;
    const int64_t bandSpan = m_bandPixels * f;
    const int64_t rowsBegin = m_top * f;
    const int64_t columnsBegin = m_left * f;
    for (uint32_t i = 0; i < count; ++i) {
        const RasterTriangle& t = triangles[i];
        if (!t.valid || t.boxBottom <= rowsBegin || t.boxTop >= m_bottom * f) {
            continue;
        }
        const int64_t firstBand = std::max<int64_t>(FloorDivide(t.boxTop - rowsBegin, bandSpan), 0);
        // boxBottom is exclusive, hence the - 1: with bands of 64 rows, a box ending at row 64
        // stays in band 0.
        const int64_t lastBand = std::min<int64_t>(FloorDivide(t.boxBottom - 1 - rowsBegin, bandSpan), m_bands - 1);
        for (int64_t band = firstBand; band <= lastBand; ++band) {
            const int64_t rowBegin = rowsBegin + band * bandSpan;
            const int64_t rowEnd = std::min<int64_t>(rowBegin + bandSpan, m_bottom * f);
            int32_t left = 0;
            int32_t right = 0;
            if (!TileRasterizer::SpanReach(t, static_cast<int32_t>(rowBegin), static_cast<int32_t>(rowEnd), left,
                                           right)) {
                continue;
            }
            // Columns whose tile meets [left, right).
            const int64_t first = std::max<int64_t>(FloorDivide(left - columnsBegin, tileSpan), 0);
            const int64_t last = std::min<int64_t>(FloorDivide(right - 1 - columnsBegin, tileSpan), m_columns - 1);
            for (int64_t column = first; column <= last; ++column) {
                visit(static_cast<uint32_t>(band * m_columns + column), i);
            }
        }
    }
}

bool TileGrid::Build(const RasterTriangle* triangles, uint32_t count, int32_t factor, int32_t left, int32_t top,
                     int32_t right, int32_t bottom)
{
    ClearError();
    m_factor = factor;
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    m_tilePixels = TileRasterizer::TilePixels(factor);
    m_bandPixels = BandPixels(factor);
    // Rounds up so that a partly filled last column counts; this relies on the rectangle not being
    // empty.
    m_columns = static_cast<uint32_t>((right - left - 1) / m_tilePixels + 1);
    m_bands = static_cast<uint32_t>((bottom - top - 1) / m_bandPixels + 1);
    const uint64_t cells = static_cast<uint64_t>(m_columns) * m_bands;
    if ((cells + 1) * sizeof(uint32_t) > UINT32_MAX) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    m_offset = reinterpret_cast<uint32_t*>(
        m_offsetBuffer.AllocateZeroed(static_cast<uint32_t>((cells + 1) * sizeof(uint32_t))));
    if (m_offset == nullptr) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    // Count, lay the lists out one after another, then fill them.
    uint64_t total = 0;
    ForEachReach(triangles, count, [&](uint32_t cell, uint32_t) {
        ++m_offset[cell + 1];
        ++total;
    });
    if (total * sizeof(uint32_t) > UINT32_MAX) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    // Counts were stored one slot up, so the running sum yields starts: counts 2, 0, 3 turn 0, 2,
    // 0, 3 into 0, 2, 2, 5.
    for (uint64_t cell = 0; cell < cells; ++cell) {
        m_offset[cell + 1] += m_offset[cell];
    }
    m_list = reinterpret_cast<uint32_t*>(m_listBuffer.Allocate(static_cast<uint32_t>(total * sizeof(uint32_t))));
    if (m_list == nullptr && total > 0) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    ForEachReach(triangles, count, [&](uint32_t cell, uint32_t triangle) { m_list[m_offset[cell]++] = triangle; });
    // Filling moved each offset to its list's end: back to the starts.
    for (uint64_t cell = cells; cell > 0; --cell) {
        m_offset[cell] = m_offset[cell - 1];
    }
    m_offset[0] = 0;
    return true;
}
