// JigsawMainWindow: the cursor by zone, mode and keys; the info line (image
// size, the cursor's image position in the chosen unit, the piece under it,
// a dragged marker's geometry); the status line's hints and progress texts;
// the units menu, the About box and the piece under an image point.
#include <algorithm>
#include <cstdio>

#include "framework/controls/ScrollBar.h"
#include "framework/controls/StaticText.h"
#include "framework/host/PluginApp.h"
#include "framework/windows/AboutWindow.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/InfoText.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

namespace {

constexpr int32_t kUnitsMenuX = 176;
constexpr int32_t kUnitsMenuY = 478;
constexpr int32_t kProgressLineMax = 256;

}  // namespace

// Chooses the set of hints for OnHoverControl. Adjust counts only within Layout mode and an open
// effect window only outside it, so the layout flag is asked first.
uint8_t JigsawMainWindow::CurrentHintMode() const
{
    if (m_layoutMode)
        return m_adjustMode ? kHintAdjust : kHintLayout;
    return m_effectWindowOpen ? kHintEffectOpen : kHintPuzzle;
}

// The tests run from the most specific to the most general and the first match wins: marker drag,
// ruler strips, the area outside the preview, zoom and pan, then the piece under the cursor. The
// answer 0 means no cursor of its own, and UpdateCursor then leaves the choice to the base window.
uint16_t JigsawMainWindow::CursorFor(int16_t x, int16_t y)
{
    const uint8_t keys = GetModifierKeys();
    const bool alt = keys & kModAlt;
    const bool shift = keys & kModShift;
    const bool ctrl = keys & kModCtrl;
    if (m_layoutMode) {
        // Asked before the strips, so the move cursor stays while a dragged marker's pointer has
        // left its strip.
        if (m_rulerMarkers.IsDragging())
            return m_rulerMarkers.IsDraggingLeft() ? kCursorMoveHorizontal : kCursorMoveVertical;
        for (bool left : {false, true}) {
            // The right edge is outside the strip but the bottom edge still belongs to it.
            const PixelRect& strip = m_rulerMarkers.Of(left).rect;
            if (!(x >= strip.left && x < strip.right && y >= strip.top && y <= strip.bottom))
                continue;
            // On a marker, Ctrl+Alt offers the deletion, any other modifier gives the plain arrow,
            // and no modifier offers the move. The pair has to be tested first, because the next
            // test is true for it too.
            if (m_rulerMarkers.MarkerAt(left, x, y) >= 0) {
                if (ctrl && alt)
                    return kCursorDeleteLine;
                if (shift || ctrl || alt)
                    return kCursorArrow;
                return left ? kCursorMoveHorizontal : kCursorMoveVertical;
            }
            // Between the markers, only Ctrl+Shift offers a new line, and only where CanInsertLine
            // allows it.
            if (ctrl && shift && CanInsertLine(!left, x, y))
                return kCursorInsertLine;
            return kCursorArrow;
        }
    }
    const bool panning = m_imageView.IsPanning();
    // A pan that has started keeps its cursor outside the preview, so the early return applies
    // only while none is running.
    if (!m_previewRect.Contains(x, y) && !panning) {
        if (m_controls.navigator && m_controls.NavigatorRect().Contains(x, y))
            return kCursorNavigator;
        return 0;
    }
    // An active drag selection keeps the Space key from changing the cursor. With both keys held,
    // Alt wins over Ctrl, as it is tested first.
    if (((keys & kModSpace) || panning) && !m_dragSelection.IsActive()) {
        if (alt)
            return kCursorZoomOut;
        if (ctrl)
            return kCursorZoomIn;
        // An enabled scroll bar stands for a direction in which the image can move. With neither
        // enabled there is nothing to pan, and the cursor says so.
        const bool horizontal = m_controls.hScroll && m_controls.hScroll->IsEnabled();
        const bool vertical = m_controls.vScroll && m_controls.vScroll->IsEnabled();
        if (horizontal && vertical)
            return kCursorPanAll;
        if (horizontal)
            return kCursorPanHorizontal;
        return vertical ? kCursorPanVertical : kCursorNoPan;
    }
    if (m_layoutMode)
        return kCursorArrow;
    const ImageViewPoint pixel = m_imageView.ViewToImage(x - m_previewRect.left, y - m_previewRect.top);
    // The search is passed as a callable, so the hover decides whether PieceAtPoint's walk over
    // the pieces has to run.
    const int32_t hover = m_hover.At(pixel.x, pixel.y, [&] { return PieceAtPoint(pixel.x, pixel.y); });
    if (hover < 0 || Filter() == nullptr)
        return kCursorNoPiece;
    const PieceRecord* piece = Filter()->GetEngine().GetPiece(uint32_t(hover));
    if (piece == nullptr)
        return kCursorNoPiece;
    if (!piece->shown)
        return kCursorHiddenPiece;
    // An opacity below 255 counts only while the opacity effect is enabled. A hidden piece never
    // gets this far, so its own cursor wins.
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

// Walks the pieces by index and answers the first whose box and mask both hold the point, or -1
// for none. The box alone is not enough, as the boxes of neighbouring pieces can overlap where
// knobs reach across.
int32_t JigsawMainWindow::PieceAtPoint(int32_t x, int32_t y) const
{
    if (Filter() == nullptr)
        return -1;
    JigsawEngine& engine = Filter()->GetEngine();
    for (uint32_t i = 0; i < engine.GetPieceCount(); ++i) {
        const PieceRecord* piece = engine.GetPiece(i);
        // Right and bottom are exclusive. This test must come before the mask is read: it keeps
        // both offsets from being negative, which the casts to size_t would turn into huge
        // indexes.
        if (x < piece->left || x >= piece->right || y < piece->top || y >= piece->bottom)
            continue;
        const uint8_t* mask = piece->mask.GetData();
        const size_t width = size_t(piece->right - piece->left);
        // The mask is stored row by row, as wide as the box. For a box with left 10, top 20 and
        // right 30, the point (13, 22) is byte 2 * 20 + 3 = 43.
        if (mask != nullptr && mask[size_t(y - piece->top) * width + size_t(x - piece->left)] != 0)
            return int32_t(i);
    }
    return -1;
}

String JigsawMainWindow::InfoLineText(int32_t x, int32_t y, bool imageSize)
{
    const HostImageInfo* info = ImageInfo();
    const InfoText text(m_rulerUnit, info != nullptr ? info->horizontalResolution : 0.0,
                        info != nullptr ? info->verticalResolution : 0.0, m_workingImage.GetWidth(),
                        m_workingImage.GetHeight());
    // A marker drag takes the whole line, even when the image size or a point was asked for.
    if (m_rulerMarkers.IsDragging()) {
        const bool left = m_rulerMarkers.IsDraggingLeft();
        return text.Marker(left, left ? m_layout.hLinePos : m_layout.vLinePos,
                           left ? m_layout.hLineCount : m_layout.vLineCount, m_rulerMarkers.DraggedLine());
    }
    if (imageSize)
        return text.ImageSize();
    // Without a point: the pixel under the cursor, or the last one shown.
    if (x != kNoPoint || y != kNoPoint) {
        m_infoPoint[0] = x;
        m_infoPoint[1] = y;
    } else {
        int32_t cx = 0;
        int32_t cy = 0;
        // With the cursor outside the preview, m_infoPoint keeps its values, so the line goes on
        // showing the last position.
        if (GetCursorPosition(cx, cy) && m_previewRect.Contains(cx, cy)) {
            const ImageViewPoint pixel = m_imageView.ViewToImage(cx - m_previewRect.left, cy - m_previewRect.top);
            m_infoPoint[0] = pixel.x;
            m_infoPoint[1] = pixel.y;
        }
    }
    const int32_t px = m_infoPoint[0];
    const int32_t py = m_infoPoint[1];
    String line = text.Point(px, py);
    // The piece is added only outside Layout mode and with a filter to ask. It uses the same hover
    // as the cursor, so both name the same piece.
    if (!m_layoutMode && Filter() != nullptr)
        line += InfoText::Piece(m_hover.At(px, py, [&] { return PieceAtPoint(px, py); }),
                                Filter()->GetEngine().GetPieceCount());
    return line;
}

void JigsawMainWindow::UpdateInfoLine(int32_t x, int32_t y, bool imageSize)
{
    StaticText* line = m_controls.info.Get();
    if (line == nullptr)
        return;
    const String text = InfoLineText(x, y, imageSize);
    // The marker text and the point text are laid out differently, so the stops of the previous
    // text are dropped before the new ones are set.
    line->ClearTabStops();
    if (m_rulerMarkers.IsDragging()) {
        line->SetText(text.CStr(), 2, 1, 15);
    } else {
        line->AddTabStop(93);
        line->AddTabStop(180);
        line->SetText(text.CStr(), 5, 1, 15);
    }
    line->Redraw();
}

bool JigsawMainWindow::OnHoverControl(int32_t id)
{
    // The same control again needs no new hint. A negative id always goes on, so leaving the
    // controls replaces the last control's hint.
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
    if (!m_controls.status)
        return;
    char line[kProgressLineMax];
    int used = std::snprintf(line, sizeof line, "%s %d%%\n", text != nullptr ? text : "", int(percent));
    // snprintf returns the length the text would have had, which can exceed the buffer, or a
    // negative number on failure. The clamp keeps the index within 0 to 255 for the writes below.
    used = std::clamp(used, 0, kProgressLineMax - 1);
    if (percent > 0) {
        // Adds percent + 1 characters, bars and spaces by turns and a space at the end: 3 percent
        // gives "| | ". The second condition keeps one byte free for the terminator, so a long
        // text shortens the bar.
        for (int i = 0; i <= percent && used + 1 < kProgressLineMax; ++i)
            line[used++] = (i % 2 == 0 && i < percent) ? '|' : ' ';
        line[used] = '\0';
    }
    m_status.ShowPassing(line, false);
    // The text is set on each call, but the area is composed and invalidated only at 0, 10, 20 and
    // so on, to keep frequent progress calls cheap.
    if (percent % 10 == 0) {
        ControlRect rect;
        m_controls.status->GetRect(rect);
        ComposeRect(rect.left, rect.top, rect.right, rect.bottom);
        InvalidateArea(rect.left, rect.top, rect.right, rect.bottom);
    }
}

void JigsawMainWindow::ShowUnitsMenu(int32_t x, int32_t y)
{
    // The default place is used only when both coordinates are absent.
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
