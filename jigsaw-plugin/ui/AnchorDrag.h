#pragma once
#include <cstdint>

#include "framework/base/PixelRect.h"
#include "jigsaw-plugin/ui/CutterShape.h"

class CutterPreview;

// A drag of the Cutter's mouse in its preview, from the press to the
// release: moving the selected anchors with the one pressed, a rubber band
// that selects the anchors it touches, or scaling the selection by a handle
// of its box. Positions are preview pixels.
class AnchorDrag {
public:
    enum class Kind : uint8_t {
        kNone,
        kMove,
        kBand,
        kScale,
    };

    Kind GetKind() const { return m_kind; }
    bool IsRunning() const { return m_kind != Kind::kNone; }
    void Stop() { m_kind = Kind::kNone; }

    // Moving: the anchor pressed keeps where it was grabbed.
    void StartMove(uint32_t index, int32_t x, int32_t y, const CutterPreview& preview);
    // A band from the point, over the selection the shape has now.
    void StartBand(int32_t x, int32_t y, const CutterShape& shape);
    // Scaling by a handle of the box of the selected anchors' handle
    // centres (maximum inside).
    void StartScale(uint8_t handle, int32_t x, int32_t y, const PixelRect& box, const CutterShape& shape,
                    const CutterPreview& preview);

    // The pointer at the point: the shape follows the drag. The band adds
    // what it touches to the selection it started from, or with Alt takes
    // it away; the scaling keeps the box's proportions with Shift at a
    // corner and scales about the centre with Alt.
    // MoveAnchors is false when the point gives no place on the knife.
    bool MoveAnchors(int32_t x, int32_t y, CutterShape& shape, const CutterPreview& preview) const;
    void MoveBand(int32_t x, int32_t y, bool alt, CutterShape& shape, const CutterPreview& preview);
    void MoveScale(int32_t x, int32_t y, bool shift, bool alt, CutterShape& shape, const CutterPreview& preview) const;

    // The band as drawn: from its start to the pointer, both inside.
    PixelRect BandRect() const;

private:
    Kind m_kind = Kind::kNone;
    // Moving.
    uint32_t m_dragged = 0;
    int32_t m_grabX = 0;
    int32_t m_grabY = 0;
    // The band.
    int32_t m_bandStartX = 0;
    int32_t m_bandStartY = 0;
    int32_t m_bandX = 0;
    int32_t m_bandY = 0;
    uint8_t m_bandSelection[CutterShape::kMaxAnchors] = {};
    // Scaling.
    uint8_t m_handle = 0;
    PixelRect m_box;
    int32_t m_scaleStartX = 0;
    int32_t m_scaleStartY = 0;
    double m_relativeX[CutterShape::kMaxAnchors] = {};
    double m_relativeY[CutterShape::kMaxAnchors] = {};
};
