/*
 * Keeps the clickable squares of the knots in a vector that is reused between layouts, with a
 * separate count of those in use.
 */
#include "jigsaw-plugin/ui/KnotHandles.h"

#include <algorithm>

#include "framework/base/Arith.h"

namespace {

constexpr int32_t kHandleHalf = 3;
constexpr int32_t kHandleSize = 7;

}  // namespace

void KnotHandles::Reserve(size_t knots)
{
    if (m_handles.size() < knots)
        m_handles.resize(knots);
}

bool KnotHandles::Add(uint32_t knot, double x, double y, int32_t viewWidth, int32_t viewHeight)
{
    const int32_t left = TruncToInt(x - kHandleHalf);
    const int32_t top = TruncToInt(y - kHandleHalf);
    Handle handle;
    // Right and bottom come from the unclipped corner, so a clipped handle shrinks instead of
    // shifting: x = 2 gives left -1 and right 6, stored as 0 to 6.
    handle.square.left = std::max(left, 0);
    handle.square.top = std::max(top, 0);
    handle.square.right = std::min(left + kHandleSize, viewWidth);
    handle.square.bottom = std::min(top + kHandleSize, viewHeight);
    handle.knot = int32_t(knot);
    if (handle.square.IsEmpty() || m_count >= m_handles.size())
        return false;
    m_handles[m_count++] = handle;
    return true;
}

const KnotHandles::Handle* KnotHandles::At(int32_t x, int32_t y) const
{
    // Where handles overlap, the one added first wins.
    for (uint32_t i = 0; i < m_count; ++i)
        if (m_handles[i].square.Contains(x, y))
            return &m_handles[i];
    return nullptr;
}
