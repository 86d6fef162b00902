#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/MemoryBuffer.h"

// One knife as the main window edits it: the shape as drawn (flips and the
// knob size are applied only when the shape is used), its flags, and the
// flattened curve of its last drawing. A copy takes the shape and flags;
// the curve belongs to the knife that drew it and is never shared.
class KnifeSegment {
public:
    static constexpr uint32_t kMaxAnchors = 64;
    // The default knife shape, which the Cutter also starts from: a knob
    // whose neck steps back along the knife.
    static constexpr uint32_t kDefaultAnchors = 5;
    static constexpr double kDefaultU[kDefaultAnchors] = {0.434, 0.3515, 0.5, 0.6485, 0.566};
    static constexpr double kDefaultH[kDefaultAnchors] = {0.0, -0.165, -0.297, -0.165, 0.0};
    static constexpr double kDefaultS = 0.5;

    KnifeSegment() = default;
    KnifeSegment(const KnifeSegment& other) { CopyShape(other); }
    KnifeSegment& operator=(const KnifeSegment& other);
    KnifeSegment(KnifeSegment&&) noexcept = default;
    KnifeSegment& operator=(KnifeSegment&&) noexcept = default;
    ~KnifeSegment() = default;

    // Flags, anchors and mean U from the other knife; this knife's curve is
    // released.
    void CopyShape(const KnifeSegment& other);
    // Same flags, anchor count, anchors and mean U, bit for bit.
    [[nodiscard]] bool SameShape(const KnifeSegment& other) const;
    // Straight, shown, unselected and unflipped, without a curve.
    void Reset();
    // The default knife shape: five anchors forming a knob (U steps back
    // along the knife for its neck), mean U 0.5; the flags stay.
    void SetDefaultShape();
    // The mean of the first anchorCount U values (0 without anchors).
    void UpdateMeanU();
    void ReleaseCurve();

    uint8_t flipH = 0;
    uint8_t flipU = 0;
    uint8_t hidden = 0;
    uint8_t selected = 0;
    uint32_t anchorCount = 0;
    float u[kMaxAnchors] = {};
    float h[kMaxAnchors] = {};
    float s[kMaxAnchors] = {};
    float meanU = 0.0f;
    // The last drawing's flattened curve: curvePointCount (x, y) pairs of
    // doubles in view coordinates; null until first drawn.
    std::unique_ptr<MemoryBuffer> curve;
    uint32_t curvePointCount = 0;
    uint8_t dragged = 0;
};
