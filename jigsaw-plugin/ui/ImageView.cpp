/*
 * Shows a zoomable, scrollable image in a rectangle of its owner window and keeps linked scroll
 * bars, rulers and a navigator in step with it. Attach must succeed before anything is drawn.
 * Mouse, wheel, scroll bar and navigator input ends in SetZoom or ScrollTo, which settle the
 * scroll offset, and RefreshView then draws it. Redraws come in two kinds: light ones during a
 * gesture, painted straight from the sprite, and full ones that compose the window again and,
 * below actual size, start a timer for a finer second pass.
 */
#include "jigsaw-plugin/ui/ImageView.h"

#include <algorithm>

#include "framework/base/Arith.h"
#include "framework/base/ErrorCode.h"
#include "framework/controls/ScrollBar.h"
#include "framework/controls/StaticImage.h"
#include "framework/imaging/Sprite.h"
#include "framework/windows/SkinWindow.h"

ImageView::ImageView()
{
    m_type = kControlImageView;
}

// The linked controls belong to the window, which may be gone already.
ImageView::~ImageView() = default;

void ImageView::GetRect(ControlRect& rect)
{
    rect = m_viewRect;
}

// The right and bottom edges are exclusive, as in the cursor check of OnTimer.
bool ImageView::HitTestShape(int16_t x, int16_t y)
{
    return x >= m_viewRect.left && x < m_viewRect.right && y >= m_viewRect.top && y < m_viewRect.bottom;
}

void ImageView::SetCheckerColors(uint32_t image1, uint32_t image2, uint32_t margin1, uint32_t margin2)
{
    m_checker[0] = image1;
    m_checker[1] = image2;
    m_checker[2] = margin1;
    m_checker[3] = margin2;
}

// Each level above actual size doubles the length and each level below halves it, rounding down: a
// length of 101 becomes 404 two levels up and 25 two levels down.
int32_t ImageView::ZoomLength(int32_t length, uint8_t zoom)
{
    zoom = std::min(zoom, kZoomLargest);
    if (zoom >= kZoomActualSize)
        return length * (int32_t(1) << (zoom - kZoomActualSize));
    return ShiftRightArith(length, unsigned(kZoomActualSize - zoom));
}

int32_t ImageView::GetZoomedWidth() const
{
    return m_image ? ZoomLength(m_image->GetWidth(), m_zoom) : 0;
}

int32_t ImageView::GetZoomedHeight() const
{
    return m_image ? ZoomLength(m_image->GetHeight(), m_zoom) : 0;
}

// The inverse of ZoomLength. The arithmetic shift rounds towards minus infinity, so at double size
// zoomed position -1 maps to pixel -1 and stays outside the image, where a division would give
// pixel 0.
int32_t ImageView::ToImage(int32_t zoomed) const
{
    if (m_zoom > kZoomActualSize)
        return ShiftRightArith(zoomed, unsigned(m_zoom - kZoomActualSize));
    return zoomed * (int32_t(1) << (kZoomActualSize - m_zoom));
}

int32_t ImageView::ToZoomed(int32_t pixel) const
{
    return ZoomLength(pixel, m_zoom);
}

// --- attaching ---

bool ImageView::Attach(const PixelRect& rect, PlanarImage* image, ScrollBar* verticalBar, ScrollBar* horizontalBar,
                       Ruler* horizontalRuler, Ruler* verticalRuler, StaticImage* navigator)
{
    ClearError();
    // Companions of an earlier attach are released first, so they stop notifying this view even
    // when the new attach fails.
    UnlinkCompanions();
    m_targetSprite = m_owner ? m_owner->GetSprite(0) : nullptr;
    // An inverted rectangle collapses to an empty one, which keeps the view's width and height
    // from going negative.
    m_viewRect = ControlRect{rect.left, rect.top, std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
    Enable(true);
    // Cleared before the checks: after a failed attach RefreshView finds no image and draws
    // nothing.
    m_image = nullptr;
    m_navigatorDragging = 0;
    m_panning = 0;
    if (!image || image->GetFormat() != kRgba || image->IsEmpty()) {
        SetError(kErrorBadArgument);
        return false;
    }
    if (!AllocateRowBuffer(GetViewWidth(), image->GetWidth()))
        return false;
    // Set before Layout, which takes the zoomed size from it.
    m_image = image;
    m_horizontalRuler = horizontalRuler;
    m_verticalRuler = verticalRuler;
    LinkCompanions(verticalBar, horizontalBar, navigator);
    Layout();
    UpdateScrollBars(false);
    // Fails only without a window, which has nothing to time then.
    (void)StartTimer(kCursorCheckPeriod, kTimerCursorCheck);
    return true;
}

bool ImageView::AllocateRowBuffer(int32_t viewWidth, int32_t imageWidth)
{
    // Image columns (i32), checker parities and four averaged rows per view column.
    const uint32_t perColumn = sizeof(int32_t) + 1 + 4;
    if (!m_rowBuffer.Allocate(std::max(uint32_t(viewWidth), 1u) * perColumn) ||
        !m_columnSums.Allocate(std::max(uint32_t(imageWidth), 1u) * uint32_t(sizeof(uint16_t)))) {
        // Both buffers go when either allocation fails; RefreshView takes an empty row buffer as a
        // reason not to draw.
        m_rowBuffer.Free();
        m_columnSums.Free();
        SetError(kErrorOutOfMemory);
        return false;
    }
    return true;
}

ImageView::ColumnTables ImageView::Tables() const
{
    const size_t w = size_t(std::max(GetViewWidth(), 0));
    uint8_t* base = m_rowBuffer.GetData();
    ColumnTables t;
    // The 32-bit columns come first so that they stay aligned; the byte tables follow. For a width
    // of 800, parity starts at byte 3200 and the averaged rows at 4000, 4800, 5600 and 6400.
    t.imageX = reinterpret_cast<int32_t*>(base);
    t.parity = base + w * sizeof(int32_t);
    for (size_t p = 0; p < 4; ++p)
        t.average[p] = t.parity + w * (1 + p);
    return t;
}

void ImageView::LinkCompanions(ScrollBar* verticalBar, ScrollBar* horizontalBar, StaticImage* navigator)
{
    m_verticalBar = verticalBar;
    m_horizontalBar = horizontalBar;
    for (SkinControl* bar : {static_cast<SkinControl*>(verticalBar), static_cast<SkinControl*>(horizontalBar)}) {
        if (bar) {
            bar->SetParentControl(this);
            bar->SetNotifyParent(true);
        }
    }
    // A navigator without a picture for its normal state is not linked at all, so m_navigator
    // being set implies that m_navigatorImage is too.
    m_navigatorImage = navigator ? navigator->GetStateRect(StaticImage::kStateNormal, m_navigatorRect) : nullptr;
    if (!m_navigatorImage)
        return;
    m_navigator = navigator;
    m_navigator->SetParentControl(this);
    m_navigator->SetNotifyParent(true);
}

void ImageView::UnlinkCompanions()
{
    for (SkinControl* child : {static_cast<SkinControl*>(m_verticalBar), static_cast<SkinControl*>(m_horizontalBar),
                               static_cast<SkinControl*>(m_navigator)}) {
        // A control that has since been given another parent is left alone.
        if (child && child->GetParentControl() == this) {
            child->SetNotifyParent(false);
            child->SetParentControl(nullptr);
        }
    }
    m_verticalBar = nullptr;
    m_horizontalBar = nullptr;
    m_horizontalRuler = nullptr;
    m_verticalRuler = nullptr;
    m_navigator = nullptr;
    m_navigatorImage = nullptr;
    m_navigatorGeometry = NavigatorGeometry{};
}

void ImageView::SetSelectionMask(const uint8_t* mask, int32_t stride)
{
    // A null mask or a stride that is not positive turns masking off. Nothing is redrawn here; the
    // change shows with the next RefreshView.
    m_mask = mask && stride > 0 ? mask : nullptr;
    m_maskStride = m_mask ? stride : 0;
}

// A centred image has one fixed scroll offset; a larger one scrolls
// kScrollOverhang pixels beyond each edge.
void ImageView::Layout()
{
    const int32_t w = GetViewWidth();
    const int32_t h = GetViewHeight();
    const int32_t wz = GetZoomedWidth();
    const int32_t hz = GetZoomedHeight();
    int32_t left = kScrollOverhang;
    int32_t right = kScrollOverhang;
    if (w >= wz) {
        left = (w - wz) / 2;
        // The right margin takes the odd pixel: a view of 800 with an image of 501 gives left 149
        // and right 150.
        right = w - left - wz;
    }
    int32_t top = kScrollOverhang;
    int32_t bottom = kScrollOverhang;
    if (h >= hz) {
        top = (h - hz) / 2;
        bottom = h - top - hz;
    }
    m_margins = Margins{uint16_t(left), uint16_t(right), uint16_t(top), uint16_t(bottom)};
    m_scrollMin = ImageViewPoint{-left, -top};
    // For a centred image this equals the minimum: with view 800, image 500 and margins of 150,
    // 500 + 150 - 800 = -150. For an image of 1000 it is 200 plus the overhang.
    m_scrollMax = ImageViewPoint{wz + right - w, hz + bottom - h};
    // The old offset may lie outside the new limits, so it is clamped again.
    ScrollTo(m_scroll.x, m_scroll.y, false);
}

// --- zoom and scroll ---

void ImageView::SetZoom(uint8_t level, int16_t x, int16_t y, bool full, bool force)
{
    level = std::min(level, kZoomLargest);
    if (level == m_zoom && !force)
        return;
    // A -1 in either coordinate means no anchor point was given, and the view's centre is used.
    const int32_t ax = x == -1 || y == -1 ? GetViewWidth() / 2 : x;
    const int32_t ay = x == -1 || y == -1 ? GetViewHeight() / 2 : y;
    // Must be read before the zoom changes, since it depends on the old zoom and scroll. The pixel
    // found then stays under the anchor: pixel 100 at view x 50, zoomed to double size, needs
    // scroll 200 - 50 = 150. The limits in ScrollTo may still shift it near an edge.
    const ImageViewPoint anchor = ViewToImage(ax, ay);
    m_zoom = level;
    Layout();
    ScrollTo(ToZoomed(anchor.x) - ax, ToZoomed(anchor.y) - ay, true);
    Notify(kNotifyZoomChanged, &m_zoom);
    RefreshView(full, false);
}

void ImageView::ZoomIn(int16_t x, int16_t y)
{
    if (m_zoom < kZoomLargest)
        SetZoom(uint8_t(m_zoom + 1), x, y, true, false);
}

void ImageView::ZoomOut(int16_t x, int16_t y)
{
    if (m_zoom > kZoomSmallest)
        SetZoom(uint8_t(m_zoom - 1), x, y, true, false);
}

void ImageView::ZoomByNotches(int16_t notches, int16_t x, int16_t y)
{
    // More notches than zoom levels change nothing more.
    const int32_t steps = std::min<int32_t>(notches < 0 ? -int32_t(notches) : notches, kZoomLargest);
    // Steps go one level at a time, each with its own notification and redraw; a positive count
    // zooms in.
    for (int32_t i = 0; i < steps; ++i) {
        if (notches > 0)
            ZoomIn(x, y);
        else
            ZoomOut(x, y);
    }
}

void ImageView::ScrollTo(int32_t x, int32_t y, bool updateBars)
{
    // Clamps to the limits that Layout computed, so Layout has to run after a change of zoom or
    // image. The caller does the redrawing.
    m_scroll.x = std::min(std::max(x, m_scrollMin.x), m_scrollMax.x);
    m_scroll.y = std::min(std::max(y, m_scrollMin.y), m_scrollMax.y);
    if (updateBars)
        UpdateScrollBars(false);
}

ImageViewPoint ImageView::ViewToImageRaw(int32_t x, int32_t y) const
{
    return ImageViewPoint{ToImage(x + m_scroll.x), ToImage(y + m_scroll.y)};
}

// Unlike the raw conversion, a position off the image yields a marker for the side it lies on,
// separately for each axis.
ImageViewPoint ImageView::ViewToImage(int32_t x, int32_t y) const
{
    ImageViewPoint p = ViewToImageRaw(x, y);
    const int32_t w = m_image ? m_image->GetWidth() : 0;
    const int32_t h = m_image ? m_image->GetHeight() : 0;
    if (p.x < 0)
        p.x = kBeforeImage;
    else if (p.x >= w)
        p.x = kBeyondImage;
    if (p.y < 0)
        p.y = kBeforeImage;
    else if (p.y >= h)
        p.y = kBeyondImage;
    return p;
}

// --- drawing ---

void ImageView::RefreshView(bool full, bool highQuality)
{
    m_highQuality = highQuality ? 1 : 0;
    m_ready = 1;
    if (!m_image || !m_targetSprite || m_rowBuffer.IsEmpty())
        return;
    // Dimming waits for the end of a gesture.
    const bool dim = m_dim && full && !m_panning;
    if (m_mask)
        RenderMasked(dim);
    else
        Render(dim);
    if (full) {
        // The quick drawing is replaced by a finer one once the view rests. Restarting the timer
        // puts that off with each full redraw, and the finer pass itself does not start it again.
        if (m_zoom < kZoomActualSize && !highQuality) {
            StopTimer(kTimerHighQuality);
            // Fails only without a window, which has nothing to time then.
            (void)StartTimer(kHighQualityDelay, kTimerHighQuality);
        }
        Notify(kNotifyViewRedrawn, &m_scroll);
        ComposeAndPaintView();
        m_composePending = 0;
    } else {
        Notify(kNotifyViewScrolling, &m_scroll);
        if (m_owner)
            // The next paint shows the view anyway.
            (void)m_owner->PaintImageNow(*m_targetSprite, m_viewRect.left, m_viewRect.top, m_viewRect.right,
                                         m_viewRect.bottom);
        // A light redraw skips the composition; this flag makes OnLButtonUp catch up if no full
        // redraw has done so.
        m_composePending = 1;
    }
    UpdateRulers();
    UpdateNavigator();
}

void ImageView::ComposeAndPaintView()
{
    if (!m_owner)
        return;
    m_owner->ComposeRect(m_viewRect.left, m_viewRect.top, m_viewRect.right, m_viewRect.bottom);
    m_owner->PaintRect(m_viewRect.left, m_viewRect.top, m_viewRect.right, m_viewRect.bottom);
}

// --- events ---

bool ImageView::OnTimer(uint16_t timer)
{
    if (timer == kTimerCursorCheck) {
        int32_t x = 0;
        int32_t y = 0;
        const bool inside = GetCursorPosition(x, y) && x >= m_viewRect.left && x < m_viewRect.right &&
                            y >= m_viewRect.top && y < m_viewRect.bottom;
        // Clears the cursor position once the pointer has left the view, which mouse moves over
        // the view cannot report.
        if (!inside) {
            m_cursorX = kNoCursor;
            m_cursorY = kNoCursor;
            UpdateRulers();
        }
    } else if (timer == kTimerHighQuality) {
        // Stopped first, so the finer pass runs once per request.
        StopTimer(kTimerHighQuality);
        RefreshView(true, true);
    }
    return true;
}

bool ImageView::OnMouseMove(int16_t x, int16_t y, uint8_t /*flags*/)
{
    m_cursorX = WrapU16(x);
    m_cursorY = WrapU16(y);
    if (m_panning) {
        // Measured from where the pan began, not from the last move, so clamping at an edge adds
        // up no error. Grabbed at x 300 with scroll 100, a move to 260 gives 100 + 300 - 260 =
        // 140.
        ScrollTo(m_panStartScroll.x + m_panStartPoint.x - x, m_panStartScroll.y + m_panStartPoint.y - y, true);
        RefreshView(false, false);
        return true;
    }
    ImageViewPoint pixel = ViewToImage(x - m_viewRect.left, y - m_viewRect.top);
    Notify(kNotifyCursorPixel, &pixel);
    UpdateRulers();
    return false;
}

bool ImageView::OnLButtonDown(int16_t x, int16_t y, uint8_t /*flags*/)
{
    const uint8_t keys = SkinWindow::GetModifierKeys();
    // Without the space bar the click is left unhandled. With it, Alt zooms out, Ctrl zooms in and
    // neither starts a pan; Alt wins if both are down.
    if (!(keys & kModSpace))
        return false;
    const int16_t vx = Wrap16(int32_t(x) - m_viewRect.left);
    const int16_t vy = Wrap16(int32_t(y) - m_viewRect.top);
    if (keys & kModAlt) {
        ZoomOut(vx, vy);
    } else if (keys & kModCtrl) {
        ZoomIn(vx, vy);
    } else {
        m_panStartPoint = ImageViewPoint{x, y};
        m_panStartScroll = m_scroll;
        m_panning = 1;
        RefreshView(false, false);
    }
    return true;
}

bool ImageView::OnLButtonUp(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/)
{
    m_ready = 1;
    if (m_panning) {
        // Cleared before the redraw, because RefreshView holds back the dimming while a pan is on.
        m_panning = 0;
        RefreshView(true, false);
    }
    if (m_composePending) {
        m_composePending = 0;
        ComposeAndPaintView();
    }
    return false;
}

bool ImageView::OnMouseWheel(int16_t x, int16_t y, uint8_t /*flags*/, int16_t notches)
{
    // Zooming expects view coordinates, while mouse events arrive in those of the window.
    ZoomByNotches(notches, Wrap16(int32_t(x) - m_viewRect.left), Wrap16(int32_t(y) - m_viewRect.top));
    return true;
}

bool ImageView::OnChildNotify(uint16_t code, int32_t childId, const char* /*childName*/, uint8_t childType, void* extra)
{
    const bool fromBar = childType == kControlScrollBar && ((m_horizontalBar && childId == m_horizontalBar->GetId()) ||
                                                            (m_verticalBar && childId == m_verticalBar->GetId()));
    if (fromBar && (code == kNotifyValueChanged || code == kNotifyValueChanging)) {
        // The view moving the bars itself hears its own changes: ignored.
        if (!m_barsIdle)
            return true;
        // Bar positions start at 0 and scroll offsets at minus the margin: with a left margin of
        // 150, position 0 means scroll -150. An axis without a bar keeps its offset.
        const int32_t x = m_horizontalBar ? int32_t(m_horizontalBar->GetPosition()) - m_margins.left : m_scroll.x;
        const int32_t y = m_verticalBar ? int32_t(m_verticalBar->GetPosition()) - m_margins.top : m_scroll.y;
        // The bars are not updated, since the new position came from them.
        ScrollTo(x, y, false);
        if (m_ready)
            RefreshView(code == kNotifyValueChanged, false);
        return true;
    }
    if (m_navigator && childId == m_navigator->GetId() && childType == m_navigator->GetType())
        return OnNavigatorNotify(code, extra);
    return false;
}

bool ImageView::OnNavigatorNotify(uint16_t code, void* extra)
{
    if (!extra)
        return false;
    const int32_t* point = static_cast<const int32_t*>(extra);
    // Makes the point relative to the navigator's picture.
    const int32_t x = point[0] - m_navigatorRect.left;
    const int32_t y = point[1] - m_navigatorRect.top;
    switch (code) {
    case kNotifyMouseDown:
        m_navigatorDragging = 1;
        CenterOnNavigatorPoint(x, y);
        return true;
    case kNotifyMouseMove:
        // Moves count only after a press on the navigator, so hovering does not scroll the view.
        if (!m_navigatorDragging)
            return false;
        CenterOnNavigatorPoint(x, y);
        return true;
    case kNotifyMouseUp:
        m_navigatorDragging = 0;
        // Ends the drag with a full redraw, which composes the window and brings the dimming back.
        RefreshView(true, false);
        return true;
    case kNotifyMouseWheel:
        // The pointer is over the navigator, not the view, so the zoom is anchored at the view's
        // centre.
        ZoomByNotches(static_cast<const StaticImage::WheelPoint*>(extra)->notches, -1, -1);
        return true;
    default: return false;
    }
}
