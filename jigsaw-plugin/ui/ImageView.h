#pragma once
#include <cstdint>

#include "framework/base/MemoryBuffer.h"
#include "framework/base/PixelRect.h"
#include "framework/controls/RulerViewParams.h"
#include "framework/imaging/PlanarImage.h"
#include "framework/windows/SkinControl.h"

class Ruler;
class ScrollBar;
class Sprite;
class StaticImage;

// Two i32 that travel together: a view or image point, the image pixel under
// the cursor (extra of kNotifyCursorPixel) or the scroll offsets (extra of
// kNotifyViewRedrawn and kNotifyViewScrolling).
struct ImageViewPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// The jigsaw main window's preview: an RGBA image at one of nine zoom levels
// (ZoomLevel 0..8, 4 = one image pixel per view pixel) over a checkerboard,
// drawn straight into the RGB planes of the owner window's background
// sprite. Two linked scroll bars, a Space drag and a navigator thumbnail
// scroll it; two linked rulers follow it; a selection mask shows as red
// stripes; Layout mode washes the image out so that the knives stand out.
// The owner creates it with SkinWindow::AddControlObject (the window does not
// own it) and Attaches it to its image and companions.
//
// Notifications to the owner window:
//   kNotifyZoomChanged (320)   extra: pointer to the zoom byte
//   kNotifyCursorPixel (321)   extra: ImageViewPoint, the image pixel under the cursor (ViewToImage)
//   kNotifyViewRedrawn (322)   extra: ImageViewPoint, the scroll offsets, after a full redraw
//   kNotifyViewScrolling (323) extra: ImageViewPoint, the scroll offsets, after a live redraw
class ImageView : public SkinControl {
public:
    static constexpr uint8_t kZoomSmallest = 0;
    static constexpr uint8_t kZoomActualSize = 4;
    static constexpr uint8_t kZoomLargest = 8;
    // ViewToImage's answers outside the image: before its start, beyond its end.
    static constexpr int32_t kBeforeImage = -1;
    static constexpr int32_t kBeyondImage = 0xFFFF;
    // A cursor point coordinate meaning "no cursor over the view".
    static constexpr uint16_t kNoCursor = 0xFFFF;
    // Space a scrollable image may be scrolled beyond each of its edges.
    static constexpr uint16_t kScrollOverhang = 50;
    // Control timers: the cursor check, and the averaged redraw after a sampled one.
    static constexpr uint16_t kTimerCursorCheck = 1;
    static constexpr uint16_t kTimerHighQuality = 2;
    static constexpr uint32_t kCursorCheckPeriod = 200;
    static constexpr uint32_t kHighQualityDelay = 200;

    struct Margins {
        uint16_t left = 0;
        uint16_t right = 0;
        uint16_t top = 0;
        uint16_t bottom = 0;
    };
    // Where the navigator shows the view, in navigator pixels.
    struct NavigatorGeometry {
        int32_t viewWidth = 0;  // the view's size
        int32_t viewHeight = 0;
        PixelRect thumb;  // the thumbnail inside the navigator
    };

    ImageView();
    ~ImageView() override;

    // SkinControl.
    void GetRect(ControlRect& rect) override;
    void Redraw() override {}  // the view paints itself
    bool OnTimer(uint16_t timer) override;
    bool OnMouseMove(int16_t x, int16_t y, uint8_t flags) override;
    bool OnLButtonDown(int16_t x, int16_t y, uint8_t flags) override;
    bool OnLButtonUp(int16_t x, int16_t y, uint8_t flags) override;
    bool OnMouseWheel(int16_t x, int16_t y, uint8_t flags, int16_t notches) override;
    bool HitTestShape(int16_t x, int16_t y) override;
    bool OnChildNotify(uint16_t code, int32_t childId, const char* childName, uint8_t childType, void* extra) override;

    // Shows `image` (not owned; only RGBA is drawn) in the window rectangle,
    // rendering into the owner's background sprite; links the scroll bars,
    // rulers and navigator (each may be null; not owned). May be called
    // again to change any of them. False (nothing drawn) when the row
    // buffer cannot be allocated.
    bool Attach(const PixelRect& rect, PlanarImage* image, ScrollBar* verticalBar, ScrollBar* horizontalBar,
                Ruler* horizontalRuler, Ruler* verticalRuler, StaticImage* navigator);
    // One byte per image pixel, non-zero = selected, rows `stride` apart;
    // null removes the stripes. Not owned.
    void SetSelectionMask(const uint8_t* mask, int32_t stride);

    // Zooms keeping the image pixel under the view point (x, y) in place;
    // x or y of -1: about the view's centre. Nothing when the level is the
    // current one and `force` is clear.
    void SetZoom(uint8_t level, int16_t x, int16_t y, bool full, bool force);
    void ZoomIn(int16_t x, int16_t y);
    void ZoomOut(int16_t x, int16_t y);
    void ScrollTo(int32_t x, int32_t y, bool updateBars);
    // Renders and paints: `full` composes the window and finishes the
    // gesture (dim, rulers, navigator, kNotifyViewRedrawn); a live redraw
    // paints the sprite at once (kNotifyViewScrolling). `highQuality`
    // averages the pixels when zoomed out.
    void RefreshView(bool full, bool highQuality);
    void UpdateScrollBars(bool redraw);
    void UpdateRulers();
    void UpdateNavigator();
    // (x, y) relative to the navigator's rectangle.
    void CenterOnNavigatorPoint(int32_t x, int32_t y);

    // A view point (relative to the view's top left) as an image pixel.
    ImageViewPoint ViewToImageRaw(int32_t x, int32_t y) const;
    // The same with kBeforeImage or kBeyondImage for a coordinate outside the image.
    ImageViewPoint ViewToImage(int32_t x, int32_t y) const;
    bool IsPanning() const { return m_panning != 0; }

    // What the owner window sets.
    void SetResolution(double horizontal, double vertical)
    {
        m_horizontalResolution = horizontal;
        m_verticalResolution = vertical;
    }
    // A RulerUnit; kRulerPercent measures against the image's own size.
    void SetRulerUnit(uint8_t unit) { m_rulerUnit = unit; }
    // The pixels across a ruler, at its near and its far edge, that the
    // window lays something over: its scale keeps clear of them.
    void SetRulerInsets(bool vertical, uint16_t nearEdge, uint16_t farEdge)
    {
        m_rulerInsets[vertical ? 1 : 0][0] = nearEdge;
        m_rulerInsets[vertical ? 1 : 0][1] = farEdge;
    }
    void SetDim(bool dim) { m_dim = dim ? 1 : 0; }
    bool IsDim() const { return m_dim != 0; }
    // Colours 0xAABBGGRR: the two checker colours under the image, the two in the margin.
    void SetCheckerColors(uint32_t image1, uint32_t image2, uint32_t margin1, uint32_t margin2);

    // State.
    uint8_t GetZoom() const { return m_zoom; }
    const ImageViewPoint& GetScroll() const { return m_scroll; }
    const ImageViewPoint& GetScrollMin() const { return m_scrollMin; }
    const ImageViewPoint& GetScrollMax() const { return m_scrollMax; }
    const Margins& GetMargins() const { return m_margins; }
    const ControlRect& GetViewRect() const { return m_viewRect; }
    int32_t GetViewWidth() const { return m_viewRect.right - m_viewRect.left; }
    int32_t GetViewHeight() const { return m_viewRect.bottom - m_viewRect.top; }
    // The image's size at the current zoom.
    int32_t GetZoomedWidth() const;
    int32_t GetZoomedHeight() const;
    PlanarImage* GetImage() const { return m_image; }
    bool IsNavigatorDragging() const { return m_navigatorDragging != 0; }
    const NavigatorGeometry& GetNavigatorGeometry() const { return m_navigatorGeometry; }
    bool IsHighQuality() const { return m_highQuality != 0; }
    bool IsComposePending() const { return m_composePending != 0; }

    // A length in image pixels at a zoom level, by shifting.
    static int32_t ZoomLength(int32_t length, uint8_t zoom);

private:
    // Per view column while rendering: the image column, the checker parity.
    struct ColumnTables {
        int32_t* imageX;
        uint8_t* parity;
        uint8_t* average[4];  // one averaged row per plane when zoomed out
    };

    void Layout();
    void LinkCompanions(ScrollBar* verticalBar, ScrollBar* horizontalBar, StaticImage* navigator);
    void UnlinkCompanions();
    bool AllocateRowBuffer(int32_t viewWidth, int32_t imageWidth);
    ColumnTables Tables() const;
    // Zoomed coordinate to image pixel and back, by shifting.
    int32_t ToImage(int32_t zoomed) const;
    int32_t ToZoomed(int32_t pixel) const;
    void Render(bool dim);
    void RenderMasked(bool dim);
    void RenderRows(bool dim, const uint8_t* mask);
    // Averages the boxes under view columns [from, to) of the zoomed row at image row `imageY`.
    void AverageRow(int32_t imageY, int32_t from, int32_t to);
    void ComposeAndPaintView();
    // The block for one ruler; false when the ruler has no rectangle.
    bool MakeRulerParams(Ruler& ruler, bool vertical, RulerViewParams& params) const;
    void SendRulerParams(Ruler* ruler, bool vertical);
    void ZoomByNotches(int16_t notches, int16_t x, int16_t y);
    bool OnNavigatorNotify(uint16_t code, void* extra);

    double m_verticalResolution = 0.0;
    double m_horizontalResolution = 0.0;
    uint8_t m_rulerUnit = kRulerPixels;
    uint16_t m_rulerInsets[2][2] = {};  // horizontal, vertical ruler: near and far edge
    uint8_t m_dim = 0;
    uint32_t m_checker[4] = {0xFFFFFFFF, 0xFFC0C0C0, 0xFFCCCCCC, 0xFFC8C8C8};
    ControlRect m_viewRect{0, 0, 0, 0};
    Sprite* m_targetSprite = nullptr;
    PlanarImage* m_image = nullptr;
    ScrollBar* m_verticalBar = nullptr;
    ScrollBar* m_horizontalBar = nullptr;
    Ruler* m_horizontalRuler = nullptr;
    Ruler* m_verticalRuler = nullptr;
    StaticImage* m_navigator = nullptr;
    ControlRect m_navigatorRect{0, 0, 0, 0};
    uint8_t* m_navigatorImage = nullptr;  // the navigator's RGBA state image
    uint8_t m_navigatorDragging = 0;
    NavigatorGeometry m_navigatorGeometry;
    uint8_t m_zoom = kZoomActualSize;
    ImageViewPoint m_scroll;
    ImageViewPoint m_scrollMin;
    ImageViewPoint m_scrollMax;
    Margins m_margins;
    uint8_t m_panning = 0;
    ImageViewPoint m_panStartPoint;
    ImageViewPoint m_panStartScroll;
    uint8_t m_ready = 1;
    uint8_t m_barsIdle = 1;
    uint8_t m_composePending = 1;
    uint16_t m_cursorX = kNoCursor;
    uint16_t m_cursorY = kNoCursor;
    MemoryBuffer m_rowBuffer;  // the column tables of the view's width
    MemoryBuffer m_columnSums;  // u16 column sums of a box row while averaging
    uint8_t m_highQuality = 0;
    const uint8_t* m_mask = nullptr;
    int32_t m_maskStride = 0;
    uint32_t m_overlayColor = 0xFF0000FF;
};
