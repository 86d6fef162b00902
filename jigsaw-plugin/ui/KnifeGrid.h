#pragma once
#include <cstdint>

#include "framework/base/PixelRect.h"
#include "jigsaw-plugin/ui/KnifeLayers.h"
#include "jigsaw-plugin/ui/KnotDrag.h"
#include "jigsaw-plugin/ui/KnotHandles.h"
#include "jigsaw-plugin/ui/RulerMarkers.h"

class JigsawPreferences;
class KnifeLayout;
class KnifeSegment;
class KnifeSelection;
class MainFrame;
class MainStatusLine;
class SkinWindow;
struct EditMode;
struct MainView;

// The main window's knife grid and its drawing over the preview: the grid
// rebuilt for new line counts with the knots' random displacement, the
// knots' positions, the splitter calculation into the two knife layers
// (with the knot handles of Adjust mode), the knot drag's fast redraw, the
// knife settings the Cutter sets, the straight-line previews, the split
// rulers' markers and the knife colours of Layout and Adjust mode. Every
// layout command ends with its redraw.
class KnifeGrid {
public:
    KnifeGrid(KnifeLayout& layout, KnifeSelection& selection, const MainView& view, const EditMode& mode,
              const JigsawPreferences& preferences, MainStatusLine& status, MainFrame& frame);

    // The split rulers' strips (window rectangles) and the knife layers over
    // the preview, made and given to the window as sprites.
    bool CreateMarkers(SkinWindow& window, const PixelRect& top, const PixelRect& left);
    bool CreateLayers(SkinWindow& window);

    // The grid rebuilt for new counts (lines = count - 1, 0..100 each way):
    // the lines of a changed direction respaced, the knots displaced at
    // random, every knife straight and unselected. The same counts change
    // nothing.
    bool SetKnifeCounts(uint16_t columns, uint16_t rows);
    // The layout a run starts with when nothing is stored: two pieces
    // along the image's shorter side and as many across as keep them
    // square, each knife with the default shape.
    bool DefaultLayout();
    // Pieces across for pieces down (1..100) over the working image, and
    // back.
    uint32_t ColumnsForRows(uint32_t rows) const;
    uint32_t RowsForColumns(uint32_t columns) const;
    // The default knife shape (five anchors, mean position 0.5); the
    // knife's flags stay.
    static void DefaultKnifeShape(KnifeSegment& knife);
    // A knot's position over an image of the given size, less the offsets.
    void KnotPosition(uint32_t column, uint32_t row, double width, double height, double offsetX, double offsetY,
                      double& x, double& y) const;
    // A knot back at the crossing of its lines, and the redraw.
    void ResetKnot(uint32_t knot);
    // The knots' random displacement: every knot, or with `all` clear the
    // knots of the selected knives (every knot while none is selected).
    void RandomizeKnots(bool all);
    // The amplitude of the displacement, 0..1.
    void SetKnotRandomness(float value);
    float GetKnotRandomness() const { return m_knotRandomness; }

    // The splitter calculation over a visible part (view and image
    // rectangles); with clearAll the whole normal layer is cleared first.
    void RecomputeSplitter(const PixelRect& view, const PixelRect& image, bool clearAll);
    // The markers, and in Layout mode the calculation over the visible part
    // of the image: after a zoom, a scroll or a new layout.
    void RefreshKnives();
    // The calculation over the last visible part, then the preview painted:
    // the end of every layout command.
    void RedrawLayout();

    // A knot drag of Adjust mode: the knives at the knot marked as dragged
    // and drawn in the selected layer; the knot moved to a view point with
    // only its knives redrawn; at the end the marks cleared and the layout
    // redrawn.
    void StartKnotDrag(uint32_t knot);
    void MoveDraggedKnot(const KnotDrag::Point& at);
    void EndKnotDrag();

    // The knife settings, each followed by the redraw.
    void SetKnifeThickness(uint32_t pixels);
    void SetKnobSize(uint32_t percent);
    void SetAntiAliasing(uint8_t on);
    // Every knife's drawn curve freed (the knife arrays are rebuilt).
    void ReleaseSegmentCurves();
    // One knife's curve from view point a to b, drawn into its layer.
    void BuildSegmentCurve(KnifeSegment& knife, double ax, double ay, double bx, double by);

    // Straight hairlines at the layout's line positions over the last
    // visible part, with the markers, painted: the preview while a line
    // follows its marker.
    void ShowStraightLines();
    // Straight hairlines for other counts (-1 keeps a count) at even
    // spacing, the current positions where a count stays; the markers
    // cleared until the next DrawRulerMarkers.
    void PreviewRowsColumns(int32_t rows, int32_t columns);
    // Both rulers' markers drawn in the mode's colour and painted.
    void DrawRulerMarkers();
    // The knife colours of the mode, then the redraw.
    void ApplyKnifeColours();

    KnifeLayers& Layers() { return m_layers; }
    const KnifeLayers& Layers() const { return m_layers; }
    RulerMarkers& Markers() { return m_markers; }
    const RulerMarkers& Markers() const { return m_markers; }
    KnotHandles& Handles() { return m_handles; }
    const KnotHandles& Handles() const { return m_handles; }
    KnotDrag& Drag() { return m_drag; }
    const KnotDrag& Drag() const { return m_drag; }

private:
    KnifeLayers::Context KnifeContext() const;
    // Only the knives at the dragged knot, into the selected layer.
    void RedrawDraggedKnives();
    void DrawStraightLines(uint16_t verticalCount, uint16_t horizontalCount, const float* xs, const float* ys,
                           const PixelRect& view, const PixelRect& image);
    void PreviewCounts(uint16_t columns, uint16_t rows, const PixelRect& view, const PixelRect& image);

    KnifeLayout& m_layout;
    KnifeSelection& m_selection;
    const MainView& m_view;
    const EditMode& m_mode;
    const JigsawPreferences& m_preferences;
    MainStatusLine& m_status;
    MainFrame& m_frame;
    KnifeLayers m_layers;
    RulerMarkers m_markers;
    KnotHandles m_handles;
    KnotDrag m_drag;
    float m_knotRandomness = 0.0f;
};
