#include "jigsaw-plugin/ui/MainStatus.h"

#include <algorithm>
#include <cstdio>

#include "framework/controls/ScrollBar.h"
#include "framework/controls/StaticText.h"
#include "framework/host/PluginApp.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/InfoText.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

namespace {

constexpr uint8_t kPollEvery = 5;
constexpr int32_t kUnitsMenuX = 176;
constexpr int32_t kUnitsMenuY = 478;

}  // namespace

HintMode MainStatus::CurrentHintMode() const
{
    if (m_main.m_mode.layout)
        return m_main.m_mode.adjust ? HintMode::kAdjust : HintMode::kLayout;
    return m_main.m_mode.effectOpen ? HintMode::kPuzzleEffect : HintMode::kPuzzle;
}

uint16_t MainStatus::CursorFor(int16_t x, int16_t y)
{
    using enum JigsawMainWindow::Cursor;
    const uint8_t keys = m_main.GetModifierKeys();
    const bool alt = keys & kModAlt;
    const bool shift = keys & kModShift;
    const bool ctrl = keys & kModCtrl;
    if (m_main.m_mode.layout) {
        if (m_main.m_grid.Markers().IsDragging())
            return m_main.m_grid.Markers().IsDraggingLeft() ? kCursorMoveHorizontal : kCursorMoveVertical;
        for (bool left : {false, true}) {
            const PixelRect& strip = m_main.m_grid.Markers().Of(left).rect;
            if (!(x >= strip.left && x < strip.right && y >= strip.top && y <= strip.bottom))
                continue;
            if (m_main.m_grid.Markers().MarkerAt(left, x, y) >= 0) {
                if (ctrl && alt)
                    return kCursorDeleteLine;
                if (shift || ctrl || alt)
                    return kCursorArrow;
                return left ? kCursorMoveHorizontal : kCursorMoveVertical;
            }
            if (ctrl && shift && m_main.m_lines.CanInsertLine(!left, x, y))
                return kCursorInsertLine;
            return kCursorArrow;
        }
    }
    const bool panning = m_main.m_view.imageView.IsPanning();
    if (!m_main.m_view.preview.Contains(x, y) && !panning) {
        if (m_main.m_controls.navigator && m_main.m_controls.NavigatorRect().Contains(x, y))
            return kCursorNavigator;
        return 0;
    }
    if (((keys & kModSpace) || panning) && !m_main.m_picker.Drag().IsActive()) {
        if (alt)
            return kCursorZoomOut;
        if (ctrl)
            return kCursorZoomIn;
        const bool horizontal = m_main.m_controls.hScroll && m_main.m_controls.hScroll->IsEnabled();
        const bool vertical = m_main.m_controls.vScroll && m_main.m_controls.vScroll->IsEnabled();
        if (horizontal && vertical)
            return kCursorPanAll;
        if (horizontal)
            return kCursorPanHorizontal;
        return vertical ? kCursorPanVertical : kCursorNoPan;
    }
    if (m_main.m_mode.layout)
        return kCursorArrow;
    const ImageViewPoint pixel =
        m_main.m_view.imageView.ViewToImage(x - m_main.m_view.preview.left, y - m_main.m_view.preview.top);
    const int32_t hover = m_main.m_hover.At(pixel.x, pixel.y, [&] { return PieceAtPoint(pixel.x, pixel.y); });
    if (hover < 0 || m_main.Filter() == nullptr)
        return kCursorNoPiece;
    const PieceRecord* piece = m_main.Filter()->GetEngine().GetPiece(uint32_t(hover));
    if (piece == nullptr)
        return kCursorNoPiece;
    if (!piece->shown)
        return kCursorHiddenPiece;
    if (piece->rendered.opacity.enabled && piece->rendered.opacity.opacity < 255)
        return kCursorTranslucentPiece;
    return kCursorArrow;
}

bool MainStatus::UpdateCursor(int16_t x, int16_t y)
{
    const uint16_t cursor = CursorFor(x, y);
    if (cursor == 0)
        return m_main.SkinWindow::UpdateCursor(x, y);
    m_main.SetResourceCursor(cursor);
    return true;
}

int32_t MainStatus::PieceAtPoint(int32_t x, int32_t y) const
{
    if (m_main.Filter() == nullptr)
        return -1;
    JigsawEngine& engine = m_main.Filter()->GetEngine();
    for (uint32_t i = 0; i < engine.GetPieceCount(); ++i) {
        const PieceRecord* piece = engine.GetPiece(i);
        if (!piece->box.Contains(x, y))
            continue;
        const uint8_t* mask = piece->mask.GetData();
        const size_t width = size_t(piece->Width());
        if (mask != nullptr && mask[size_t(y - piece->box.top) * width + size_t(x - piece->box.left)] != 0)
            return int32_t(i);
    }
    return -1;
}

String MainStatus::InfoLineText(int32_t x, int32_t y, bool imageSize)
{
    const HostImageInfo* info = m_main.ImageInfo();
    const InfoText text(m_main.m_view.rulerUnit, info != nullptr ? info->horizontalResolution : 0.0,
                        info != nullptr ? info->verticalResolution : 0.0, m_main.m_view.working.GetWidth(),
                        m_main.m_view.working.GetHeight());
    if (m_main.m_grid.Markers().IsDragging()) {
        const bool left = m_main.m_grid.Markers().IsDraggingLeft();
        return text.Marker(left, left ? m_main.m_layout.hLinePos : m_main.m_layout.vLinePos,
                           left ? m_main.m_layout.hLineCount : m_main.m_layout.vLineCount,
                           m_main.m_grid.Markers().DraggedLine());
    }
    if (imageSize)
        return text.ImageSize();
    // Without a point: the pixel under the cursor, or the last one shown.
    if (x != JigsawMainWindow::kNoPoint || y != JigsawMainWindow::kNoPoint) {
        m_infoPoint[0] = x;
        m_infoPoint[1] = y;
    } else {
        int32_t cx = 0;
        int32_t cy = 0;
        if (m_main.GetCursorPosition(cx, cy) && m_main.m_view.preview.Contains(cx, cy)) {
            const ImageViewPoint pixel =
                m_main.m_view.imageView.ViewToImage(cx - m_main.m_view.preview.left, cy - m_main.m_view.preview.top);
            m_infoPoint[0] = pixel.x;
            m_infoPoint[1] = pixel.y;
        }
    }
    const int32_t px = m_infoPoint[0];
    const int32_t py = m_infoPoint[1];
    String line = text.Point(px, py);
    if (!m_main.m_mode.layout && m_main.Filter() != nullptr)
        line += InfoText::Piece(m_main.m_hover.At(px, py, [&] { return PieceAtPoint(px, py); }),
                                m_main.Filter()->GetEngine().GetPieceCount());
    return line;
}

void MainStatus::UpdateInfoLine(int32_t x, int32_t y, bool imageSize)
{
    StaticText* line = m_main.m_controls.info.Get();
    if (line == nullptr)
        return;
    const String text = InfoLineText(x, y, imageSize);
    line->ClearTabStops();
    if (m_main.m_grid.Markers().IsDragging()) {
        line->SetText(text.CStr(), 2, 1, 15);
    } else {
        line->AddTabStop(93);
        line->AddTabStop(180);
        line->SetText(text.CStr(), 5, 1, 15);
    }
    line->Redraw();
}

bool MainStatus::OnHoverControl(int32_t id)
{
    if (id == m_main.GetHoveredControl() && id >= 0)
        return false;
    m_main.SetStatusText(PluginApp::FindControlHint(
        JigsawMainWindow::kSkinName, id >= 0 ? m_main.GetControl(id) : nullptr, uint8_t(CurrentHintMode())));
    return true;
}

void MainStatus::ShowUnitsMenu(int32_t x, int32_t y)
{
    if (x == JigsawMainWindow::kNoPoint && y == JigsawMainWindow::kNoPoint) {
        x = kUnitsMenuX;
        y = kUnitsMenuY;
    }
    m_main.m_menus.ShowUnits(x, y, m_main.m_view.rulerUnit);
}

void MainStatus::PollCursor()
{
    int32_t x = 0;
    int32_t y = 0;
    if (!m_main.GetCursorPosition(x, y))
        return;
    RECT screen{};
    m_main.GetScreenRect(screen);
    const bool over = m_main.GetWindowAtPoint(int32_t(screen.left) + x, int32_t(screen.top) + y) == m_main.GetHwnd();
    if (x != m_lastPollX || y != m_lastPollY) {
        m_lastPollX = x;
        m_lastPollY = y;
        const bool inView = over && m_main.m_view.imageView.HitTest(int16_t(x), int16_t(y));
        UpdateInfoLine(JigsawMainWindow::kNoPoint, JigsawMainWindow::kNoPoint, !inView);
    }
    if (over)
        m_main.UpdateCursor(int16_t(x), int16_t(y));
}

bool MainStatus::OnTimer(uint16_t id)
{
    if (id != kTimer)
        return false;
    if (m_timerTick == 0)
        PollCursor();
    m_timerTick = uint8_t((m_timerTick + 1) % kPollEvery);
    (void)m_main.m_statusLine.Fade().Step();  // a changed look repaints itself
    return false;
}
