#pragma once
#include <cstdint>

#include "framework/base/PixelRect.h"
#include "framework/imaging/Sprite.h"

class KnifeLayout;
class ViewScale;

// The split rulers beside the preview: a strip above it with a marker for
// each vertical knife line in view and a strip left of it with one for
// each horizontal line. A marker can be dragged along its strip to move
// its line; the strips' menus remember where they were opened. Strip
// coordinates start at the strip's top left corner.
class RulerMarkers {
public:
    static constexpr uint16_t kMaxMarkers = 100;

    // A marker's position along the strip and its half width across it
    // (x, 3 on the top strip; 3, y on the left one).
    struct Marker {
        int32_t x = 0;
        int32_t y = 0;
    };

    // One strip with its markers; a line's position p in 0..1 lies at
    // p x scale - offset along the strip.
    struct Strip {
        PixelRect rect;
        Sprite sprite;
        Marker markers[kMaxMarkers];
        uint16_t lines[kMaxMarkers] = {};
        uint16_t count = 0;
        double offset = 0.0;
        double scale = 1.0;
    };

    // Where the strips' menus were opened: on the line of a marker, or at
    // a point of the strip.
    struct MenuTarget {
        uint16_t line = 0;
        uint8_t left = 0;
        int32_t x = 0;
        int32_t y = 0;
    };

    const Strip& Top() const { return m_top; }
    const Strip& Left() const { return m_left; }
    const Strip& Of(bool left) const { return left ? m_left : m_top; }
    // The strips' sprites over their rectangles, cleared.
    bool Create(const PixelRect& top, const PixelRect& left);
    Sprite& TopSprite() { return m_top.sprite; }
    Sprite& LeftSprite() { return m_left.sprite; }

    // Both strips redrawn in the marker colour of the mode with the
    // markers of the lines in view, the view zoomed and scrolled as given
    // over an image of the given size in the preview.
    void Draw(const KnifeLayout& layout, const ViewScale& scale, int32_t imageWidth, int32_t imageHeight,
              const PixelRect& preview, bool layoutMode);
    // The markers gone until the next Draw.
    void Clear();
    // The marker under a point of a strip (window coordinates), or -1; the
    // menus look in a square around each marker instead.
    int32_t MarkerAt(bool left, int32_t x, int32_t y) const;
    int32_t MenuMarkerAt(bool left, int32_t x, int32_t y) const;
    // The line position under a window point of a strip: the top strip's
    // for a vertical line, else the left one's.
    double PositionAt(bool vertical, int32_t at) const;

    bool IsDragging() const { return m_drag != 0; }
    bool IsDraggingLeft() const { return m_dragLeft != 0; }
    // The line of the dragged marker.
    uint16_t DraggedLine() const;
    // A marker grabbed at a window point.
    void StartDrag(bool left, int32_t marker, int32_t x, int32_t y);
    void EndDrag() { m_drag = 0; }
    // The dragged marker's line follows a window point, at least 3 image
    // pixels from its neighbours and inside the image (of the given size);
    // false when the marker's line is gone.
    bool DragTo(KnifeLayout& layout, int32_t imageWidth, int32_t imageHeight, const PixelRect& preview, int32_t x,
                int32_t y) const;

    MenuTarget menu;

private:
    void DrawStrip(bool left, const KnifeLayout& layout, const PixelRect& preview);

    Strip m_top;
    Strip m_left;
    uint8_t m_drag = 0;
    uint8_t m_dragLeft = 0;
    uint16_t m_dragIndex = 0;
    int16_t m_grabOffset = 0;
};
