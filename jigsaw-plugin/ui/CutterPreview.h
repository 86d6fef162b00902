#pragma once
#include <cstdint>

#include "framework/base/MemoryBuffer.h"
#include "framework/base/PixelRect.h"
#include "framework/imaging/MaskCanvas.h"
#include "framework/imaging/Sprite.h"
#include "jigsaw-plugin/engine/CurveAnchor.h"
#include "jigsaw-plugin/engine/Geometry2D.h"
#include "jigsaw-plugin/ui/CutterShape.h"

// The Cutter's preview of the edited knife: the knife drawn top to bottom
// through the middle of the preview, as long as the zoom allows, in one
// picture, and over it an overlay of the anchors' handles, a rubber band or
// the box of the selection with its eight handles, and at a zoom the marks
// of the knife's ends. Positions are preview pixels (window coordinates less
// the preview's corner); an anchor's position is its handle's centre.
class CutterPreview {
public:
    static constexpr int32_t kHandleHalf = 3;
    static constexpr uint32_t kBoxHandles = 8;
    // Plane masks of the pictures.
    static constexpr uint8_t kAllPlanes = 0x0F;

    struct Point {
        double x = 0.0;
        double y = 0.0;
    };

    // The pictures over the preview's place in the window; false when it
    // is too small (25 pixels a side at the least) or they cannot be had.
    [[nodiscard]] bool Create(const PixelRect& rect);
    const PixelRect& GetRect() const { return m_rect; }
    // Whether a point of the window lies in the preview.
    bool Contains(int32_t x, int32_t y) const { return m_rect.Contains(x, y); }
    Sprite& CurveSprite() { return m_curve; }
    Sprite& OverlaySprite() { return m_overlay; }
    const Sprite& CurveSprite() const { return m_curve; }
    const Sprite& OverlaySprite() const { return m_overlay; }

    // 0, 1 or 2: the knife a half and a quarter of the preview's length.
    void SetZoom(uint8_t zoom) { m_zoom = zoom; }
    uint8_t GetZoom() const { return m_zoom; }
    // The overlay (Extras) and its handles (Show Anchor Points).
    bool IsOverlayShown() const { return m_overlay.IsVisible(); }
    void ShowOverlay(bool shown) { m_overlay.SetVisible(shown); }
    bool AreAnchorsShown() const { return m_showAnchors != 0; }
    void ShowAnchors(bool shown) { m_showAnchors = shown ? 1 : 0; }

    // Draws the shape's knife; false when nothing was drawn.
    [[nodiscard]] bool DrawCurve(const CutterShape& shape);
    // Draws the overlay anew: the handles, then the band when one is given
    // (its right and bottom outside), else the selection's box.
    void DrawOverlay(const CutterShape& shape, const PixelRect* band);

    // Where an anchor lies at the current zoom.
    Point AnchorPosition(const CutterShape& shape, uint32_t index) const;
    // The centre of an anchor's handle as last drawn.
    void HandleCentre(uint32_t index, int32_t& x, int32_t& y) const;
    // The anchor (of the first `count`) whose handle holds the point, or -1.
    int32_t AnchorAt(int32_t x, int32_t y, uint32_t count) const;
    // The shown handle of the selection's box that holds the point, or -1.
    int32_t BoxHandleAt(int32_t x, int32_t y) const;
    // Where an anchor inserted by a press at the point goes (0: before the
    // first); false when the press misses the knife.
    [[nodiscard]] bool CurveHit(double x, double y, uint32_t count, uint32_t& position) const;
    // H and U of a point; false when the knife has no length.
    [[nodiscard]] bool ToKnife(double x, double y, double& h, double& u) const;
    // The bounds of the selected anchors' handle centres (maximum inside)
    // and the last selected anchor; -1 without a selected one.
    int32_t SelectionBox(const CutterShape& shape, int32_t& minX, int32_t& minY, int32_t& maxX, int32_t& maxY) const;
    // Whether an anchor's handle overlaps the rectangle.
    bool HandleOverlaps(uint32_t index, const PixelRect& rect) const;

    // What the tests read.
    double GetHLimit() const { return m_hLimit; }
    const Point& GetKnifeStart() const { return m_knifeStart; }
    const Point& GetKnifeEnd() const { return m_knifeEnd; }
    const PixelRect& GetHandleRect(uint32_t index) const { return m_handles[index]; }
    bool IsBoxShown() const { return m_boxShown != 0; }
    bool IsBoxHandleShown(uint32_t index) const { return m_boxHandleShown[index] != 0; }
    const PixelRect& GetBoxHandle(uint32_t index) const { return m_boxHandles[index]; }
    uint32_t GetCurvePointCount() const { return m_curvePointCount; }
    // A point of the flattened curve and the span it lies on (0: from the
    // knife's start to the first anchor).
    Point GetCurvePoint(uint32_t index) const;
    int32_t GetCurveSpan(uint32_t index) const;

private:
    void ComputeGeometry();
    void DrawHandles(const CutterShape& shape);
    void DrawBand(const PixelRect& band);
    void DrawSelectionBox(const CutterShape& shape);

    PixelRect m_rect;
    Sprite m_curve;
    Sprite m_overlay;
    MaskCanvas m_canvas;
    Geometry2D m_geometry;
    Point m_knifeStart;
    Point m_knifeEnd;
    double m_hLimit = 1.0;
    uint8_t m_zoom = 0;
    uint8_t m_showAnchors = 1;
    PixelRect m_handles[CutterShape::kMaxAnchors];
    MemoryBuffer m_curvePoints;
    MemoryBuffer m_curveSpans;
    uint32_t m_curvePointCount = 0;
    CurveAnchor m_curveAnchors[CutterShape::kMaxAnchors + 2];
    uint8_t m_boxShown = 0;
    PixelRect m_boxHandles[kBoxHandles];
    uint8_t m_boxHandleShown[kBoxHandles] = {};
};
