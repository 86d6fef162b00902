#include "jigsaw-plugin/engine/KnifeSegment.h"

#include <cstring>

KnifeSegment& KnifeSegment::operator=(const KnifeSegment& other)
{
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
    const size_t n = anchorCount <= kMaxAnchors ? anchorCount : kMaxAnchors;
    const size_t bytes = n * sizeof(float);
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
    static const float kU[5] = {0.434f, 0.3515f, 0.5f, 0.6485f, 0.566f};
    static const float kH[5] = {0.0f, -0.165f, -0.297f, -0.165f, 0.0f};
    anchorCount = 5;
    for (uint32_t i = 0; i < 5; ++i) {
        u[i] = kU[i];
        h[i] = kH[i];
        s[i] = 0.5f;
    }
    meanU = 0.5f;
}
