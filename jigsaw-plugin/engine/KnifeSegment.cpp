/*
 * Copies, compares and resets a knife's editable shape while keeping its flattened curve private
 * to it. Copying and resetting drop the curve, because it was made from the shape being replaced;
 * setting the default shape or the mean leaves it, so a caller doing that must release it
 * separately.
 */
#include "jigsaw-plugin/engine/KnifeSegment.h"

#include <cstring>

KnifeSegment& KnifeSegment::operator=(const KnifeSegment& other)
{
    // Assigning a knife to itself must do nothing, as CopyShape would release its own curve.
    if (this != &other) {
        CopyShape(other);
    }
    return *this;
}

void KnifeSegment::CopyShape(const KnifeSegment& other)
{
    flipH = other.flipH;
    flipU = other.flipU;
    hidden = other.hidden;
    selected = other.selected;
    anchorCount = other.anchorCount;
    std::memcpy(u, other.u, sizeof u);
    std::memcpy(h, other.h, sizeof h);
    std::memcpy(s, other.s, sizeof s);
    meanU = other.meanU;
    dragged = 0;
    ReleaseCurve();
}

bool KnifeSegment::SameShape(const KnifeSegment& other) const
{
    // Values beyond the anchors in use are leftovers and must not make two knives differ; the cap
    // keeps the comparison inside the arrays.
    const size_t n = anchorCount <= kMaxAnchors ? anchorCount : kMaxAnchors;
    const size_t bytes = n * sizeof(float);
    // Comparing bytes makes 0.0 and -0.0 differ, and equal NaN patterns match.
    return flipH == other.flipH && flipU == other.flipU && hidden == other.hidden && selected == other.selected &&
           anchorCount == other.anchorCount && std::memcmp(u, other.u, bytes) == 0 &&
           std::memcmp(h, other.h, bytes) == 0 && std::memcmp(s, other.s, bytes) == 0 &&
           std::memcmp(&meanU, &other.meanU, sizeof meanU) == 0;
}

void KnifeSegment::Reset()
{
    flipH = flipU = hidden = selected = 0;
    anchorCount = 0;
    std::memset(u, 0, sizeof u);
    std::memset(h, 0, sizeof h);
    std::memset(s, 0, sizeof s);
    meanU = 0.0f;
    dragged = 0;
    ReleaseCurve();
}

void KnifeSegment::UpdateMeanU()
{
    const uint32_t n = anchorCount <= kMaxAnchors ? anchorCount : kMaxAnchors;
    float sum = 0.0f;
    for (uint32_t i = 0; i < n; ++i) {
        sum += u[i];
    }
    meanU = n == 0 ? 0.0f : sum / static_cast<float>(n);
}

void KnifeSegment::ReleaseCurve()
{
    curve.reset();
    curvePointCount = 0;
}

void KnifeSegment::SetDefaultShape()
{
    anchorCount = kDefaultAnchors;
    for (uint32_t i = 0; i < kDefaultAnchors; ++i) {
        u[i] = float(kDefaultU[i]);
        h[i] = float(kDefaultH[i]);
        s[i] = float(kDefaultS);
    }
    // Matches what UpdateMeanU would find: the five U values add up to 2.5, and 2.5 / 5 is 0.5.
    meanU = 0.5f;
}
