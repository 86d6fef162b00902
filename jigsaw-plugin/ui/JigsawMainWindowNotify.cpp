// JigsawMainWindow: the one entry of buttons, the zoom slider, the image
// view, accelerators and menu choices. This file holds the dispatch and the
// commands of the layout, the view and the dialog; the selection, flip,
// piece and effect commands join it from the command handler's own files
// (HandleAccelerator and HandleMenuCommand answer 1, "ignored", for what
// they do not know).
#include <algorithm>

#include "framework/controls/Slider.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

void JigsawMainWindow::SetZoomSlider(int32_t value, bool notify)
{
    if (m_controls.zoom)
        m_controls.zoom->SetValue(value, notify);
}

int32_t JigsawMainWindow::FittingZoom() const
{
    return ViewScale::FittingZoom(m_workingImage.GetWidth(), m_workingImage.GetHeight(), m_previewRect.Width(),
                                  m_previewRect.Height());
}

bool JigsawMainWindow::HandleViewNotify(uint16_t code, void* extra)
{
    switch (code) {
    case kNotifyZoomChanged:
        if (extra != nullptr)
            m_scale.zoom = *static_cast<const uint8_t*>(extra);
        SetZoomSlider(m_scale.zoom, false);
        m_hover.Forget();
        return true;
    case kNotifyCursorPixel:
        if (extra != nullptr) {
            const ImageViewPoint* point = static_cast<const ImageViewPoint*>(extra);
            UpdateInfoLine(point->x, point->y, false);
        }
        return true;
    case kNotifyViewRedrawn:
    case kNotifyViewScrolling:
        if (extra != nullptr) {
            const ImageViewPoint* scroll = static_cast<const ImageViewPoint*>(extra);
            m_scale.scrollX = scroll->x;
            m_scale.scrollY = scroll->y;
        }
        if (code == kNotifyViewRedrawn) {
            RefreshKnives();
            int32_t x = 0;
            int32_t y = 0;
            if (m_dragSelection.IsActive() && GetCursorPosition(x, y)) {
                // The outline sits on the preview as drawn: take it again.
                PrepareSelectionOverlay();
                DrawSelectionOutline(x, y);
            }
        } else
            DrawRulerMarkers();
        m_hover.Forget();
        return true;
    default: return true;
    }
}

bool JigsawMainWindow::OnControlNotify(uint16_t code, int32_t id, const char* /*name*/, uint8_t type, void* extra)
{
    if (code == kNotifyAccelerator)
        return HandleAccelerator(id);
    if (type == kControlMenu) {
        if (code != kNotifyMenuCommand)
            return true;
        return HandleMenuCommand(extra != nullptr ? *static_cast<const uint16_t*>(extra) : 0);
    }
    if (type == kControlButton)
        return HandleButton(id);
    if (type == kControlSlider && m_controls.zoom.Is(id) &&
        (code == kNotifyValueChanged || code == kNotifyValueChanging)) {
        const int32_t value = extra != nullptr ? *static_cast<const int32_t*>(extra) : m_controls.zoom->GetValue();
        m_scale.zoom = uint8_t(std::clamp(value, 0, ViewScale::kMaxZoom));
        const bool full = code == kNotifyValueChanged;
        m_imageView.SetZoom(m_scale.zoom, -1, -1, full, full);
        return true;
    }
    if (type == kControlImageView && code >= kNotifyZoomChanged && code <= kNotifyViewScrolling)
        return HandleViewNotify(code, extra);
    return true;
}
