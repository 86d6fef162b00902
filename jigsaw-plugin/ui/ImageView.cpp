#include "jigsaw-plugin/ui/ImageView.h"

#include "framework/controls/Ruler.h"
#include "framework/controls/ScrollBar.h"
#include "framework/controls/StaticImage.h"
#include "framework/imaging/Sprite.h"
#include "framework/windows/SkinWindow.h"

ImageView::ImageView()
{
    m_type = kControlImageView;
}

ImageView::~ImageView() = default;

void ImageView::GetRect(ControlRect& rect)
{
    rect = m_viewRect;
}

bool ImageView::OnTimer(uint16_t /*timer*/)
{
    return true;
}

bool ImageView::OnMouseMove(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/)
{
    return false;
}

bool ImageView::OnLButtonDown(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/)
{
    return false;
}

bool ImageView::OnLButtonUp(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/)
{
    return false;
}

bool ImageView::OnMouseWheel(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/, int16_t /*notches*/)
{
    return false;
}

bool ImageView::HitTestShape(int16_t x, int16_t y)
{
    return x >= m_viewRect.left && x < m_viewRect.right && y >= m_viewRect.top && y < m_viewRect.bottom;
}

bool ImageView::OnChildNotify(uint16_t /*code*/, int32_t /*childId*/, const char* /*childName*/,
                              uint8_t /*childType*/, void* /*extra*/)
{
    return false;
}

bool ImageView::Attach(int32_t left, int32_t top, int32_t right, int32_t bottom, PlanarImage* image,
                       ScrollBar* verticalBar, ScrollBar* horizontalBar, Ruler* horizontalRuler,
                       Ruler* verticalRuler, StaticImage* navigator)
{
    m_viewRect = ControlRect{left, top, right, bottom};
    m_image = image;
    m_verticalBar = verticalBar;
    m_horizontalBar = horizontalBar;
    m_horizontalRuler = horizontalRuler;
    m_verticalRuler = verticalRuler;
    m_navigator = navigator;
    return true;
}

void ImageView::SetSelectionMask(const uint8_t* mask, int32_t stride)
{
    m_mask = mask;
    m_maskStride = stride;
}

void ImageView::SetZoom(uint8_t level, int16_t, int16_t, bool, bool)
{
    m_zoom = level;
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

void ImageView::ScrollTo(int32_t x, int32_t y, bool)
{
    m_scroll = ImageViewPoint{x, y};
}

void ImageView::RefreshView(bool, bool) {}
void ImageView::UpdateScrollBars(bool) {}
void ImageView::UpdateRulers() {}
void ImageView::UpdateNavigator() {}
void ImageView::CenterOnNavigatorPoint(int32_t, int32_t) {}

ImageViewPoint ImageView::ViewToImageRaw(int32_t x, int32_t y) const
{
    return ImageViewPoint{x, y};
}

ImageViewPoint ImageView::ViewToImage(int32_t x, int32_t y) const
{
    return ViewToImageRaw(x, y);
}

void ImageView::SetCheckerColors(uint32_t image1, uint32_t image2, uint32_t margin1, uint32_t margin2)
{
    m_checker[0] = image1;
    m_checker[1] = image2;
    m_checker[2] = margin1;
    m_checker[3] = margin2;
}

int32_t ImageView::GetZoomedWidth() const
{
    return m_image ? ZoomLength(m_image->GetWidth(), m_zoom) : 0;
}

int32_t ImageView::GetZoomedHeight() const
{
    return m_image ? ZoomLength(m_image->GetHeight(), m_zoom) : 0;
}

int32_t ImageView::ZoomLength(int32_t length, uint8_t zoom)
{
    return zoom >= kZoomActualSize ? length << (zoom - kZoomActualSize) : length >> (kZoomActualSize - zoom);
}
