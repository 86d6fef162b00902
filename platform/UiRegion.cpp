/*
 * Region arithmetic on horizontal bands. A region is a list of bands sorted from top to bottom
 * without overlap, and a band holds a flat, ascending list of x boundaries, two for each span,
 * with right and bottom edges exclusive. FromRects and Combine cut the plane at every top and
 * bottom edge, work out the spans of one strip at a time and hand them to AppendBand. That keeps
 * one normal form for a given area, on which the searches, the complexity and the comparison rely.
 */
#include "platform/UiRegion.h"

#include <algorithm>

#include "platform/win_region.h"

namespace qxui {
namespace {

bool InMode(bool inA, bool inB, int mode)
{
    switch (mode) {
    case RGN_AND: return inA && inB;
    case RGN_OR: return inA || inB;
    case RGN_XOR: return inA != inB;
    case RGN_DIFF: return inA && !inB;
    // Any other mode yields the first region unchanged, which is what RGN_COPY asks for.
    default: return inA;
    }
}

// Combines two span lists with a sweep over their boundaries.
std::vector<LONG> CombineSpans(const std::vector<LONG>& a, const std::vector<LONG>& b, int mode)
{
    std::vector<LONG> out;
    size_t i = 0;
    size_t j = 0;
    bool inA = false;
    bool inB = false;
    bool inOut = false;
    // For {0,10} and {5,15}, RGN_DIFF turns on at 0 and off at 5, giving {0,5}; RGN_XOR turns on
    // again at 10 and off at 15, giving {0,5,10,15}.
    while (i < a.size() || j < b.size()) {
        LONG x;
        if (j >= b.size() || (i < a.size() && a[i] <= b[j])) {
            x = a[i];
        } else {
            x = b[j];
        }
        // Both lists must pass x before the state is judged. With RGN_OR, {0,5} and {5,9} swap at
        // 5 without the result changing, so they join to {0,9}.
        while (i < a.size() && a[i] == x) {
            inA = !inA;
            ++i;
        }
        while (j < b.size() && b[j] == x) {
            inB = !inB;
            ++j;
        }
        bool now = InMode(inA, inB, mode);
        if (now != inOut) {
            if (!now && !out.empty() && out.back() == x) {
                out.pop_back();  // empty span
            } else {
                out.push_back(x);
            }
            inOut = now;
        }
    }
    return out;
}

// Sorts and merges spans given as unsorted, possibly overlapping pairs.
std::vector<LONG> NormaliseSpans(std::vector<std::pair<LONG, LONG>>& pairs)
{
    // Ordered by left edge, a new pair can only touch the span added last.
    std::sort(pairs.begin(), pairs.end());
    std::vector<LONG> out;
    for (const auto& [x0, x1] : pairs) {
        if (x0 >= x1) {
            continue;
        }
        // "<=" also joins spans that merely touch, and the maximum keeps a contained pair from
        // shortening the span: (0,5), (3,4), (5,8) become {0,8}.
        if (!out.empty() && x0 <= out.back()) {
            out.back() = std::max(out.back(), x1);
        } else {
            out.push_back(x0);
            out.push_back(x1);
        }
    }
    return out;
}

}  // namespace

void Region::AppendBand(LONG top, LONG bottom, std::vector<LONG>&& spans)
{
    // Bands must arrive from top to bottom. Dropping empty ones here lets callers pass strips that
    // nothing covers, which become gaps.
    if (top >= bottom || spans.empty()) {
        return;
    }
    // Adjoining bands with equal spans become one: 0-10 and 10-20, both {0,5}, are stored as 0-20.
    // Without this, equal areas could have different band lists.
    if (!bands_.empty() && bands_.back().bottom == top && bands_.back().spans == spans) {
        bands_.back().bottom = bottom;
        return;
    }
    bands_.push_back(RegionBand{top, bottom, std::move(spans)});
}

Region Region::FromRect(LONG left, LONG top, LONG right, LONG bottom)
{
    Region r;
    if (left < right && top < bottom) {
        r.bands_.push_back(RegionBand{top, bottom, {left, right}});
    }
    return r;
}

Region Region::FromRects(const RECT* rects, size_t count)
{
    std::vector<RECT> sorted;
    std::vector<LONG> ys;
    for (size_t i = 0; i < count; ++i) {
        const RECT& rc = rects[i];
        // Empty or inverted rectangles add neither area nor cuts.
        if (rc.left < rc.right && rc.top < rc.bottom) {
            sorted.push_back(rc);
            ys.push_back(rc.top);
            ys.push_back(rc.bottom);
        }
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::sort(sorted.begin(), sorted.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });

    Region out;
    std::vector<RECT> active;
    size_t next = 0;
    // No edge lies inside a strip, so an active rectangle covers its full height. (0,0,10,10) with
    // (5,5,15,15) gives strips 0-5 {0,10}, 5-10 {0,15} and 10-15 {5,15}.
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        LONG y0 = ys[k];
        LONG y1 = ys[k + 1];
        active.erase(std::remove_if(active.begin(), active.end(), [&](const RECT& r) { return r.bottom <= y0; }),
                     active.end());
        while (next < sorted.size() && sorted[next].top <= y0) {
            active.push_back(sorted[next++]);
        }
        std::vector<std::pair<LONG, LONG>> pairs;
        for (const RECT& r : active) {
            pairs.emplace_back(r.left, r.right);
        }
        out.AppendBand(y0, y1, NormaliseSpans(pairs));
    }
    return out;
}

Region Region::Combine(const Region& a, const Region& b, int mode)
{
    std::vector<LONG> ys;
    for (const Region* r : {&a, &b}) {
        for (const RegionBand& band : r->bands_) {
            ys.push_back(band.top);
            ys.push_back(band.bottom);
        }
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    // A lasting empty list, so that the references below can bind to it without copying spans.
    static const std::vector<LONG> kNone;
    Region out;
    size_t ia = 0;
    size_t ib = 0;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        LONG y0 = ys[k];
        LONG y1 = ys[k + 1];
        // Strips and bands both run downwards, so the indices only move forward and the bands are
        // walked once.
        while (ia < a.bands_.size() && a.bands_[ia].bottom <= y0) {
            ++ia;
        }
        while (ib < b.bands_.size() && b.bands_[ib].bottom <= y0) {
            ++ib;
        }
        // The band found ends below y0. If it also starts at or above y0 it spans the whole strip,
        // since its edges are among the cuts; otherwise the strip lies in a gap.
        const std::vector<LONG>& sa = (ia < a.bands_.size() && a.bands_[ia].top <= y0) ? a.bands_[ia].spans : kNone;
        const std::vector<LONG>& sb = (ib < b.bands_.size() && b.bands_[ib].top <= y0) ? b.bands_[ib].spans : kNone;
        out.AppendBand(y0, y1, CombineSpans(sa, sb, mode));
    }
    return out;
}

Region Region::Intersect(const Region& other) const
{
    return Combine(*this, other, RGN_AND);
}

Region Region::Intersect(const RECT& rect) const
{
    Region out;
    // Bands are sorted: start at the first one that reaches below rect.top.
    auto first = std::upper_bound(bands_.begin(), bands_.end(), rect.top,
                                  [](LONG value, const RegionBand& band) { return value < band.bottom; });
    for (auto it = first; it != bands_.end() && it->top < rect.bottom; ++it) {
        const RegionBand& band = *it;
        LONG top = std::max(band.top, rect.top);
        LONG bottom = std::min(band.bottom, rect.bottom);
        if (top >= bottom) {
            continue;
        }
        std::vector<LONG> spans;
        for (size_t i = 0; i < band.spans.size(); i += 2) {
            LONG x0 = std::max(band.spans[i], rect.left);
            LONG x1 = std::min(band.spans[i + 1], rect.right);
            if (x0 < x1) {
                spans.push_back(x0);
                spans.push_back(x1);
            }
        }
        // Clipping can make neighbours equal, so AppendBand has to merge again: 0-10 {0,5} and
        // 10-20 {0,8}, cut at x = 5, become 0-20 {0,5}.
        out.AppendBand(top, bottom, std::move(spans));
    }
    return out;
}

bool Region::Contains(LONG x, LONG y) const
{
    auto it = std::upper_bound(bands_.begin(), bands_.end(), y,
                               [](LONG value, const RegionBand& band) { return value < band.bottom; });
    // The search finds the first band ending below y, which may start below y as well when y falls
    // in a gap.
    if (it == bands_.end() || y < it->top) {
        return false;
    }
    // Index of the first boundary above x: odd means inside a span.
    size_t pos = std::upper_bound(it->spans.begin(), it->spans.end(), x) - it->spans.begin();
    // For {0,5}, x = 0 gives position 1 and is inside, while x = 5 gives 2 and is outside.
    return (pos % 2) == 1;
}

bool Region::Overlaps(const RECT& rect) const
{
    return !Intersect(rect).IsEmpty();
}

RECT Region::Bounds() const
{
    if (bands_.empty()) {
        return RECT{0, 0, 0, 0};
    }
    // Top and bottom are final here because bands are sorted; only left and right need the loop.
    // Stored bands have at least one span, so front() and back() exist.
    RECT rc{bands_.front().spans.front(), bands_.front().top, bands_.front().spans.back(), bands_.back().bottom};
    for (const RegionBand& band : bands_) {
        rc.left = std::min(rc.left, band.spans.front());
        rc.right = std::max(rc.right, band.spans.back());
    }
    return rc;
}

int Region::Complexity() const
{
    if (bands_.empty()) {
        return NULLREGION;
    }
    // Two rectangles side by side share one band but have four boundaries, so they count as
    // complex.
    return (bands_.size() == 1 && bands_[0].spans.size() == 2) ? SIMPLEREGION : COMPLEXREGION;
}

void Region::Offset(LONG dx, LONG dy)
{
    // One shift for all edges keeps the order and the gaps, so no new merging is needed.
    for (RegionBand& band : bands_) {
        band.top += dy;
        band.bottom += dy;
        for (LONG& x : band.spans) {
            x += dx;
        }
    }
}

std::vector<RECT> Region::Rects() const
{
    std::vector<RECT> out;
    for (const RegionBand& band : bands_) {
        // Boundaries come in pairs, hence the step of 2; the rectangles come out top to bottom,
        // then left to right.
        for (size_t i = 0; i < band.spans.size(); i += 2) {
            out.push_back(RECT{band.spans[i], band.top, band.spans[i + 1], band.bottom});
        }
    }
    return out;
}

size_t Region::RectCount() const
{
    size_t n = 0;
    for (const RegionBand& band : bands_) {
        n += band.spans.size() / 2;
    }
    return n;
}

bool Region::operator==(const Region& other) const
{
    if (bands_.size() != other.bands_.size()) {
        return false;
    }
    // Comparing band by band is enough because equal areas are stored as equal bands.
    for (size_t i = 0; i < bands_.size(); ++i) {
        const RegionBand& a = bands_[i];
        const RegionBand& b = other.bands_[i];
        if (a.top != b.top || a.bottom != b.bottom || a.spans != b.spans) {
            return false;
        }
    }
    return true;
}

}  // namespace qxui
