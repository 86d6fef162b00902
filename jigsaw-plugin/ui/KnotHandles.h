#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/base/PixelRect.h"

// The knot handles of Adjust mode: a square of 7 x 7 view pixels around
// each knot but the four corners, as the last splitter calculation laid
// them out (view coordinates).
class KnotHandles {
public:
    struct Handle {
        PixelRect square;
        int32_t knot = 0;
    };

    // Room for a handle per knot; the room only grows.
    void Reserve(size_t knots);
    void Clear() { m_count = 0; }
    uint32_t GetCount() const { return m_count; }
    const Handle& Get(uint32_t i) const { return m_handles[i]; }
    // The handle of a knot at a view point, clipped to a view of the given
    // size; false (nothing added) when nothing of it shows or there is no
    // room.
    bool Add(uint32_t knot, double x, double y, int32_t viewWidth, int32_t viewHeight);
    // The first handle under a view point, or null.
    const Handle* At(int32_t x, int32_t y) const;

private:
    std::vector<Handle> m_handles;
    uint32_t m_count = 0;
};
