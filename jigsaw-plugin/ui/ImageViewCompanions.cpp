// ImageView: the linked scroll bars, rulers and navigator.
#include <algorithm>
#include <cstdint>

#include "framework/base/Arith.h"
#include "framework/controls/Ruler.h"
#include "framework/controls/ScrollBar.h"
#include "framework/controls/StaticImage.h"
#include "jigsaw-plugin/ui/ImageView.h"

namespace {

// The navigator's look: the frame lines, the clear inside of the frame, the veil elsewhere.
constexpr uint8_t kFrameAlpha = 255;
constexpr uint8_t kVeilGrey = 200;
// Alpha 100 of 255 lets the thumbnail show through outside the frame, while the frame lines at 255
// cover it.
constexpr uint8_t kVeilAlpha = 100;
// Room kept around the navigator's thumbnail.
constexpr int32_t kNavigatorBorder = 3;

// A range that has not changed is not sent again, but the position is set on each call, after the
// range it belongs to. Negative values become 0 before the unsigned casts, which would otherwise
// turn them into huge numbers.
void SetBar(ScrollBar* bar, int32_t content, int32_t page, int32_t position)
{
    if (!bar)
        return;
    const uint32_t total = uint32_t(std::max(content, 0));
    const uint32_t visible = uint32_t(std::max(page, 0));
    uint32_t oldTotal = 0;
    uint32_t oldPage = 0;
    bar->GetRange(oldTotal, oldPage);
    if (oldTotal != total || oldPage != visible) {
        bar->SetRange(total, visible);
        // Content that fits its page leaves nothing to scroll, so the bar is disabled: a page of
        // 500 needs a total of at least 501.
        bar->Enable(visible < total);
    }
    bar->SetPosition(uint32_t(std::max(position, 0)));
}

// Saturates where a bare cast would wrap: -5 gives 0 and 70000 gives 65535.
uint16_t Blank(int32_t pixels)
{
    return uint16_t(std::clamp<int32_t>(pixels, 0, 0xFFFF));
}

}  // namespace

// The bars show the whole scroll range with the view as their page; their
// own change notifications are ignored meanwhile.
void ImageView::UpdateScrollBars(bool redraw)
{
    // Cleared before the bars are touched and set again only after the optional redraw, so that
    // notifications raised by these calls are not taken for scrolling by the user.
    m_barsIdle = 0;
    m_ready = 0;
    const int32_t w = GetViewWidth();
    const int32_t h = GetViewHeight();
    // A bar counts from 0 while scroll offsets can be negative, so the margin is added: with a
    // left margin of 50, an offset of -50 is position 0. The total is the scroll range plus one
    // view. Offsets from -50 to 750 and a view of 300 give 1100.
    SetBar(m_horizontalBar, m_scrollMax.x + w - m_scrollMin.x, w, m_margins.left + m_scroll.x);
    SetBar(m_verticalBar, m_scrollMax.y + h - m_scrollMin.y, h, m_margins.top + m_scroll.y);
    if (redraw)
        RefreshView(false, false);
    m_barsIdle = 1;
}

bool ImageView::MakeRulerParams(Ruler& ruler, bool vertical, RulerViewParams& params) const
{
    ControlRect r;
    ruler.GetRect(r);
    if (r.left >= r.right || r.top >= r.bottom)
        return false;
    const int32_t viewStart = vertical ? m_viewRect.top : m_viewRect.left;
    const int32_t viewEnd = vertical ? m_viewRect.bottom : m_viewRect.right;
    const int32_t rulerStart = vertical ? r.top : r.left;
    const int32_t rulerEnd = vertical ? r.bottom : r.right;
    const int32_t scroll = vertical ? m_scroll.y : m_scroll.x;
    const int32_t zoomed = vertical ? GetZoomedHeight() : GetZoomedWidth();
    const ImageViewPoint first = ViewToImage(0, 0);
    const uint16_t cursor = vertical ? m_cursorY : m_cursorX;

    params = RulerViewParams{};
    params.unit = m_rulerUnit;
    params.direction = vertical ? kRulerVertical : kRulerHorizontal;
    params.acrossStart = m_rulerInsets[vertical ? 1 : 0][0];
    params.acrossEnd = m_rulerInsets[vertical ? 1 : 0][1];
    // Where the image begins and ends on the ruler.
    params.leadingBlank = Blank(std::max(0, -scroll) + (viewStart - rulerStart));
    // The image's end is measured from the view's end, then the part of the ruler past the view is
    // added. A view of 500, a zoomed image of 400 and a scroll of -50 leave 50 blank pixels, and
    // the leading side has 50 as well.
    params.trailingBlank = Blank(std::max(0, viewEnd - viewStart - zoomed + scroll) + (rulerEnd - viewEnd));
    // Signed distance from actual size, as a power of two: level 6 gives 2 (four view pixels per
    // image pixel), level 2 gives -2.
    params.zoomShift = int8_t(int32_t(m_zoom) - kZoomActualSize);
    // ViewToImage answers -1 when the view starts before the image. The ruler then starts at pixel
    // 0, and the leading blank accounts for the gap.
    params.firstPixel = uint32_t(std::max(0, vertical ? first.y : first.x));
    // When enlarged, the first image pixel can be partly scrolled off. The phase is the number of
    // its view pixels already gone: at level 6 a scroll of 10 gives 10 & 3 = 2 of 4.
    if (m_zoom > kZoomActualSize && scroll > 0)
        params.phase = uint8_t(scroll & ((int32_t(1) << (m_zoom - kZoomActualSize)) - 1));
    // A cursor left of (above) the ruler, or none, draws no marker.
    const int32_t mark = cursor == kNoCursor ? -1 : int32_t(int16_t(cursor)) - rulerStart;
    params.marker = mark < 0 ? uint16_t(0xFFFF) : Blank(mark);
    // For percent the scale value is the image's own length along this ruler, or 0 without an
    // image; the other units get the resolution.
    if (m_rulerUnit == kRulerPercent)
        params.scaleValue = m_image ? double(vertical ? m_image->GetHeight() : m_image->GetWidth()) : 0.0;
    else
        params.scaleValue = vertical ? m_verticalResolution : m_horizontalResolution;
    return true;
}

void ImageView::SendRulerParams(Ruler* ruler, bool vertical)
{
    RulerViewParams params;
    // The order of the tests matters: the ruler is dereferenced only once it is known to be
    // non-null, and its rectangle is read only once it is created.
    if (!ruler || !ruler->IsCreated() || !MakeRulerParams(*ruler, vertical, params))
        return;
    // Cursor moves and scrolling can lead here often, so an unchanged block is not sent again.
    if (!(ruler->GetViewParams() == params))
        ruler->SetViewParams(params, true);
}

void ImageView::UpdateRulers()
{
    SendRulerParams(m_horizontalRuler, false);
    SendRulerParams(m_verticalRuler, true);
}

// The navigator's state image becomes a veil with a clear frame around the
// visible part of the thumbnail that the window drew beneath it; the frame's
// lines run across the whole navigator.
void ImageView::UpdateNavigator()
{
    if (!m_navigator || !m_navigatorImage || !m_image)
        return;
    const int32_t nw = m_navigatorRect.right - m_navigatorRect.left;
    const int32_t nh = m_navigatorRect.bottom - m_navigatorRect.top;
    const int32_t iw = m_image->GetWidth();
    const int32_t ih = m_image->GetHeight();
    const int32_t room = 2 * kNavigatorBorder;
    if (nw <= room || nh <= room || iw <= 0 || ih <= 0)
        return;
    // The tighter direction decides the scale, which keeps the proportions. A 1000 x 500 image in
    // a 206 x 106 navigator gets 0.2 and a thumbnail of 200 x 100, centred with 3 pixels free on
    // each side.
    const double c = std::min(double(nh - room) / ih, double(nw - room) / iw);
    const int32_t thumbWidth = std::min(nw - room, TruncToInt(iw * c));
    const int32_t thumbHeight = std::min(nh - room, TruncToInt(ih * c));
    const int32_t thumbLeft = (nw - room - thumbWidth) / 2 + kNavigatorBorder;
    const int32_t thumbTop = (nh - room - thumbHeight) / 2 + kNavigatorBorder;
    // Navigator pixels per zoomed pixel.
    const double d = m_zoom < kZoomActualSize ? c * double(int32_t(1) << (kZoomActualSize - m_zoom))
                                              : c / double(int32_t(1) << (m_zoom - kZoomActualSize));
    // Length of the frame along one axis. Only the part of the view that lies over the image
    // counts, so overhang is left out. With d = 0.2, a zoomed length of 1000, a view of 300 and a
    // scroll of 100, 300 pixels are visible and the frame is 61 long. A fully visible image takes
    // the thumbnail's length directly, which avoids rounding differences, and the lower limit of 1
    // holds even when nothing is visible.
    const auto frameLength = [d](int32_t thumb, int32_t zoomed, int32_t view, int32_t scroll) {
        const int32_t visible = std::min(zoomed, view + scroll) - std::max(0, scroll);
        if (visible >= zoomed)
            return thumb;
        return std::max(1, std::min(thumb, TruncToInt(d * visible) + 1));
    };
    const int32_t frameLeft = thumbLeft + TruncToInt(d * std::max(0, m_scroll.x));
    const int32_t frameTop = thumbTop + TruncToInt(d * std::max(0, m_scroll.y));
    const int32_t frameRight = frameLeft + frameLength(thumbWidth, GetZoomedWidth(), GetViewWidth(), m_scroll.x);
    const int32_t frameBottom = frameTop + frameLength(thumbHeight, GetZoomedHeight(), GetViewHeight(), m_scroll.y);

    // The state image is planar: red, green, blue and alpha each fill nw * nh bytes, one plane
    // after the other.
    const size_t plane = size_t(nw) * size_t(nh);
    for (int32_t y = 0; y < nh; ++y) {
        for (int32_t x = 0; x < nw; ++x) {
            uint8_t grey = 0;
            uint8_t alpha = 0;
            // Joining the four tests with "or" is what extends the lines over the whole navigator.
            // They are opaque black, since grey stays 0.
            if (x == frameLeft || x == frameRight || y == frameTop || y == frameBottom) {
                alpha = kFrameAlpha;
            } else if (!(x > frameLeft && x < frameRight && y > frameTop && y < frameBottom)) {
                grey = kVeilGrey;
                alpha = kVeilAlpha;
            }
            const size_t at = size_t(y) * size_t(nw) + size_t(x);
            m_navigatorImage[at] = grey;
            m_navigatorImage[plane + at] = grey;
            m_navigatorImage[2 * plane + at] = grey;
            m_navigatorImage[3 * plane + at] = alpha;
        }
    }
    m_navigator->Reshow();
    // Kept for CenterOnNavigatorPoint. The view's size is stored unclipped, so it can exceed the
    // thumbnail when the image is small on screen.
    m_navigatorGeometry =
        NavigatorGeometry{TruncToInt(d * GetViewWidth()), TruncToInt(d * GetViewHeight()),
                          PixelRect{thumbLeft, thumbTop, thumbLeft + thumbWidth, thumbTop + thumbHeight}};
}

// The point becomes the centre of the view, mapped over the thumbnail onto
// the whole scroll range.
void ImageView::CenterOnNavigatorPoint(int32_t x, int32_t y)
{
    const NavigatorGeometry& g = m_navigatorGeometry;
    const auto place = [](int32_t current, int32_t point, int32_t view, int32_t thumbStart, int32_t thumbEnd,
                          int32_t low, int32_t high) {
        const int32_t thumb = thumbEnd - thumbStart;
        // A view as large as the thumbnail has no room to move, so the offset stays. This also
        // keeps the divisor below positive, and covers the zeroed geometry before the first
        // UpdateNavigator.
        if (view >= thumb)
            return current;
        // The view's near edge, half a view before the point, is scaled from the free travel to
        // the scroll range. For a thumbnail from 3 to 203, a view of 60 and offsets from -50 to
        // 750, point 103 gives 800 * 70 / 140 = 400, hence 350. The product is formed in 64 bits
        // because it can exceed 32.
        const int64_t moved = int64_t(high - low) * int64_t(point - view / 2 - thumbStart) / int64_t(thumb - view);
        // This clamp only makes the cast to 32 bits valid; a point near the thumbnail's edge can
        // still give an offset outside low to high.
        return int32_t(std::clamp<int64_t>(int64_t(low) + moved, INT32_MIN, INT32_MAX));
    };
    const int32_t sx = place(m_scroll.x, x, g.viewWidth, g.thumb.left, g.thumb.right, m_scrollMin.x, m_scrollMax.x);
    const int32_t sy = place(m_scroll.y, y, g.viewHeight, g.thumb.top, g.thumb.bottom, m_scrollMin.y, m_scrollMax.y);
    ScrollTo(sx, sy, true);
    RefreshView(false, false);
}
