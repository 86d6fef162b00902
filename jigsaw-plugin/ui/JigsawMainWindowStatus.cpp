// JigsawMainWindow: the cursor by zone, mode and keys; the info line (image
// size, the cursor's image position in the chosen unit, the piece under it,
// a dragged marker's geometry); the status line's hints and progress texts;
// the units menu, the About box and the piece under an image point.
#include <algorithm>
#include <cstdio>

#include "framework/controls/RulerViewParams.h"
#include "framework/controls/ScrollBar.h"
#include "framework/controls/StaticImage.h"
#include "framework/controls/StaticText.h"
#include "framework/host/PluginApp.h"
#include "framework/windows/AboutWindow.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

namespace {

constexpr double kDefaultResolution = 72.0;
constexpr double kInchesPerCm = 0.39370078740157477;
constexpr double kInchesPerMm = 0.03937007874015748;
constexpr int32_t kOutsideLow = ImageView::kBeforeImage;
constexpr int32_t kOutsideHigh = ImageView::kBeyondImage;
constexpr int32_t kUnitsMenuX = 176;
constexpr int32_t kUnitsMenuY = 478;
constexpr int32_t kProgressLineMax = 256;

String Printed(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return String(text);
}

}  // namespace

uint8_t JigsawMainWindow::CurrentHintMode() const
{
    if (m_layoutMode)
        return m_adjustMode ? kHintAdjust : kHintLayout;
    return m_effectWindowOpen ? kHintEffectOpen : kHintPuzzle;
}

bool JigsawMainWindow::PointInRect(int32_t x, int32_t y, const ControlRect& rect) const
{
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

uint16_t JigsawMainWindow::CursorFor(int16_t x, int16_t y)
{
    const uint8_t keys = GetModifierKeys();
    const bool alt = keys & kModAlt;
    const bool shift = keys & kModShift;
    const bool ctrl = keys & kModCtrl;
    if (m_layoutMode) {
        if (m_rulerMarkers.IsDragging())
            return m_rulerMarkers.IsDraggingLeft() ? kCursorMoveHorizontal : kCursorMoveVertical;
        for (bool left : {false, true}) {
            const PixelRect& strip = m_rulerMarkers.Of(left).rect;
            if (!(x >= strip.left && x < strip.right && y >= strip.top && y <= strip.bottom))
                continue;
            if (m_rulerMarkers.MarkerAt(left, x, y) >= 0) {
                if (ctrl && alt)
                    return kCursorDeleteLine;
                if (shift || ctrl || alt)
                    return kCursorArrow;
                return left ? kCursorMoveHorizontal : kCursorMoveVertical;
            }
            if (ctrl && shift && CanInsertLine(!left, x, y))
                return kCursorInsertLine;
            return kCursorArrow;
        }
    }
    const bool panning = m_imageView.IsPanning();
    if (!PointInRect(x, y, m_previewRect) && !panning) {
        ControlRect nav;
        if (m_navigator != nullptr) {
            m_navigator->GetRect(nav);
            if (PointInRect(x, y, nav))
                return kCursorNavigator;
        }
        return 0;
    }
    if (((keys & kModSpace) || panning) && !m_dragSelection.IsActive()) {
        if (alt)
            return kCursorZoomOut;
        if (ctrl)
            return kCursorZoomIn;
        const bool horizontal = m_hScroll != nullptr && m_hScroll->IsEnabled();
        const bool vertical = m_vScroll != nullptr && m_vScroll->IsEnabled();
        if (horizontal && vertical)
            return kCursorPanAll;
        if (horizontal)
            return kCursorPanHorizontal;
        return vertical ? kCursorPanVertical : kCursorNoPan;
    }
    if (m_layoutMode)
        return kCursorArrow;
    const ImageViewPoint pixel = m_imageView.ViewToImage(x - m_previewRect.left, y - m_previewRect.top);
    const int32_t ix = pixel.x;
    const int32_t iy = pixel.y;
    if (ix != m_hoverPieceX || iy != m_hoverPieceY) {
        m_hoverPiece = PieceAtPoint(ix, iy);
        m_hoverPieceX = ix;
        m_hoverPieceY = iy;
    }
    if (m_hoverPiece < 0 || Filter() == nullptr)
        return kCursorNoPiece;
    const PieceRecord* piece = Filter()->GetEngine().GetPiece(uint32_t(m_hoverPiece));
    if (piece == nullptr)
        return kCursorNoPiece;
    if (!piece->shown)
        return kCursorHiddenPiece;
    if (piece->rendered.opacity.enabled && piece->rendered.opacity.opacity < 255)
        return kCursorTranslucentPiece;
    return kCursorArrow;
}

bool JigsawMainWindow::UpdateCursor(int16_t x, int16_t y)
{
    const uint16_t cursor = CursorFor(x, y);
    if (cursor == 0)
        return SkinWindow::UpdateCursor(x, y);
    SetResourceCursor(cursor);
    return true;
}

int32_t JigsawMainWindow::PieceAtPoint(int32_t x, int32_t y) const
{
    if (Filter() == nullptr)
        return -1;
    JigsawEngine& engine = Filter()->GetEngine();
    for (uint32_t i = 0; i < engine.GetPieceCount(); ++i) {
        const PieceRecord* piece = engine.GetPiece(i);
        if (x < piece->left || x >= piece->right || y < piece->top || y >= piece->bottom)
            continue;
        const uint8_t* mask = piece->mask.GetData();
        const size_t width = size_t(piece->right - piece->left);
        if (mask != nullptr && mask[size_t(y - piece->top) * width + size_t(x - piece->left)] != 0)
            return int32_t(i);
    }
    return -1;
}

String JigsawMainWindow::InfoLineText(int32_t x, int32_t y, bool imageSize)
{
    HostImageInfo* info = ImageInfo();
    double xRes = info != nullptr ? info->horizontalResolution : 0.0;
    double yRes = info != nullptr ? info->verticalResolution : 0.0;
    if (xRes == 0.0)
        xRes = kDefaultResolution;
    if (yRes == 0.0)
        yRes = kDefaultResolution;
    const double width = m_workingImage.GetWidth();
    const double height = m_workingImage.GetHeight();
    const auto convert = [&](double v, bool horizontal) {
        const double resolution = horizontal ? xRes : yRes;
        switch (m_rulerUnit) {
        case kRulerInches: return v / resolution;
        case kRulerCentimeters: return v / (resolution * kInchesPerCm);
        case kRulerMillimeters: return v / (resolution * kInchesPerMm);
        case kRulerPercent: {
            const double size = horizontal ? width : height;
            return size > 0.0 ? v * 100.0 / size : 0.0;
        }
        default: return v;
        }
    };

    if (m_rulerMarkers.IsDragging()) {
        const bool left = m_rulerMarkers.IsDraggingLeft();
        const uint16_t count = left ? m_layout.hLineCount : m_layout.vLineCount;
        const float* positions = left ? m_layout.hLinePos : m_layout.vLinePos;
        const uint16_t line = m_rulerMarkers.DraggedLine();
        const double size = left ? height : width;
        const double p = line < count ? positions[line] : 0.0;
        const double before = line == 0 ? p : p - positions[line - 1];
        const double after = (line + 1 < count ? positions[line + 1] : 1.0) - p;
        const char* format = "%.1f (px)";
        switch (m_rulerUnit) {
        case kRulerInches: format = "%.2f (in)"; break;
        case kRulerCentimeters: format = "%.2f (cm)"; break;
        case kRulerMillimeters: format = "%.1f (mm)"; break;
        case kRulerPercent: format = "%.1f (%%)"; break;
        default: break;
        }
        String text(left ? "Position: " : "Position: ");
        text += Printed(format, convert(p * size, !left));
        text += String(left ? " Rows: " : " Columns: ");
        text += Printed(format, convert(before * size, !left));
        text += String(" | ");
        text += Printed(format, convert(after * size, !left));
        return text;
    }

    char buffer[160];
    if (imageSize) {
        switch (m_rulerUnit) {
        case kRulerInches:
            std::snprintf(buffer, sizeof buffer, "Image Size (W x H): %.2f inches x %.2f inches", convert(width, true),
                          convert(height, false));
            break;
        case kRulerCentimeters:
            std::snprintf(buffer, sizeof buffer, "Image Size (W x H): %.2f cm x %.2f cm", convert(width, true),
                          convert(height, false));
            break;
        case kRulerMillimeters:
            std::snprintf(buffer, sizeof buffer, "Image Size (W x H): %.1f mm x %.1f mm", convert(width, true),
                          convert(height, false));
            break;
        default:
            std::snprintf(buffer, sizeof buffer, "Image Size (W x H): %d pixels x %d pixels", int(width), int(height));
            break;
        }
        return String(buffer);
    }

    int32_t px = m_infoPoint[0];
    int32_t py = m_infoPoint[1];
    if (x != kNoPoint || y != kNoPoint) {
        px = x;
        py = y;
    } else {
        int32_t cx = 0;
        int32_t cy = 0;
        if (GetCursorPosition(cx, cy) && PointInRect(cx, cy, m_previewRect)) {
            const ImageViewPoint pixel = m_imageView.ViewToImage(cx - m_previewRect.left, cy - m_previewRect.top);
            px = pixel.x;
            py = pixel.y;
        }
    }
    m_infoPoint[0] = px;
    m_infoPoint[1] = py;

    String text;
    for (bool horizontal : {true, false}) {
        const int32_t v = horizontal ? px : py;
        const char* axis = horizontal ? "X:" : "\tY:";
        if (v == kOutsideLow || v == kOutsideHigh) {
            text += String(horizontal ? "X: ---" : "\tY: ---");
            continue;
        }
        const char* unit = nullptr;
        switch (m_rulerUnit) {
        case kRulerInches: unit = "inches"; break;
        case kRulerCentimeters: unit = "cm"; break;
        case kRulerMillimeters: unit = "mm"; break;
        default: break;
        }
        if (m_rulerUnit == kRulerPercent) {
            // A side of one pixel has its only pixel at 0 percent.
            const double last = (horizontal ? width : height) - 1.0;
            const double percent = last > 0.0 ? v / last * 100.0 : 0.0;
            std::snprintf(buffer, sizeof buffer, "%s%.1f (%%)", axis, percent);
        } else if (unit != nullptr) {
            const double value = convert(v, horizontal);
            const char* format = value < 100.0 ? "%s%.2f %s" : value < 1000.0 ? "%s%.1f %s" : "%s%.0f %s";
            std::snprintf(buffer, sizeof buffer, format, axis, value, unit);
        } else {
            std::snprintf(buffer, sizeof buffer, "%s%d pixels", axis, int(v));
        }
        text += String(buffer);
    }
    if (!m_layoutMode && Filter() != nullptr) {
        if (px != m_hoverPieceX || py != m_hoverPieceY) {
            m_hoverPiece = PieceAtPoint(px, py);
            m_hoverPieceX = px;
            m_hoverPieceY = py;
        }
        const uint32_t pieces = Filter()->GetEngine().GetPieceCount();
        if (m_hoverPiece >= 0)
            std::snprintf(buffer, sizeof buffer, " \tPiece: %d (%u)", int(m_hoverPiece), unsigned(pieces));
        else
            std::snprintf(buffer, sizeof buffer, " \tPiece: %s (%u)", "???", unsigned(pieces));
        text += String(buffer);
    }
    return text;
}

void JigsawMainWindow::UpdateInfoLine(int32_t x, int32_t y, bool imageSize)
{
    if (m_infoLine == nullptr)
        return;
    const String text = InfoLineText(x, y, imageSize);
    m_infoLine->ClearTabStops();
    if (m_rulerMarkers.IsDragging()) {
        m_infoLine->SetText(text.CStr(), 2, 1, 15);
    } else {
        m_infoLine->AddTabStop(93);
        m_infoLine->AddTabStop(180);
        m_infoLine->SetText(text.CStr(), 5, 1, 15);
    }
    m_infoLine->Redraw();
}

bool JigsawMainWindow::OnHoverControl(int32_t id)
{
    if (id == GetHoveredControl() && id >= 0)
        return false;
    SetStatusText(PluginApp::FindControlHint(kSkinName, id >= 0 ? GetControl(id) : nullptr, CurrentHintMode()));
    return true;
}

void JigsawMainWindow::SetStatusText(const char* text)
{
    m_status.SetText(text);
}

void JigsawMainWindow::ShowProgressText(const char* text, uint8_t percent)
{
    if (m_statusLine == nullptr)
        return;
    char line[kProgressLineMax];
    int used = std::snprintf(line, sizeof line, "%s %d%%\n", text != nullptr ? text : "", int(percent));
    used = std::clamp(used, 0, kProgressLineMax - 1);
    if (percent > 0) {
        for (int i = 0; i <= percent && used + 1 < kProgressLineMax; ++i)
            line[used++] = (i % 2 == 0 && i < percent) ? '|' : ' ';
        line[used] = '\0';
    }
    m_status.ShowPassing(line, false);
    if (percent % 10 == 0) {
        ControlRect rect;
        m_statusLine->GetRect(rect);
        ComposeRect(rect.left, rect.top, rect.right, rect.bottom);
        InvalidateArea(rect.left, rect.top, rect.right, rect.bottom);
    }
}

void JigsawMainWindow::ShowUnitsMenu(int32_t x, int32_t y)
{
    if (x == kNoPoint && y == kNoPoint) {
        x = kUnitsMenuX;
        y = kUnitsMenuY;
    }
    m_menus.ShowUnits(x, y, m_rulerUnit);
}

void JigsawMainWindow::ShowAbout()
{
    AboutWindow::RunOver(this);
}
