// JigsawMainWindow: the one entry of buttons, the zoom slider, the image
// view, accelerators and menu choices. This file holds the dispatch and the
// commands of the layout, the view and the dialog; the selection, flip,
// piece and effect commands join it from the command handler's own files
// (HandleAccelerator and HandleMenuCommand answer 1, "ignored", for what
// they do not know).
#include <algorithm>

#include "framework/controls/Slider.h"
#include "framework/host/PluginApp.h"
#include "framework/windows/PopupMenu.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

namespace {

enum Accelerator : int32_t {
    kAccelUndo = 3,
    kAccelUndoAlt = 4,
    kAccelActualPixels = 12,
    kAccelFit = 13,
    kAccelZoomIn = 14,
    kAccelZoomInAlt = 15,
    kAccelZoomOut = 16,
    kAccelZoomOutAlt = 17,
    kAccelAdjust = 35,
};

enum MenuValue : uint16_t {
    kMenuAbout = 1,
    kMenuHelp = 2,
    kMenuPixels = 16,
    kMenuPercent = 20,
    kMenuActualPixels = 48,
    kMenuFit = 49,
    kMenuZoomIn = 50,
    kMenuZoomOut = 51,
    kMenuArrange = 64,
    kMenuCenter = 65,
    kMenuInsert = 66,
    kMenuDelete = 67,
    kMenuUndo = 80,
    kMenuCancel = 85,
    kMenuApplyLayout = 86,
    kMenuApply = 87,
    kMenuRelayout = 90,
    kMenuAdjust = 128,
};

constexpr int32_t kHelpMenuX = 650;
constexpr int32_t kHelpMenuY = 48;
constexpr int32_t kMaxZoom = 8;

}  // namespace

void JigsawMainWindow::SetZoomSlider(int32_t value, bool notify)
{
    if (m_zoomSlider != nullptr)
        m_zoomSlider->SetValue(value, notify);
}

int32_t JigsawMainWindow::FittingZoom() const
{
    const int64_t w = m_workingImage.GetWidth();
    const int64_t h = m_workingImage.GetHeight();
    const int64_t vw = m_previewRect.right - m_previewRect.left;
    const int64_t vh = m_previewRect.bottom - m_previewRect.top;
    for (int32_t n = kMaxZoom; n >= 1; --n) {
        const bool fits = n >= 4 ? (w << (n - 4)) <= vw && (h << (n - 4)) <= vh
                                 : (w >> (4 - n)) <= vw && (h >> (4 - n)) <= vh;
        if (fits)
            return n;
    }
    return 0;
}

bool JigsawMainWindow::HandleAccelerator(int32_t id)
{
    switch (id) {
    case kAccelUndo:
    case kAccelUndoAlt:
        if (m_effectWindowOpen)
            return false;
        return HandleMenuCommand(kMenuUndo);
    case kAccelActualPixels:
        SetZoomSlider(4, true);
        return true;
    case kAccelFit:
        SetZoomSlider(FittingZoom(), true);
        return true;
    case kAccelZoomIn:
    case kAccelZoomInAlt:
        SetZoomSlider((m_zoomSlider != nullptr ? m_zoomSlider->GetValue() : m_zoom) + 1, true);
        return true;
    case kAccelZoomOut:
    case kAccelZoomOutAlt:
        SetZoomSlider((m_zoomSlider != nullptr ? m_zoomSlider->GetValue() : m_zoom) - 1, true);
        return true;
    case kAccelAdjust:
        if (m_layoutMode)
            SetAdjustMode(!m_adjustMode);
        return true;
    default:
        return true;
    }
}

bool JigsawMainWindow::HandleMenuCommand(uint16_t value)
{
    switch (value) {
    case kMenuAbout:
        ShowAbout();
        return true;
    case kMenuHelp:
        PluginApp::ShowGlobalHelp();
        return true;
    case kMenuActualPixels:
        return HandleAccelerator(kAccelActualPixels);
    case kMenuFit:
        return HandleAccelerator(kAccelFit);
    case kMenuZoomIn:
        return HandleAccelerator(kAccelZoomIn);
    case kMenuZoomOut:
        return HandleAccelerator(kAccelZoomOut);
    case kMenuArrange:
        ArrangeLines(m_rulerMenuLeft != 0, true);
        return true;
    case kMenuCenter:
        CenterLine(m_rulerMenuLeft != 0, m_rulerMenuLine, true);
        return true;
    case kMenuInsert:
        InsertLineWithUndo(!m_rulerMenuLeft, int16_t(m_rulerMenuX), int16_t(m_rulerMenuY));
        return true;
    case kMenuDelete:
        DeleteLineWithUndo(!m_rulerMenuLeft, m_rulerMenuLine);
        return true;
    case kMenuUndo:
        if (m_layoutMode)
            LayoutUndo();
        return true;
    case kMenuCancel:
        return HandleButton(m_cancelButton);
    case kMenuApplyLayout:
    case kMenuApply:
        return HandleButton(m_applyButton);
    case kMenuRelayout:
        if (!m_layoutMode)
            Relayout();
        return true;
    case kMenuAdjust:
        return HandleAccelerator(kAccelAdjust);
    default:
        break;
    }
    if (value >= kMenuPixels && value <= kMenuPercent) {
        const uint8_t unit = uint8_t(value - kMenuPixels + 1);
        const HostImageInfo* info = ImageInfo();
        const bool physical = unit >= kRulerInches && unit <= kRulerMillimeters;
        if (physical && (info == nullptr || !(info->horizontalResolution > 0.0)))
            return true;
        m_rulerUnit = unit;
        m_imageView.SetRulerUnit(unit);
        UpdateInfoLine(kNoPoint, kNoPoint, true);
        m_imageView.RefreshView(true, false);
    }
    return true;
}

bool JigsawMainWindow::HandleButton(int32_t id)
{
    if (id < 0)
        return true;
    if (id == m_cancelButton || id == m_closeButton) {
        if (m_effectWindowOpen)
            return false;
        EndDialog();
    } else if (id == m_applyButton) {
        if (m_effectWindowOpen)
            return false;
        m_applied = 1;
        EndDialog();
    } else if (id == m_helpButton) {
        PopupMenu menu;
        if (menu.Create()) {
            menu.AddItem("About Plug-in...", kMenuAbout, false, false, nullptr);
            menu.AddSeparator();
            menu.AddItem("Help...", kMenuHelp, false, false, nullptr);
            menu.Track(this, kHelpMenuX, kHelpMenuY, true);
        }
    } else if (id == m_relayoutButton) {
        Relayout();
    }
    return true;
}

bool JigsawMainWindow::HandleViewNotify(uint16_t code, void* extra)
{
    switch (code) {
    case kNotifyZoomChanged:
        if (extra != nullptr)
            m_zoom = *static_cast<const uint8_t*>(extra);
        SetZoomSlider(m_zoom, false);
        m_hoverPieceX = m_hoverPieceY = kNoPoint;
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
            m_scrollX = scroll->x;
            m_scrollY = scroll->y;
        }
        if (code == kNotifyViewRedrawn)
            RefreshKnives();
        else
            DrawRulerMarkers();
        m_hoverPieceX = m_hoverPieceY = kNoPoint;
        return true;
    default:
        return true;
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
    if (type == kControlSlider && id == m_zoomSliderId &&
        (code == kNotifyValueChanged || code == kNotifyValueChanging)) {
        const int32_t value = extra != nullptr ? *static_cast<const int32_t*>(extra) : m_zoomSlider->GetValue();
        m_zoom = uint8_t(std::clamp(value, 0, kMaxZoom));
        const bool full = code == kNotifyValueChanged;
        m_imageView.SetZoom(m_zoom, -1, -1, full, full);
        return true;
    }
    if (type == kControlImageView && code >= kNotifyZoomChanged && code <= kNotifyViewScrolling)
        return HandleViewNotify(code, extra);
    return true;
}
