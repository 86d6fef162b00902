#pragma once
#include <cstdint>

#include "framework/windows/SkinControl.h"
#include "jigsaw-plugin/ui/KnifeLayers.h"

class JigsawMainWindow;
class KnifeSegment;

// The main window's knife grid for new line counts, the knots' positions,
// the splitter calculation over the knife layers, the knot drag's redraw,
// the knife settings, a knife drawn into its layer, the straight-line
// preview of new counts, the split rulers' markers and the knife colours of
// Layout and Adjust mode.
class KnifeGrid {
public:
    explicit KnifeGrid(JigsawMainWindow& main) : m_main(main) {}

    bool SetKnifeCounts(uint16_t columns, uint16_t rows);
    void KnotPosition(uint32_t column, uint32_t row, double width, double height, double offsetX, double offsetY,
                      double& x, double& y) const;
    void RecomputeSplitter(const ControlRect& view, const ControlRect& image, bool clearAll);
    void RefreshKnives();
    void RedrawKnotSegments(bool repaint);
    void StartKnotDrag(uint32_t knot);
    void EndKnotDrag();
    void MoveDraggedKnot(double x, double y, bool repaint);
    void SetKnifeThickness(uint32_t pixels);
    void SetKnobSize(uint32_t percent);
    void SetAntiAliasing(uint8_t on);
    void ReleaseSegmentCurves();
    void RedrawLayout();
    void BuildSegmentCurve(KnifeSegment& knife, double ax, double ay, double bx, double by);
    void DrawStraightLines(uint16_t verticalCount, uint16_t horizontalCount, const float* xs, const float* ys,
                           const ControlRect& view, const ControlRect& image);
    void PreviewCounts(uint16_t columns, uint16_t rows, const ControlRect& view, const ControlRect& image);
    void PreviewRowsColumns(int32_t rows, int32_t columns);
    void DrawRulerMarkers();
    void ApplyKnifeColours();

private:
    // The visible part of the image in view and image coordinates.
    void VisiblePart(ControlRect& view, ControlRect& image) const;
    KnifeLayers::Context KnifeContext() const;

    JigsawMainWindow& m_main;
};
