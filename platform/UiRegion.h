#pragma once
// A set of pixels kept as horizontal bands, each band a sorted list of
// disjoint x spans. Bands are sorted top to bottom, do not overlap, and two
// touching bands never have the same spans (they are merged), so equal
// regions have equal representations.
#include <vector>

#include "platform/wintypes.h"

namespace qxui {

struct RegionBand {
    LONG top = 0;
    LONG bottom = 0;
    std::vector<LONG> spans;  // pairs [x0, x1), sorted, disjoint, not touching
};

class Region {
public:
    Region() = default;
    static Region FromRect(LONG left, LONG top, LONG right, LONG bottom);
    static Region FromRect(const RECT& rect) { return FromRect(rect.left, rect.top, rect.right, rect.bottom); }
    // The union of any number of rectangles, in any order.
    static Region FromRects(const RECT* rects, size_t count);

    // mode is RGN_AND, RGN_OR, RGN_XOR or RGN_DIFF.
    static Region Combine(const Region& a, const Region& b, int mode);
    Region Intersect(const Region& other) const;
    Region Intersect(const RECT& rect) const;

    bool IsEmpty() const { return bands_.empty(); }
    bool Contains(LONG x, LONG y) const;
    [[nodiscard]] bool Overlaps(const RECT& rect) const;
    RECT Bounds() const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Complexity() const;
    void Offset(LONG dx, LONG dy);
    std::vector<RECT> Rects() const;
    size_t RectCount() const;
    bool operator==(const Region& other) const;

    const std::vector<RegionBand>& Bands() const { return bands_; }

private:
    void AppendBand(LONG top, LONG bottom, std::vector<LONG>&& spans);
    std::vector<RegionBand> bands_;
};

}  // namespace qxui
