/*
 * Turns one knife shape into many slightly different ones and displaces the grid's knots.
 * ShapeKnives walks the layout and calls ShapeKnife for the chosen knives, which mirrors a knife
 * first and then writes shape plus random offset over its anchors. ScatterKnots works without a
 * shape and finds a knot's knives from its row and column. All randomness is drawn through
 * RandomUnit from one shared generator, so changing the order of loops or statements changes the
 * result for a given seed.
 */
#include "jigsaw-plugin/ui/LayoutVariation.h"

#include <algorithm>

#include "framework/base/CrtRandom.h"
#include "jigsaw-plugin/engine/KnifeLayout.h"

namespace {

// At or below this amplitude ScatterKnots sets the offsets to exactly 0 and draws no random
// numbers.
constexpr float kNoRandomness = 0.001f;

// rand() scaled to 0..1 in the plug-in's extended-precision arithmetic.
long double RandomUnit()
{
    return static_cast<long double>(CrtRandom::Next()) / CrtRandom::kMax;
}

}  // namespace

// Only a reference to the shape is kept, so the shape must outlive this object. The amounts are
// squared once here: 0.5 becomes 0.25, which gives finer control at the low end.
LayoutVariation::LayoutVariation(const CutterBase::Shape& shape, const Mutation& mutation)
    : m_shape(shape), m_s(mutation.s * mutation.s), m_h(mutation.h * mutation.h), m_u(mutation.u * mutation.u)
{}

// Built on the first call and kept until the program ends, so a LayoutVariation can hold a
// reference to it.
const CutterBase::Shape& LayoutVariation::DefaultShape()
{
    static const CutterBase::Shape shape = [] {
        CutterBase::Shape s;
        KnifeSegment knife;
        knife.SetDefaultShape();
        s.count = knife.anchorCount;
        for (uint32_t i = 0; i < s.count; ++i) {
            s.u[i] = knife.u[i];
            s.h[i] = knife.h[i];
            s.s[i] = knife.s[i];
            s.selected[i] = 1;
        }
        return s;
    }();
    return shape;
}

void LayoutVariation::ShapeKnife(KnifeSegment& knife, Anchors anchors, Flip flip) const
{
    const float as = m_s;
    const float ah = m_h;
    const float au = m_u;
    const uint32_t n = std::min<uint32_t>(m_shape.count, KnifeSegment::kMaxAnchors);
    // A different anchor count leaves no matching anchors to keep, so the whole shape is copied
    // first. Unselected anchors then hold the plain shape, and mirroring it would be wrong, hence
    // the flip is dropped.
    if (knife.anchorCount != n) {
        knife.anchorCount = n;
        for (uint32_t k = 0; k < n; ++k) {
            knife.u[k] = float(m_shape.u[k]);
            knife.h[k] = float(m_shape.h[k]);
            knife.s[k] = float(m_shape.s[k]);
        }
        flip = Flip::kNone;
    }
    knife.meanU = 0.0f;
    if (flip == Flip::kAcross) {
        for (uint32_t k = 0; k < n; ++k)
            knife.h[k] = -knife.h[k];
    } else if (flip == Flip::kAlong) {
        for (uint32_t k = 0; k < n; ++k)
            knife.u[k] = 1.0f - knife.u[k];
        // Mirroring reverses the order along the knife, so the arrays are turned round to match: u
        // of 0.2, 0.5, 0.9 becomes 0.8, 0.5, 0.1 and then 0.1, 0.5, 0.8.
        std::reverse(knife.u, knife.u + n);
        std::reverse(knife.h, knife.h + n);
        std::reverse(knife.s, knife.s + n);
    }
    for (uint32_t k = 0; k < n; ++k) {
        // A skipped anchor keeps the knife's own values, mirrored if asked, and uses no random
        // numbers. With kAll every anchor is overwritten below, so a flip leaves no trace.
        if (anchors == Anchors::kSelected && !m_shape.selected[k])
            continue;
        // Smoothness varies by the full amount either way, height and position by half of it: a
        // squared amount of 0.2 gives up to 0.2 for s but 0.1 for h and u. Only s and u are
        // clamped to 0..1.
        const long double s = m_shape.s[k] + RandomUnit() * 2 * as - as;
        knife.s[k] = float(std::clamp<long double>(s, 0, 1));
        knife.h[k] = float(m_shape.h[k] + RandomUnit() * ah - ah / 2);
        const long double u = m_shape.u[k] + RandomUnit() * au - au / 2;
        knife.u[k] = float(std::clamp<long double>(u, 0, 1));
    }
    // The mean as every reader of a stored layout computes it.
    knife.UpdateMeanU();
}

void LayoutVariation::ShapeKnives(KnifeLayout& layout, bool every, Anchors anchors, Flip flip) const
{
    for (std::vector<KnifeSegment>* knives : {&layout.vSegments, &layout.hSegments})
        for (KnifeSegment& knife : *knives)
            if (every || knife.selected)
                ShapeKnife(knife, anchors, flip);
}

void LayoutVariation::ScatterKnots(KnifeLayout& layout, bool every, float randomness)
{
    const uint32_t columns = layout.KnotColumns();
    const uint32_t rows = layout.KnotRows();
    const uint32_t a = layout.vLineCount;
    const uint32_t b = layout.hLineCount;
    const long double r = randomness;
    for (uint32_t row = 0; row < rows; ++row) {
        for (uint32_t column = 0; column < columns; ++column) {
            const uint32_t index = row * columns + column;
            if (index >= layout.knots.size())
                return;
            bool chosen = every;
            // Knot columns 1 to a lie on vertical lines, and the knot touches the knife above and
            // the one below. With a = 3, the knot at column 2, row 1 looks at vSegments[1] and
            // vSegments[4]. The row tests leave out the missing neighbour at the top and bottom
            // edges.
            if (!chosen && column >= 1 && column <= a) {
                const uint32_t line = column - 1;
                chosen = (row >= 1 && layout.vSegments[(row - 1) * a + line].selected) ||
                         (row <= b && layout.vSegments[row * a + line].selected);
            }
            // The same for horizontal lines, which have a + 1 knives each, to the left and right
            // of the knot. Corner knots pass neither test and move only with `every`.
            if (!chosen && row >= 1 && row <= b) {
                const uint32_t line = row - 1;
                chosen = (column >= 1 && layout.hSegments[line * (a + 1) + column - 1].selected) ||
                         (column <= a && layout.hSegments[line * (a + 1) + column].selected);
            }
            if (!chosen)
                continue;
            GridNode& knot = layout.knots[index];
            if (randomness > kNoRandomness) {
                // Maps 0..1 to -r..r; dx is drawn before dy.
                knot.dx = float(RandomUnit() * r * 2 - r);
                knot.dy = float(RandomUnit() * r * 2 - r);
            } else {
                knot.dx = 0.0f;
                knot.dy = 0.0f;
            }
        }
    }
}
