#pragma once
#include <cstdint>

#include "framework/base/PixelRect.h"
#include "framework/imaging/MaskCanvas.h"
#include "framework/imaging/Sprite.h"
#include "jigsaw-plugin/engine/CurveAnchor.h"
#include "jigsaw-plugin/engine/Geometry2D.h"
#include "jigsaw-plugin/engine/KnifeSegment.h"

class KnifeLayout;
class KnotDrag;
class KnotHandles;
class StatusLine;
class ViewScale;

// The two knife layers over the preview and the splitter calculation that
// fills them: every knot placed in the view at the current zoom and
// scroll, every knife's shape built into a curve and drawn into the normal
// layer, or the selected one (selected knives; in Adjust mode the knives
// at a dragged knot and the knot handles). The colour planes hold the
// knife colours, the alpha planes the knives.
class KnifeLayers {
public:
    static constexpr const char* kProgressText = "The Splitter's calculation is in progress:";

    // How the knives are drawn: the view over an image of this size in a
    // preview of this size, the mode, and the drawing value of hidden
    // knives.
    struct Context {
        const ViewScale& scale;
        int32_t imageWidth = 0;
        int32_t imageHeight = 0;
        int32_t previewWidth = 0;
        int32_t previewHeight = 0;
        bool adjust = false;
        uint8_t hiddenAlpha = 0;
    };

    // Both layers over the preview, hidden.
    bool Create(const PixelRect& preview);
    Sprite& GetLayer() { return m_layer; }
    Sprite& GetSelectedLayer() { return m_selectedLayer; }
    // The visible part of the image the last calculation covered, in view
    // and in image coordinates.
    const PixelRect& GetViewRect() const { return m_viewRect; }
    const PixelRect& GetImageRect() const { return m_imageRect; }
    // The knife colours of Layout mode (black, selected red) or of Adjust
    // mode (blue, selected black).
    void ApplyColours(bool adjust);
    // The selected layer emptied and shown.
    void ClearSelectedLayer();

    // The splitter calculation over the visible part (view and image
    // rectangles): the normal layer cleared there (all of it with
    // `clearAll`), every knot placed, every knife drawn, the knot handles
    // laid out in Adjust mode. A large job reports its progress on the
    // line: true when it did.
    bool Recompute(KnifeLayout& layout, const Context& context, const PixelRect& view, const PixelRect& image,
                   bool clearAll, KnotHandles& handles, StatusLine* progress);
    // One knife's curve from view point a to view point b, drawn into the
    // layer it belongs to; knots closer than about 3e-4 draw nothing.
    void BuildCurve(const KnifeLayout& layout, KnifeSegment& knife, const Context& context, double ax, double ay,
                    double bx, double by);
    // Only the knives at a dragged knot, redrawn into the selected layer.
    void RedrawDragged(KnifeLayout& layout, const Context& context, const KnotDrag& drag);
    // Straight hairlines at the given fractions of the image instead of
    // the knives (a preview while lines move or counts change).
    void DrawStraightLines(const Context& context, uint16_t verticalCount, uint16_t horizontalCount, const float* xs,
                           const float* ys, const PixelRect& view, const PixelRect& image);

private:
    Sprite m_layer;
    Sprite m_selectedLayer;
    PixelRect m_viewRect = PixelRect::Unset();
    PixelRect m_imageRect = PixelRect::Unset();
    MaskCanvas m_canvas;
    Geometry2D m_geometry;
    CurveAnchor m_curveScratch[KnifeSegment::kMaxAnchors + 2];
};
