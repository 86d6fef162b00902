#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/imaging/PlanarImage.h"

// Draws coverage into a single-channel mask of 8 bits or 1 bit (most
// significant bit first) per pixel: pixels, discs, hard lines, thick lines of
// discs and anti-aliased segments. The canvas does not own the mask; the
// memory it is attached to must outlive the drawing and keep its size.
class MaskCanvas : public BaseObject {
public:
    MaskCanvas() = default;
    ~MaskCanvas() override = default;
    MaskCanvas(const MaskCanvas&) = delete;
    MaskCanvas& operator=(const MaskCanvas&) = delete;

    void SetSmooth(bool smooth) { m_smooth = smooth ? 1 : 0; }
    void SetDrawValue(uint8_t value) { m_drawValue = value; }
    void SetOneBit(bool oneBit) { m_oneBit = oneBit ? 1 : 0; }
    bool IsOneBit() const { return m_oneBit != 0; }

    // Draws into the alpha plane of an RGBA image; anything else is error 1.
    [[nodiscard]] bool AttachImage(PlanarImage& image);
    // Draws into caller memory: rows bytesPerRow apart, width x height pixels.
    [[nodiscard]] bool AttachBuffer(uint8_t* pixels, int32_t bytesPerRow, int32_t width, int32_t height);
    // All four kUnsetCoord: no clip (the whole mask).
    void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);

    uint8_t* GetPixels() const { return m_pixels; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }

    void SetBit(int32_t x, int32_t y, int32_t clipLeft, int32_t clipTop, int32_t clipRight, int32_t clipBottom);
    void DrawDisc(int32_t centreX, int32_t centreY, int32_t diameter, int32_t clipLeft, int32_t clipTop,
                  int32_t clipRight, int32_t clipBottom);
    [[nodiscard]] bool DrawBitLine(double x0, double y0, double x1, double y1);
    bool DrawThinLine(double x0, double y0, double x1, double y1);
    bool DrawThickLine(double x0, double y0, double x1, double y1, double width);
    bool DrawHardLine(double x0, double y0, double x1, double y1, double width, int32_t roundedEnds,
                      int32_t keepLarger);
    bool RenderSegment(double x0, double y0, double x1, double y1, double width, int32_t roundedEnds,
                       int32_t keepLarger, int32_t halfPixel);
    bool DrawSegment(double x0, double y0, double x1, double y1, double width, int32_t roundedEnds, int32_t keepLarger,
                     int32_t halfPixel);

    // Segments through the points (x, y pairs) with DrawSegment's width and
    // options, skipping points whose squared distance from the last drawn
    // point is at most the tolerance; the last point is always reached.
    // Smooth segments overlap at their joints so that a joint is covered as
    // fully as the segments' middles. False for fewer than two points.
    bool DrawPolyline(const double* points, int32_t count, double width, int32_t roundedEnds, int32_t keepLarger,
                      int32_t halfPixel, double tolerance);
    // The pixels between which DrawPolyline walks a bit mask's segments for
    // the points, in order: x, y pairs into `pixels` (room for count pairs);
    // returns how many. DrawBitPath over them draws DrawPolyline's bits
    // within any clip, so a polyline drawn into many clips is traced once.
    int32_t BitPolylinePixels(const double* points, int32_t count, double tolerance, int32_t* pixels) const;
    // A bit mask's hard line from each pixel of the path (x, y pairs) to
    // the next, within the clip.
    void DrawBitPath(const int32_t* pixels, int32_t count) const;

protected:
    // Segments this wide or wider get round ends when asked.
    static constexpr double kRoundedEndWidth = 2.1;

    // The clip rectangle intersected with the mask.
    PixelRect DrawingArea() const;
    // A given rectangle (all four kUnsetCoord: none) intersected with the mask.
    PixelRect Limit(int32_t left, int32_t top, int32_t right, int32_t bottom) const;
    uint8_t* ByteAt(int32_t x, int32_t y) const { return m_pixels + int64_t(y) * m_bytesPerRow + x; }
    void RaiseByte(int32_t x, int32_t y) const;

    // The width over which a smooth segment's edge fades, across its
    // major axis (or a fixed diagonal with halfPixel).
    static double RampOf(double dx, double dy, double length, int32_t halfPixel);
    // How far a segment of the given length reaches past a joint to cover
    // it fully: half its ramp when it ends flat and smooth, else 0.
    double FlatEndOverlap(double dx, double dy, double length, double width, int32_t roundedEnds,
                          int32_t halfPixel) const;

    enum class HardPlot {
        kBit,
        kByte,
        kDisc
    };
    void WalkLine(double x0, double y0, double x1, double y1, HardPlot plot, int32_t diameter);
    // Sets the bits of the line's pixels within the area (inside the mask).
    void WalkBits(int32_t x, int32_t y, int32_t endX, int32_t endY, const PixelRect& area) const;
    // One segment of a polyline into a bit mask, within the area.
    void DrawBitSegment(double px, double py, double qx, double qy, const PixelRect& area) const;
    // The hard bit line between two pixels of a path, within the area.
    void DrawBitPixels(int32_t x, int32_t y, int32_t endX, int32_t endY, const PixelRect& area) const;
    // Sets the bit of a pixel inside the mask.
    void SetBitAt(int32_t x, int32_t y) const
    {
        m_pixels[int64_t(y) * m_bytesPerRow + (x >> 3)] |= uint8_t(0x80 >> (x & 7));
    }
    // DrawDisc within a limit inside the mask.
    void RaiseDisc(int32_t centreX, int32_t centreY, int32_t diameter, const PixelRect& limit) const;
    // True when a segment between the points draws nothing in the area
    // however it is drawn, with reach at least half its width plus 4.
    static bool SegmentBeyond(const PixelRect& area, double reach, double x0, double y0, double x1, double y1)
    {
        // Past the margin even the rounding of a coordinate to single
        // precision cannot bring a pixel back; NaN compares false and is
        // drawn as ever.
        if (area.right > kMaxSkipCoord || area.bottom > kMaxSkipCoord) {
            return false;
        }
        return (y0 < area.top - reach && y1 < area.top - reach) ||
               (y0 > area.bottom + reach && y1 > area.bottom + reach) ||
               (x0 < area.left - reach && x1 < area.left - reach) ||
               (x0 > area.right + reach && x1 > area.right + reach);
    }
    // The largest coordinate of a drawing area for which SegmentBeyond's
    // margin also covers the rounding of coordinates to single precision.
    static constexpr int32_t kMaxSkipCoord = 1 << 22;
    // One segment of a polyline of levels, reaching past the joints it has.
    void DrawJoinedSegment(double px, double py, double qx, double qy, bool joinedBefore, bool joinedAfter,
                           double width, int32_t roundedEnds, int32_t keepLarger, int32_t halfPixel);

    uint8_t m_smooth = 1;
    uint8_t m_drawValue = 255;
    uint8_t m_oneBit = 0;
    uint8_t* m_pixels = nullptr;
    int32_t m_bytesPerRow = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    PixelRect m_clip = PixelRect::Unset();
};
