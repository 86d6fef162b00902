#include "framework/imaging/MaskCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/base/Arith.h"

namespace {

[[gnu::noinline]] int32_t SaturatedPixelOf(float value)
{
    return FloatToInt(value);
}

// Pixel numbers come from coordinates truncated in single precision.
inline int32_t PixelOf(double value)
{
    const auto single = float(value);
    // Within the i32 range the processor's truncation gives the same number.
    if (single > -2147483648.0f && single < 2147483648.0f) [[likely]] {
        return int32_t(single);
    }
    return SaturatedPixelOf(single);
}

// Visits the pixels of the line from (x, y) to (endX, endY) by Bresenham's
// walk, the end pixel last.
template <typename Visit>
void WalkPixels(int32_t x, int32_t y, int32_t endX, int32_t endY, Visit&& visit)
{
    const int64_t dx = std::llabs(int64_t(endX) - x);
    const int64_t dy = std::llabs(int64_t(endY) - y);
    const int32_t stepX = endX >= x ? 1 : -1;
    const int32_t stepY = endY >= y ? 1 : -1;
    const bool xMajor = dx >= dy;
    const int64_t major = xMajor ? dx : dy;
    const int64_t minor = xMajor ? dy : dx;
    int64_t error = 2 * minor - major;
    for (int64_t i = 0; i < major; ++i) {
        visit(x, y);
        if (error >= 0) {
            if (xMajor) {
                y += stepY;
            } else {
                x += stepX;
            }
            error -= 2 * major;
        }
        error += 2 * minor;
        if (xMajor) {
            x += stepX;
        } else {
            y += stepY;
        }
    }
    visit(endX, endY);
}

// Where along a row a smooth segment can give a pixel any coverage: within
// its reach across the line and its extension past either end. Each bound
// moves linearly from row to row. The bounds are widened by a margin far
// beyond the rounding of the per-pixel arithmetic, which stays the judge of
// every pixel in the span.
class SegmentRows {
public:
    SegmentRows(double x0, double y0, double x1, double y1, double length, double reach, double extension,
                double sampleX)
        : m_y0(y0)
    {
        const double dx = x1 - x0;
        const double dy = y1 - y0;
        const double across = (reach + kMargin) * length;
        const double alongLow = -extension * length * length - kMargin * length;
        const double alongHigh = (1 + extension) * length * length + kMargin * length;
        const double origin = x0 - sampleX;
        // Reciprocals serve: the margin covers their rounding.
        const double inverseDx = 1 / dx;
        const double inverseDy = 1 / dy;
        // Across: |(px - x0) dy - (py - y0) dx| <= across.
        if (dy != 0) {
            const double half = std::fabs(across * inverseDy);
            m_slopeAcross = dx * inverseDy;
            m_lowAcross = origin - half;
            m_highAcross = origin + half;
        } else {
            m_rowHigh = std::fabs(across * inverseDx);
            m_rowLow = -m_rowHigh;
        }
        // Along: alongLow <= (px - x0) dx + (py - y0) dy <= alongHigh.
        if (dx != 0) {
            const double a = alongLow * inverseDx;
            const double b = alongHigh * inverseDx;
            m_slopeAlong = -dy * inverseDx;
            m_lowAlong = origin + std::min(a, b);
            m_highAlong = origin + std::max(a, b);
        } else {
            const double a = alongLow * inverseDy;
            const double b = alongHigh * inverseDy;
            m_rowLow = std::max(m_rowLow, std::min(a, b));
            m_rowHigh = std::min(m_rowHigh, std::max(a, b));
        }
        // Beyond these bounds rounding could outgrow the margin.
        const auto modest = [](double v) { return std::fabs(v) <= kMaxCoord; };
        const auto bounded = [](double v) { return std::fabs(v) <= kMaxTerm || std::isinf(v); };
        m_usable = modest(x0) && modest(y0) && modest(x1) && modest(y1) && modest(reach) && length >= kMinLength &&
                   std::isfinite(extension) && modest(extension) && std::fabs(m_slopeAcross) <= kMaxTerm &&
                   std::fabs(m_slopeAlong) <= kMaxTerm && bounded(m_lowAcross) && bounded(m_highAcross) &&
                   bounded(m_lowAlong) && bounded(m_highAlong);
    }

    bool Usable() const { return m_usable; }

    // Narrows [from, to), from >= 0, to the pixels of the row through py
    // that the segment may reach (empty when it reaches none).
    void Span(double py, int32_t& from, int32_t& to) const
    {
        const double ry = py - m_y0;
        const double low = std::max({m_lowAcross + m_slopeAcross * ry, m_lowAlong + m_slopeAlong * ry, double(from)});
        const double high =
            std::min({m_highAcross + m_slopeAcross * ry, m_highAlong + m_slopeAlong * ry, double(to) - 1});
        if (!(ry >= m_rowLow && ry <= m_rowHigh && low <= high)) {
            to = from;
            return;
        }
        // Both are at least from, so truncating floors them: the span may
        // start a pixel early, never late.
        from = int32_t(low);
        to = int32_t(high) + 1;
    }

private:
    static constexpr double kMargin = 1.0 / 64;
    static constexpr double kMaxCoord = 4194304.0;
    static constexpr double kMaxTerm = 1073741824.0;
    static constexpr double kMinLength = 1.0 / 1048576;

    double m_y0;
    double m_slopeAcross = 0, m_lowAcross = -HUGE_VAL, m_highAcross = HUGE_VAL;
    double m_slopeAlong = 0, m_lowAlong = -HUGE_VAL, m_highAlong = HUGE_VAL;
    double m_rowLow = -HUGE_VAL, m_rowHigh = HUGE_VAL;
    bool m_usable = false;
};

// The segments of a polyline through the points: from each drawn point to
// the first later one farther than the tolerance (squared) from it, or to
// the last point. visit(px, py, qx, qy, next, q): q is the end's index and
// next the first index after the start.
template <typename Visit>
void ForEachSegment(const double* points, int32_t count, double tolerance, Visit&& visit)
{
    double px = points[0];
    double py = points[1];
    int32_t next = 1;
    while (next < count) {
        int32_t q = next;
        while (q < count - 1) {
            const double dx = points[2 * q] - px;
            const double dy = points[2 * q + 1] - py;
            if (dx * dx + dy * dy > tolerance) {
                break;
            }
            ++q;
        }
        const double qx = points[2 * q];
        const double qy = points[2 * q + 1];
        visit(px, py, qx, qy, next, q);
        px = qx;
        py = qy;
        next = q + 1;
    }
}

}  // namespace

bool MaskCanvas::AttachImage(PlanarImage& image)
{
    if (image.IsEmpty() || image.GetFormat() != kRgba) {
        SetError(kErrorBadArgument);
        return false;
    }
    m_pixels = image.GetPlane(3);
    m_bytesPerRow = image.GetWidth();
    m_width = image.GetWidth();
    m_height = image.GetHeight();
    return true;
}

bool MaskCanvas::AttachBuffer(uint8_t* pixels, int32_t bytesPerRow, int32_t width, int32_t height)
{
    const int64_t rowBytes = m_oneBit ? (int64_t(width) + 7) / 8 : width;
    if (!pixels || width < 0 || height < 0 || bytesPerRow < rowBytes) {
        SetError(kErrorBadArgument);
        return false;
    }
    m_pixels = pixels;
    m_bytesPerRow = bytesPerRow;
    m_width = width;
    m_height = height;
    return true;
}

void MaskCanvas::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_clip = PixelRect{left, top, right, bottom};
}

PixelRect MaskCanvas::Limit(int32_t left, int32_t top, int32_t right, int32_t bottom) const
{
    if (!m_pixels) {
        return {0, 0, 0, 0};
    }
    if (PixelRect{left, top, right, bottom}.IsUnset()) {
        return {0, 0, m_width, m_height};
    }
    return {std::max(left, 0), std::max(top, 0), std::min(right, m_width), std::min(bottom, m_height)};
}

PixelRect MaskCanvas::DrawingArea() const
{
    return Limit(m_clip.left, m_clip.top, m_clip.right, m_clip.bottom);
}

void MaskCanvas::RaiseByte(int32_t x, int32_t y) const
{
    uint8_t* pixel = ByteAt(x, y);
    *pixel = std::max(*pixel, m_drawValue);
}

void MaskCanvas::SetBit(int32_t x, int32_t y, int32_t clipLeft, int32_t clipTop, int32_t clipRight, int32_t clipBottom)
{
    if (!m_oneBit || !Limit(clipLeft, clipTop, clipRight, clipBottom).Contains(x, y)) {
        return;
    }
    m_pixels[int64_t(y) * m_bytesPerRow + x / 8] |= uint8_t(0x80 >> (x % 8));
}

void MaskCanvas::DrawDisc(int32_t centreX, int32_t centreY, int32_t diameter, int32_t clipLeft, int32_t clipTop,
                          int32_t clipRight, int32_t clipBottom)
{
    RaiseDisc(centreX, centreY, diameter, Limit(clipLeft, clipTop, clipRight, clipBottom));
}

void MaskCanvas::RaiseDisc(int32_t centreX, int32_t centreY, int32_t diameter, const PixelRect& limit) const
{
    const int64_t left = int64_t(centreX) - diameter / 2;
    const int64_t top = int64_t(centreY) - diameter / 2;
    const auto x0 = int32_t(std::max<int64_t>(left, limit.left));
    const auto y0 = int32_t(std::max<int64_t>(top, limit.top));
    const auto x1 = int32_t(std::min<int64_t>(left + diameter, limit.right));
    const auto y1 = int32_t(std::min<int64_t>(top + diameter, limit.bottom));
    const int64_t radiusSquared4 = int64_t(diameter) * diameter;
    for (int32_t y = y0; y < y1; ++y) {
        const int64_t dy = int64_t(centreY) - y;
        for (int32_t x = x0; x < x1; ++x) {
            const int64_t dx = int64_t(centreX) - x;
            if (4 * (dx * dx + dy * dy) <= radiusSquared4) {
                RaiseByte(x, y);
            }
        }
    }
}

void MaskCanvas::WalkLine(double x0, double y0, double x1, double y1, HardPlot plot, int32_t diameter)
{
    const PixelRect area = DrawingArea();
    if (area.IsEmpty()) {
        return;
    }
    const int32_t x = PixelOf(x0);
    const int32_t y = PixelOf(y0);
    const int32_t endX = PixelOf(x1);
    const int32_t endY = PixelOf(y1);
    switch (plot) {
    case HardPlot::kBit:
        if (m_oneBit) {
            WalkBits(x, y, endX, endY, area);
        }
        break;
    case HardPlot::kByte:
        WalkPixels(x, y, endX, endY, [&](int32_t px, int32_t py) {
            if (area.Contains(px, py)) {
                RaiseByte(px, py);
            }
        });
        break;
    case HardPlot::kDisc:
        WalkPixels(x, y, endX, endY, [&](int32_t px, int32_t py) { RaiseDisc(px, py, diameter, area); });
        break;
    }
}

void MaskCanvas::WalkBits(int32_t x, int32_t y, int32_t endX, int32_t endY, const PixelRect& area) const
{
    const int32_t lowX = std::min(x, endX);
    const int32_t highX = std::max(x, endX);
    const int32_t lowY = std::min(y, endY);
    const int32_t highY = std::max(y, endY);
    if (highX < area.left || lowX >= area.right || highY < area.top || lowY >= area.bottom) {
        return;
    }
    const auto set = [this](int32_t px, int32_t py) { SetBitAt(px, py); };
    // A line wholly inside the area needs no test per pixel.
    if (lowX >= area.left && highX < area.right && lowY >= area.top && highY < area.bottom) {
        WalkPixels(x, y, endX, endY, set);
        return;
    }
    WalkPixels(x, y, endX, endY, [&](int32_t px, int32_t py) {
        if (area.Contains(px, py)) {
            set(px, py);
        }
    });
}

// A bit mask takes the hard line, with no overlap, straight to the walk.
// Most segments of a flattened curve join neighbouring pixels, which take
// their two bits without the walk.
inline void MaskCanvas::DrawBitSegment(double px, double py, double qx, double qy, const PixelRect& area) const
{
    if ((px == qx && py == qy) || area.IsEmpty()) {
        return;
    }
    const int32_t x = PixelOf(px);
    const int32_t y = PixelOf(py);
    const int32_t endX = PixelOf(qx);
    const int32_t endY = PixelOf(qy);
    if (std::llabs(int64_t(endX) - x) <= 1 && std::llabs(int64_t(endY) - y) <= 1 && area.Contains(x, y) &&
        area.Contains(endX, endY)) {
        SetBitAt(x, y);
        SetBitAt(endX, endY);
        return;
    }
    WalkBits(x, y, endX, endY, area);
}

// Most lines of a traced path end within two pixels of their start, and
// take their bits without the walk: it visits the start, the pixel one step
// from it towards the end (that is the end itself, or the middle pixel of a
// line two pixels long), and the end.
[[gnu::always_inline]] inline void MaskCanvas::DrawBitPixels(int32_t x, int32_t y, int32_t endX, int32_t endY,
                                                             const PixelRect& area) const
{
    const int64_t dx = int64_t(endX) - x;
    const int64_t dy = int64_t(endY) - y;
    if (dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2 && area.Contains(x, y) && area.Contains(endX, endY)) {
        // Read once: the mask's bytes could alias the canvas for all the
        // compiler knows.
        uint8_t* const bits = m_pixels;
        const int64_t stride = m_bytesPerRow;
        const auto set = [&](int32_t px, int32_t py) { bits[py * stride + (px >> 3)] |= uint8_t(0x80 >> (px & 7)); };
        set(x, y);
        set(x + int32_t(std::clamp<int64_t>(dx, -1, 1)), y + int32_t(std::clamp<int64_t>(dy, -1, 1)));
        set(endX, endY);
        return;
    }
    WalkBits(x, y, endX, endY, area);
}

bool MaskCanvas::DrawBitLine(double x0, double y0, double x1, double y1)
{
    WalkLine(x0, y0, x1, y1, HardPlot::kBit, 0);
    return true;
}

bool MaskCanvas::DrawThinLine(double x0, double y0, double x1, double y1)
{
    WalkLine(x0, y0, x1, y1, HardPlot::kByte, 0);
    return true;
}

bool MaskCanvas::DrawThickLine(double x0, double y0, double x1, double y1, double width)
{
    WalkLine(x0, y0, x1, y1, HardPlot::kDisc, PixelOf(width));
    return true;
}

bool MaskCanvas::DrawHardLine(double x0, double y0, double x1, double y1, double width, int32_t roundedEnds,
                              int32_t keepLarger)
{
    (void)roundedEnds;
    (void)keepLarger;
    if (m_oneBit) {
        return DrawBitLine(x0, y0, x1, y1);
    }
    if (width < 2.0) {
        return DrawThinLine(x0, y0, x1, y1);
    }
    return DrawThickLine(x0, y0, x1, y1, width);
}

bool MaskCanvas::RenderSegment(double x0, double y0, double x1, double y1, double width, int32_t roundedEnds,
                               int32_t keepLarger, int32_t halfPixel)
{
    if (x0 == x1 && y0 == y1) {
        return true;
    }
    // A bit mask has no coverage levels: it always takes the hard line.
    if (!m_smooth || m_oneBit) {
        DrawHardLine(x0, y0, x1, y1, width, roundedEnds, keepLarger);
        return true;
    }
    const double r = width / 2;
    const bool rounded = roundedEnds != 0 && width >= kRoundedEndWidth;
    const PixelRect area = DrawingArea();
    const PixelRect box{std::max(PixelOf(std::min(x0, x1) - r - 1), area.left),
                        std::max(PixelOf(std::min(y0, y1) - r - 1), area.top),
                        std::min(PixelOf(std::max(x0, x1) + r + 1), area.right),
                        std::min(PixelOf(std::max(y0, y1) + r + 1), area.bottom)};
    if (box.IsEmpty()) {
        return true;
    }
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double lengthSquared = dx * dx + dy * dy;
    const double length = std::sqrt(lengthSquared);
    const double ramp = RampOf(dx, dy, length, halfPixel);
    const double halfRamp = ramp / 2;
    const double endRamp = halfRamp / length;
    const double outer = (r + halfRamp) * (r + halfRamp);
    const double inner = (r - halfRamp) * (r - halfRamp);
    const double extension = endRamp + (rounded ? r / length : 0.0);
    const double sampleX = halfPixel ? 0.5 : 0.0;
    const double drawValue = m_drawValue;

    const auto paint = [&](int32_t x, int32_t y, double py) {
        uint8_t* pixel = ByteAt(x, y);
        if (keepLarger && *pixel > m_drawValue) {
            return;
        }
        const double px = x + sampleX;
        const double t = ((px - x0) * dx + (py - y0) * dy) / lengthSquared;
        const double ox = px - (x0 + t * dx);
        const double oy = py - (y0 + t * dy);
        double u = ox * ox + oy * oy;
        bool outside = t < -extension || t > 1 + extension || u > outer;
        int32_t value = 0;
        bool valueSet = false;
        if (!outside && (t < endRamp || t > 1 - endRamp)) {
            if (!rounded) {
                double c = (t < endRamp ? t : 1 - t) / (2 * endRamp) + 0.5;
                if (u >= inner) {
                    c = std::min(c, 0.5 - (std::sqrt(u) - r) / ramp);
                }
                value = std::max(0, PixelOf(drawValue * c));
                valueSet = true;
            } else {
                const double sx = px - x0, sy = py - y0, ex = px - x1, ey = py - y1;
                u = std::min(sx * sx + sy * sy, ex * ex + ey * ey);
                outside = u > outer;
            }
        }
        if (outside) {
            if (!keepLarger) {
                *pixel = 0;
            }
            return;
        }
        if (!valueSet) {
            value = u < inner ? m_drawValue : m_drawValue - PixelOf(((std::sqrt(u) - r) / ramp + 0.5) * drawValue);
        }
        const auto byte = uint8_t(std::clamp(value, 0, 255));
        *pixel = keepLarger ? std::max(*pixel, byte) : byte;
    };

    // Keeping the larger value, a pixel outside the segment is left as it
    // is, so only the part of each row the segment reaches is visited.
    const SegmentRows rows(x0, y0, x1, y1, length, std::fabs(r + halfRamp), extension, sampleX);
    const bool narrowed = keepLarger && rows.Usable();
    for (int32_t y = box.top; y < box.bottom; ++y) {
        const double py = y + 0.5;
        int32_t from = box.left;
        int32_t to = box.right;
        if (narrowed) {
            rows.Span(py, from, to);
        }
        for (int32_t x = from; x < to; ++x) {
            paint(x, y, py);
        }
    }
    return true;
}

bool MaskCanvas::DrawSegment(double x0, double y0, double x1, double y1, double width, int32_t roundedEnds,
                             int32_t keepLarger, int32_t halfPixel)
{
    return RenderSegment(x0, y0, x1, y1, width, roundedEnds, keepLarger, halfPixel);
}

double MaskCanvas::RampOf(double dx, double dy, double length, int32_t halfPixel)
{
    return halfPixel ? 1.414213 : length / std::max(std::fabs(dx), std::fabs(dy));
}

double MaskCanvas::FlatEndOverlap(double dx, double dy, double length, double width, int32_t roundedEnds,
                                  int32_t halfPixel) const
{
    if (!m_smooth || m_oneBit || length == 0 || (roundedEnds != 0 && width >= kRoundedEndWidth)) {
        return 0.0;
    }
    return RampOf(dx, dy, length, halfPixel) / 2;
}

// A smooth segment ends flat, fading out over half its ramp on each side of
// its end point, and neighbouring segments combine by the larger value: two
// segments meeting at a joint would each give it about half coverage, and a
// curve of short segments would look dotted. So every segment that meets
// another one reaches half a ramp past the joint, where its fade ends, and
// the joint is fully covered. The polyline's own two ends stay as they are.
//
// A clipped polyline, such as a knife drawn into one band of rows, skips the
// segments that cannot reach the clip: a segment draws within half its width
// of its points, plus its soft edge (box margin 1), its joint overlap (under
// 0.71) and a pixel of truncation: 4 covers them all in every mode.
bool MaskCanvas::DrawPolyline(const double* points, int32_t count, double width, int32_t roundedEnds,
                              int32_t keepLarger, int32_t halfPixel, double tolerance)
{
    if (points == nullptr || count < 2) {
        return false;
    }
    const PixelRect area = DrawingArea();
    const double reach = std::fabs(width) / 2 + 4;
    ForEachSegment(points, count, tolerance, [&](double px, double py, double qx, double qy, int32_t next, int32_t q) {
        if (!SegmentBeyond(area, reach, px, py, qx, qy)) {
            if (m_oneBit) {
                DrawBitSegment(px, py, qx, qy, area);
            } else {
                DrawJoinedSegment(px, py, qx, qy, next > 1, q < count - 1, width, roundedEnds, keepLarger, halfPixel);
            }
        }
    });
    return true;
}

// The first point's pixel, then the end pixel of every segment that is not
// a point (DrawBitSegment draws nothing for those).
int32_t MaskCanvas::BitPolylinePixels(const double* points, int32_t count, double tolerance, int32_t* pixels) const
{
    if (points == nullptr || count < 2) {
        return 0;
    }
    pixels[0] = PixelOf(points[0]);
    pixels[1] = PixelOf(points[1]);
    int32_t written = 1;
    ForEachSegment(points, count, tolerance, [&](double px, double py, double qx, double qy, int32_t, int32_t) {
        if (px != qx || py != qy) {
            pixels[2 * written] = PixelOf(qx);
            pixels[2 * written + 1] = PixelOf(qy);
            ++written;
        }
    });
    return written;
}

void MaskCanvas::DrawBitPath(const int32_t* pixels, int32_t count) const
{
    const PixelRect area = DrawingArea();
    if (!m_oneBit || area.IsEmpty()) {
        return;
    }
    for (int32_t i = 1; i < count; ++i) {
        const int32_t y = pixels[2 * i - 1];
        const int32_t endY = pixels[2 * i + 1];
        // A line keeps to the rows of its ends.
        if ((y < area.top && endY < area.top) || (y >= area.bottom && endY >= area.bottom)) {
            continue;
        }
        DrawBitPixels(pixels[2 * i - 2], y, pixels[2 * i], endY, area);
    }
}

void MaskCanvas::DrawJoinedSegment(double px, double py, double qx, double qy, bool joinedBefore, bool joinedAfter,
                                   double width, int32_t roundedEnds, int32_t keepLarger, int32_t halfPixel)
{
    double sx = px, sy = py, ex = qx, ey = qy;
    const double dx = qx - px;
    const double dy = qy - py;
    const double length = std::sqrt(dx * dx + dy * dy);
    const double overlap = FlatEndOverlap(dx, dy, length, width, roundedEnds, halfPixel);
    if (overlap > 0) {
        const double scale = overlap / length;
        if (joinedBefore) {
            sx -= dx * scale;
            sy -= dy * scale;
        }
        if (joinedAfter) {
            ex += dx * scale;
            ey += dy * scale;
        }
    }
    DrawSegment(sx, sy, ex, ey, width, roundedEnds, keepLarger, halfPixel);
}
