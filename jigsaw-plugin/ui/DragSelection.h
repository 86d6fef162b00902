#pragma once
#include <cstdint>

#include "framework/base/PixelRect.h"
#include "framework/base/UInt32Array.h"

class PlanarImage;

// A rubber band or a lasso dragged over the preview in Puzzle mode: the
// press that may start one, the drag itself with its outline drawn in an
// overlay (the preview's colours inverted, the outline in its alpha), and
// the lasso's points (window coordinates, packed as the piece selection
// keeps them).
class DragSelection {
public:
    bool IsPressed() const { return m_pressed != 0; }
    bool IsActive() const { return m_active != 0; }
    bool IsRect() const { return m_rect != 0; }
    const UInt32Array& GetLasso() const { return m_lasso; }

    void Press(int32_t x, int32_t y);
    void Release() { m_pressed = 0; }
    // A move this far from the press starts a drag.
    bool IsBeyondClick(int32_t x, int32_t y) const;
    // A band, or a lasso from the press to the point.
    void Start(bool lasso, int32_t x, int32_t y);
    void End() { m_active = 0; }
    // The band from the press to a point (the far edges included),
    // clipped to a rectangle.
    PixelRect Band(int32_t x, int32_t y, const PixelRect& clip) const;

    // The overlay's colours become the inverse of the background under the
    // preview (at its left and top), so that the outline shows on any
    // picture.
    static void PrepareOverlay(PlanarImage& overlay, const PlanarImage* background, int32_t left, int32_t top);
    // The outline to a window point drawn afresh into the overlay's alpha;
    // a lasso takes the point unless it lies beside the last one. False
    // when the overlay has no alpha.
    bool DrawOutline(PlanarImage& overlay, const PixelRect& preview, int32_t x, int32_t y);

private:
    uint8_t m_pressed = 0;
    uint8_t m_active = 0;
    uint8_t m_rect = 0;
    int32_t m_pressX = 0;
    int32_t m_pressY = 0;
    UInt32Array m_lasso;
};
