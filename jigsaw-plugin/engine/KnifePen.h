#pragma once
#include <cstdint>

#include "framework/base/MemoryBuffer.h"
#include "framework/imaging/MaskCanvas.h"
#include "jigsaw-plugin/engine/CurveAnchor.h"
#include "jigsaw-plugin/engine/Geometry2D.h"
#include "jigsaw-plugin/engine/KnifeCurve.h"

// Draws one knife at a time into the mask its canvas is attached to: the
// curve through the knife's anchors, flattened and drawn as segments within
// the canvas's clip. Every drawn pixel takes the larger of its old and its
// new coverage (or has its bit set), so knives may be drawn in any order and
// a mask in bands, each band by its own pen, with the same bytes.
class KnifePen {
public:
    KnifePen() = default;
    KnifePen(const KnifePen&) = delete;
    KnifePen& operator=(const KnifePen&) = delete;

    MaskCanvas& Canvas() { return m_canvas; }

    // Draws the knife from (x0, y0) to (x1, y1); a hidden knife, or one
    // whose ends coincide, draws nothing. Thickness 0 draws one pixel wide.
    void Draw(const KnifeCurve& knife, double x0, double y0, double x1, double y1, uint16_t thickness, bool smooth);
    // The rows the knife's drawing stays within, [top, bottom); false when it
    // is hidden or its ends coincide (it may still draw nothing when true).
    [[nodiscard]] bool Rows(const KnifeCurve& knife, double x0, double y0, double x1, double y1, uint16_t thickness,
                            int32_t& top, int32_t& bottom);
    // The pixels between which Draw walks the knife into a bit mask (x, y
    // pairs, valid until the next call), none when it draws nothing: the
    // canvas's DrawBitPath over them gives Draw's bits within any clip.
    // False without memory for them.
    [[nodiscard]] bool BitPath(const KnifeCurve& knife, double x0, double y0, double x1, double y1, uint16_t thickness,
                               const int32_t*& pixels, int32_t& count);

private:
    // The knife's anchors in m_anchors with its two ends: false when nothing
    // is drawn; anchors 0 for a straight knife.
    [[nodiscard]] bool Place(const KnifeCurve& knife, double x0, double y0, double x1, double y1, int32_t& anchors);
    // The knife's path: false when nothing is drawn, else straight (no
    // points) or the flattened curve in m_points.
    [[nodiscard]] bool Trace(const KnifeCurve& knife, double x0, double y0, double x1, double y1, bool& straight);

    MaskCanvas m_canvas;
    Geometry2D m_geometry;
    CurveAnchor m_anchors[KnifeCurve::kMaxAnchors + 2];
    MemoryBuffer m_points;
    int32_t m_pointCount = 0;
    MemoryBuffer m_pixels;
};
