#pragma once
#include <cstdint>

class JigsawMainWindow;
class LayoutVariation;
class KnifeSegment;

// What the main window does for the Cutter: the Cutter's shape copied into
// the knives with random variation, the flips of the clone, the grid's
// counts, the knots' random displacement, and a knife's shape sent back.
class LayoutShaping {
public:
    explicit LayoutShaping(JigsawMainWindow& main) : m_main(main) {}

    // The Cutter's shape (the default one without a Cutter) with the
    // mutation amounts.
    LayoutVariation Variation(float amplitudeS, float amplitudeH, float amplitudeU) const;
    // The knots' random displacement of the selected knives (all while
    // none is selected) at a new amplitude, as one layout undo step.
    void SetKnotRandomness(float value);
    void ApplyShapeToSegment(KnifeSegment& knife, float amplitudeS, float amplitudeH, float amplitudeU,
                             bool selectedAnchorsOnly, bool flip, bool flipH);
    void ApplyShapeToKnives(bool selectedOnly, float amplitudeS, float amplitudeH, float amplitudeU,
                            bool selectedAnchorsOnly);
    void FlipHShapeOfKnives(bool selectedOnly, float amplitudeS, float amplitudeH, float amplitudeU);
    void FlipUShapeOfKnives(bool selectedOnly, float amplitudeS, float amplitudeH, float amplitudeU);
    void ApplyCutterShape(float amplitudeS, float amplitudeH, float amplitudeU, bool selectedAnchorsOnly, bool commit);
    void CloneFlipH(float amplitudeS, float amplitudeH, float amplitudeU);
    void CloneFlipU(float amplitudeS, float amplitudeH, float amplitudeU);
    void SetMutations(float amplitudeS, float amplitudeH, float amplitudeU);
    void SetRowsColumns(int32_t rows, int32_t columns);
    void CopyShapeToCutter(const KnifeSegment& knife);

private:
    JigsawMainWindow& m_main;
};
