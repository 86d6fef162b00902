/*
 * Fills, selects and range-checks the fixed anchor arrays of a knife shape. SetDefault starts from
 * Clear, so entries past the default anchors are zero.
 */
#include "jigsaw-plugin/files/KnifeShape.h"

#include <algorithm>
#include <cmath>

#include "jigsaw-plugin/engine/KnifeSegment.h"

void KnifeShape::Clear()
{
    *this = KnifeShape{};
}

void KnifeShape::SetDefault()
{
    Clear();
    count = uint8_t(KnifeSegment::kDefaultAnchors);
    for (uint32_t i = 0; i < count; ++i) {
        points[i].u = KnifeSegment::kDefaultU[i];
        points[i].h = KnifeSegment::kDefaultH[i];
        s[i] = KnifeSegment::kDefaultS;
        selected[i] = 1;
    }
}

void KnifeShape::SelectAll(bool on)
{
    // All 64 flags are cleared first, so an entry past count cannot keep an old selection.
    std::fill(selected, selected + kMaxAnchors, uint8_t(0));
    std::fill(selected, selected + std::min<uint32_t>(count, kMaxAnchors), uint8_t(on ? 1 : 0));
}

bool KnifeShape::Sanitize(double& u, double& h, double& smoothness)
{
    // NaN compares false with both bounds, so std::clamp would pass it on; this test has to come
    // first.
    if (!std::isfinite(u) || !std::isfinite(h) || !std::isfinite(smoothness)) {
        return false;
    }
    u = std::clamp(u, kMinU, kMaxU);
    h = std::clamp(h, kMinH, kMaxH);
    smoothness = std::clamp(smoothness, kMinS, kMaxS);
    return true;
}
