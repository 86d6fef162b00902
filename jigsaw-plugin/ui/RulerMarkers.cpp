/*
 * Places a marker on two strips for each knife line in view and turns mouse points back into line
 * positions. Draw stores the scale and offset of both strips, then DrawStrip stamps the markers
 * and notes the line behind each. The hit tests, PositionAt and DragTo all work from those stored
 * values, so they answer for the last Draw. DragTo changes the layout alone; the marker follows at
 * the next Draw.
 */
#include "jigsaw-plugin/ui/RulerMarkers.h"

#include <algorithm>

#include "framework/base/Arith.h"
#include "jigsaw-plugin/engine/KnifeLayout.h"
#include "jigsaw-plugin/ui/ViewScale.h"

namespace {

// The strips' colours (0xAABBGGRR) with their alpha clear: orange in Layout
// mode, grey in Puzzle mode.
constexpr uint32_t kMarkerLayout = 0x001F8ED5;
constexpr uint32_t kMarkerPuzzle = 0x00C8C8C8;

}  // namespace

bool RulerMarkers::Create(const PixelRect& top, const PixelRect& left)
{
    m_top.rect = top;
    m_left.rect = left;
    for (Strip* strip : {&m_top, &m_left}) {
        const PixelRect& r = strip->rect;
        if (!strip->sprite.CreateRect(r.left, r.top, r.right, r.bottom, kRgba))
            return false;
        strip->sprite.Fill(0, kAllPlanes);
    }
    return true;
}

void RulerMarkers::Draw(const KnifeLayout& layout, const ViewScale& scale, int32_t imageWidth, int32_t imageHeight,
                        const PixelRect& preview, bool layoutMode)
{
    const uint32_t colour = layoutMode ? kMarkerLayout : kMarkerPuzzle;
    // The colour is written with zero alpha, which wipes the old markers; DrawStrip then only has
    // to raise the alpha where a marker shows.
    m_top.sprite.Fill(colour, kAllPlanes);
    m_left.sprite.Fill(colour, kAllPlanes);
    PixelRect view;
    PixelRect image;
    scale.VisiblePart(imageWidth, imageHeight, preview.Width(), preview.Height(), view, image);
    const bool empty = view.left == kUnsetCoord;
    const int32_t t = empty ? kUnsetCoord : std::max(0, -scale.scrollX);
    const int32_t u = empty ? kUnsetCoord : std::max(0, -scale.scrollY);
    const int32_t v = std::max(0, scale.scrollX);
    const int32_t w = std::max(0, scale.scrollY);
    m_top.scale = scale.Zoomed(imageWidth);
    // When something is in view, v - t is simply scrollX. With scrollX 100, the strip's left at 10
    // and the preview's at 30, the offset is 100 - 20 = 80; a line at 0.25 of a 1000 pixel wide
    // image at zoom 4 then lands on strip column 250 - 80 = 170.
    m_top.offset = double(v) - t - (preview.left - m_top.rect.left);
    m_left.scale = scale.Zoomed(imageHeight);
    m_left.offset = double(w) - u - (preview.top - m_left.rect.top);
    DrawStrip(false, layout, preview);
    DrawStrip(true, layout, preview);
}

void RulerMarkers::DrawStrip(bool left, const KnifeLayout& layout, const PixelRect& preview)
{
    Strip& strip = left ? m_left : m_top;
    const uint16_t count = left ? layout.hLineCount : layout.vLineCount;
    const float* positions = left ? layout.hLinePos : layout.vLinePos;
    // The preview's extent in strip coordinates, lo included and hi not; lines outside it get no
    // marker.
    const int32_t lo = left ? preview.top - strip.rect.top : preview.left - strip.rect.left;
    const int32_t hi = left ? preview.bottom - strip.rect.top : preview.right - strip.rect.left;
    strip.count = 0;
    for (uint16_t i = 0; i < count && strip.count < kMaxMarkers; ++i) {
        const int32_t e = TruncToInt(positions[i] * strip.scale - strip.offset);
        if (e < lo || e >= hi)
            continue;
        // A five-pixel head with a three- and a one-pixel point towards the view.
        if (left) {
            strip.sprite.Fill(0xFF000000u, kAlphaPlaneBit, 6, e, 7, e + 1);
            strip.sprite.Fill(0xFF000000u, kAlphaPlaneBit, 5, e - 1, 6, e + 2);
            strip.sprite.Fill(0xFF000000u, kAlphaPlaneBit, 1, e - 2, 5, e + 3);
            strip.markers[strip.count] = Marker{3, e};
        } else {
            strip.sprite.Fill(0xFF000000u, kAlphaPlaneBit, e, 6, e + 1, 7);
            strip.sprite.Fill(0xFF000000u, kAlphaPlaneBit, e - 1, 5, e + 2, 6);
            strip.sprite.Fill(0xFF000000u, kAlphaPlaneBit, e - 2, 1, e + 3, 5);
            strip.markers[strip.count] = Marker{e, 3};
        }
        strip.lines[strip.count] = i;
        ++strip.count;
    }
}

void RulerMarkers::Clear()
{
    // Clearing the alpha hides the markers and the zero counts make both hit tests return -1.
    // Scale and offset stay, so PositionAt still works as of the last Draw.
    m_top.sprite.Fill(0, kAlphaPlaneBit);
    m_left.sprite.Fill(0, kAlphaPlaneBit);
    m_top.count = 0;
    m_left.count = 0;
}

int32_t RulerMarkers::MarkerAt(bool left, int32_t x, int32_t y) const
{
    const Strip& strip = Of(left);
    const int32_t px = x - strip.rect.left;
    const int32_t py = y - strip.rect.top;
    // Where markers overlap, the one with the lowest index wins. Along the strip the box reaches
    // from 2 pixels before the centre to 3 after it: a marker at 50 answers for 48 to 53.
    for (uint16_t i = 0; i < strip.count; ++i) {
        const Marker& m = strip.markers[i];
        if (left) {
            if (px >= 1 && px < 8 && py >= m.y - 2 && py < m.y + 4)
                return i;
        } else if (px >= m.x - 2 && px < m.x + 4 && py >= 1 && py < 8) {
            return i;
        }
    }
    return -1;
}

int32_t RulerMarkers::MenuMarkerAt(bool left, int32_t x, int32_t y) const
{
    const Strip& strip = Of(left);
    for (uint16_t i = 0; i < strip.count; ++i) {
        const int32_t mx = strip.rect.left + strip.markers[i].x;
        const int32_t my = strip.rect.top + strip.markers[i].y;
        if (x >= mx - 3 && x < mx + 3 && y >= my - 3 && y < my + 3)
            return i;
    }
    return -1;
}

double RulerMarkers::PositionAt(bool vertical, int32_t at) const
{
    // The inverse of the mapping in DrawStrip: with the strip's left at 10, offset 80 and scale
    // 1000, window column 180 gives (170 + 80) / 1000 = 0.25. The result is not limited to 0..1.
    if (vertical)
        return (at - m_top.rect.left + m_top.offset) / m_top.scale;
    return (at - m_left.rect.top + m_left.offset) / m_left.scale;
}

uint16_t RulerMarkers::DraggedLine() const
{
    return m_dragIndex < kMaxMarkers ? Of(m_dragLeft != 0).lines[m_dragIndex] : 0;
}

void RulerMarkers::StartDrag(bool left, int32_t marker, int32_t x, int32_t y)
{
    m_drag = 1;
    m_dragLeft = left ? 1 : 0;
    // The marker has to be an index found on the same strip, not the -1 of a miss, as it indexes
    // the marker array directly.
    m_dragIndex = uint16_t(marker);
    const Marker& m = Of(left).markers[marker];
    // A window coordinate less a strip coordinate, so it holds the strip's origin as well as the
    // distance from the marker's centre. For a strip starting at 10 and a marker at 170 grabbed at
    // 182 it is 12, and DragTo gets back to strip coordinates with one subtraction.
    m_grabOffset = int16_t(left ? y - m.y : x - m.x);
}

bool RulerMarkers::DragTo(KnifeLayout& layout, int32_t imageWidth, int32_t imageHeight, const PixelRect& preview,
                          int32_t x, int32_t y) const
{
    const bool left = m_dragLeft != 0;
    const Strip& strip = Of(left);
    const int32_t size = left ? imageHeight : imageWidth;
    const double gap = size > 0 ? 3.0 / size : 0.0;
    int32_t along = (left ? y : x) - m_grabOffset;
    const int32_t lo = left ? preview.top - strip.rect.top : preview.left - strip.rect.left;
    const int32_t hi = left ? preview.bottom - (strip.rect.top + 1) : preview.right - (strip.rect.left + 1);
    // Keeps the marker on a pixel DrawStrip would still draw: hi is the last visible one here, not
    // one past it. If hi is below lo, lo wins.
    along = std::min(along, hi) < lo ? lo : std::min(along, hi);
    const uint16_t line = strip.lines[m_dragIndex];
    float* positions = left ? layout.hLinePos : layout.vLinePos;
    const uint16_t count = left ? layout.hLineCount : layout.vLineCount;
    if (line >= count)
        return false;
    // The neighbours bound the move, which keeps the lines in ascending order. In an image 600
    // pixels wide the gap is 0.005, so a line between 0.2 and 0.4 can go from 0.205 to 0.395; the
    // outermost lines may reach 0 or 1.
    const double lower = line > 0 ? positions[line - 1] + gap : 0.0;
    const double upper = line + 1 < count ? positions[line + 1] - gap : 1.0;
    const double v = strip.scale != 0.0 ? (along + strip.offset) / strip.scale : 0.0;
    // The lower bound is applied last, so it wins when the neighbours are less than two gaps
    // apart.
    positions[line] = float(lower > std::min(v, upper) ? lower : std::min(v, upper));
    return true;
}
