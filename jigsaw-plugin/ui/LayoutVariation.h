#pragma once
#include <cstdint>

#include "jigsaw-plugin/ui/CutterBase.h"
#include "jigsaw-plugin/ui/Mutation.h"

class KnifeLayout;
class KnifeSegment;

// The random variation the Cutter asks of a layout: its knife shape copied
// into knives, each with its own variation within the mutation amounts
// (smoothness, height, position; each squared when used), and the knots
// displaced within the knot randomness. Every random number comes from the
// run-time generator in a fixed order: per anchor S, H, U; per knot dx, dy.
class LayoutVariation {
public:
    // The anchors of the shape a knife takes: all, or the selected ones (a
    // knife keeps its own values at the others).
    enum class Anchors : uint8_t {
        kAll,
        kSelected
    };
    // How a knife is mirrored before it takes the shape: not, across itself
    // (its heights negated) or along itself (its anchors reversed).
    enum class Flip : uint8_t {
        kNone,
        kAcross,
        kAlong
    };

    // The Cutter's shape (or the default one) with the mutation amounts.
    LayoutVariation(const CutterBase::Shape& shape, const Mutation& mutation);

    // One knife takes the shape. A knife with another anchor count takes
    // the whole shape and no flip.
    void ShapeKnife(KnifeSegment& knife, Anchors anchors, Flip flip) const;
    // The same for the selected knives (all with `every`), vertical ones
    // first.
    void ShapeKnives(KnifeLayout& layout, bool every, Anchors anchors, Flip flip) const;
    // Every knot (with `every`) or the knots of the selected knives
    // displaced by up to the randomness either way; none beyond 0.001.
    static void ScatterKnots(KnifeLayout& layout, bool every, float randomness);
    // The default knife shape with every anchor selected: what knives take
    // when there is no Cutter.
    static const CutterBase::Shape& DefaultShape();

private:
    const CutterBase::Shape& m_shape;
    float m_s;
    float m_h;
    float m_u;
};
