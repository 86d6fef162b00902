/*
 * Cuts one reusable block of memory into equally sized planes that lie back to back. Fit lays
 * planes out afresh only when Holds finds the present ones too small.
 */
#include "jigsaw-plugin/engine/PieceWorkspace.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr uint64_t kMaxBlock = 0xFFFFFFFFull;

}  // namespace

bool PieceWorkspace::Lay(int32_t width, int32_t height, uint8_t planeCount)
{
    // Cleared first, so after a failure Holds answers false.
    std::fill(std::begin(m_planes), std::end(m_planes), nullptr);
    m_stride = 0;
    m_rows = 0;
    m_planeCount = 0;
    const uint64_t planeSize = uint64_t(std::max(width, 0)) * uint64_t(std::max(height, 0));
    const uint64_t size = planeSize * planeCount;
    if (planeCount > kMaxPlanes || size > kMaxBlock ||
        (m_block.GetSize() < size && m_block.Allocate(uint32_t(size)) == nullptr)) {
        return false;
    }
    m_stride = width;
    m_rows = height;
    m_planeCount = planeCount;
    for (uint8_t p = 0; p < planeCount; ++p) {
        m_planes[p] = m_block.GetData() + planeSize * p;
    }
    return true;
}

bool PieceWorkspace::Fit(int32_t width, int32_t height, uint8_t planeCount)
{
    if (Holds(width, height, planeCount)) {
        return true;
    }
    // Neither side shrinks: with 100 x 50 laid out, a 60 x 80 piece gives 100 x 80.
    return Lay(std::max(width, m_stride), std::max(height, m_rows), std::max(planeCount, m_planeCount));
}
