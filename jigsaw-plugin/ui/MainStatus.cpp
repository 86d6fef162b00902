/*
 * Keeps the cursor shape, the info line and the fading hint in step with the pointer, the edit
 * mode and running drags. Mouse handlers call in directly, and a timer polls the pointer as well,
 * so changes that come without a mouse message are picked up. The cursor, clicks and the info line
 * look up pieces through one shared hover object, and the info line remembers its last pixel for
 * times when the pointer is off the preview. Hint zones are remembered in file-level variables so
 * that a hint is set on a change and not on every move.
 */
#include "jigsaw-plugin/ui/MainStatus.h"

#include "framework/controls/ScrollBar.h"
#include "framework/controls/StaticText.h"
#include "framework/host/PluginApp.h"
#include "framework/windows/SkinWindow.h"
#include "jigsaw-plugin/engine/KnifeLayout.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/EditMode.h"
#include "jigsaw-plugin/ui/InfoText.h"
#include "jigsaw-plugin/ui/KnifeGrid.h"
#include "jigsaw-plugin/ui/LineCommands.h"
#include "jigsaw-plugin/ui/MainControls.h"
#include "jigsaw-plugin/ui/MainFrame.h"
#include "jigsaw-plugin/ui/MainStatusLine.h"
#include "jigsaw-plugin/ui/MainView.h"
#include "jigsaw-plugin/ui/PieceDisplay.h"
#include "jigsaw-plugin/ui/PiecePicker.h"

namespace {

// The pointer is polled on one timer call in five, while the fade advances on each of them.
constexpr uint8_t kPollEvery = 5;

enum HintZone : uint8_t {
    kZonePreview = 0,
    kZoneRulers = 1,
    kZoneElsewhere = 255
};

// What the status line last announced, kept while the plug-in is loaded.
uint8_t s_hintZone = kZoneElsewhere;
// Compared with the current mode so that a mode change is announced again while the pointer stays
// over the preview.
uint8_t s_hintMode = 0;
constexpr uint8_t kZoneControlType = 255;

}  // namespace

MainStatus::MainStatus(SkinWindow& window, MainFrame& frame, const MainControls& controls, MainView& view,
                       const EditMode& mode, const KnifeLayout& layout, const KnifeGrid& grid,
                       const LineCommands& lines, const PiecePicker& picker, const PieceDisplay& pieces,
                       MainStatusLine& status)
    : m_window(window), m_frame(frame), m_controls(controls), m_view(view), m_mode(mode), m_layout(layout),
      m_grid(grid), m_lines(lines), m_picker(picker), m_pieces(pieces), m_status(status)
{}

int32_t MainStatus::HoverAt(int32_t x, int32_t y)
{
    const ImageViewPoint p = m_view.PixelAt(x, y);
    // The piece lookup goes in as a callback, which lets the hover object decide whether it has to
    // run.
    return m_hover.At(p.x, p.y, [&] { return m_pieces.PieceAt(p.x, p.y); });
}

// Returns 0 where the main window has no cursor of its own to show. The tests run by priority:
// marker drags, marker strips, the navigator, panning and zooming, then the piece under the
// pointer.
uint16_t MainStatus::CursorFor(int16_t x, int16_t y)
{
    const uint8_t keys = SkinWindow::GetModifierKeys();
    const bool alt = keys & kModAlt;
    const bool shift = keys & kModShift;
    const bool ctrl = keys & kModCtrl;
    const RulerMarkers& markers = m_grid.Markers();
    if (m_mode.layout) {
        // A running drag keeps its cursor even when the pointer has left the strip.
        if (markers.IsDragging())
            return markers.IsDraggingLeft() ? kCursorMoveHorizontal : kCursorMoveVertical;
        for (bool left : {false, true}) {
            const PixelRect& strip = markers.Of(left).rect;
            if (!(x >= strip.left && x < strip.right && y >= strip.top && y <= strip.bottom))
                continue;
            if (markers.MarkerAt(left, x, y) >= 0) {
                // Follows the key choices of StripButtonDown: Ctrl with Alt deletes, other
                // modifiers change the selection, and no modifier moves the line.
                if (ctrl && alt)
                    return kCursorDeleteLine;
                if (shift || ctrl || alt)
                    return kCursorArrow;
                return left ? kCursorMoveHorizontal : kCursorMoveVertical;
            }
            if (ctrl && shift && m_lines.CanInsertLine(!left, x, y))
                return kCursorInsertLine;
            return kCursorArrow;
        }
    }
    const bool panning = m_view.imageView.IsPanning();
    // A pan keeps its cursor outside the preview too, so this exit is skipped while one is under
    // way.
    if (!m_view.preview.Contains(x, y) && !panning) {
        if (m_controls.navigator && m_controls.NavigatorRect().Contains(x, y))
            return kCursorNavigator;
        return 0;
    }
    if (((keys & kModSpace) || panning) && !m_picker.Drag().IsActive()) {
        // Alt is tested first, so holding both Alt and Ctrl shows zooming out.
        if (alt)
            return kCursorZoomOut;
        if (ctrl)
            return kCursorZoomIn;
        // An enabled scroll bar means the view can move along that axis, so the cursor shows only
        // the directions open to it.
        const bool horizontal = m_controls.hScroll && m_controls.hScroll->IsEnabled();
        const bool vertical = m_controls.vScroll && m_controls.vScroll->IsEnabled();
        if (horizontal && vertical)
            return kCursorPanAll;
        if (horizontal)
            return kCursorPanHorizontal;
        return vertical ? kCursorPanVertical : kCursorNoPan;
    }
    if (m_mode.layout)
        return kCursorArrow;
    const int32_t hover = HoverAt(x, y);
    JigsawEngine* engine = m_frame.Engine();
    if (hover < 0 || engine == nullptr)
        return kCursorNoPiece;
    const PieceRecord* piece = engine->GetPiece(uint32_t(hover));
    if (piece == nullptr)
        return kCursorNoPiece;
    if (!piece->shown)
        return kCursorHiddenPiece;
    // Opacity switched on but left at 255 still counts as opaque, while 254 already gives the
    // translucent cursor.
    if (piece->rendered.opacity.enabled && piece->rendered.opacity.opacity < 255)
        return kCursorTranslucentPiece;
    return kCursorArrow;
}

bool MainStatus::UpdateCursor(int16_t x, int16_t y)
{
    const uint16_t cursor = CursorFor(x, y);
    // The qualified call runs the SkinWindow version itself. A virtual call could reach an
    // override that leads back here without end.
    if (cursor == 0)
        return m_window.SkinWindow::UpdateCursor(x, y);
    SkinWindow::SetResourceCursor(cursor);
    return true;
}

String MainStatus::InfoLineText(Info info, ImageViewPoint pixel)
{
    const HostImageInfo* image = m_frame.ImageInfo();
    const InfoText text(m_view.rulerUnit, image != nullptr ? image->horizontalResolution : 0.0,
                        image != nullptr ? image->verticalResolution : 0.0, m_view.working.GetWidth(),
                        m_view.working.GetHeight());
    const RulerMarkers& markers = m_grid.Markers();
    // A marker drag outranks the requested kind, so callers need not know about it.
    if (markers.IsDragging()) {
        const bool left = markers.IsDraggingLeft();
        return text.Marker(left, left ? m_layout.hLinePos : m_layout.vLinePos,
                           left ? m_layout.hLineCount : m_layout.vLineCount, markers.DraggedLine());
    }
    if (info == Info::kImageSize)
        return text.ImageSize();
    // The cursor's pixel, or the last one shown while it is off the preview.
    if (info == Info::kPixel) {
        // The pixel is stored so that later calls can show it again once the pointer is off the
        // preview.
        m_infoPoint[0] = pixel.x;
        m_infoPoint[1] = pixel.y;
    } else {
        int32_t cx = 0;
        int32_t cy = 0;
        if (m_window.GetCursorPosition(cx, cy) && m_view.preview.Contains(cx, cy)) {
            const ImageViewPoint under = m_view.PixelAt(cx, cy);
            m_infoPoint[0] = under.x;
            m_infoPoint[1] = under.y;
        }
    }
    const int32_t px = m_infoPoint[0];
    const int32_t py = m_infoPoint[1];
    String line = text.Point(px, py);
    // The piece part is added only in Puzzle mode, as the pieces are not on view during layout.
    if (!m_mode.layout && m_frame.Filter() != nullptr)
        line += InfoText::Piece(m_hover.At(px, py, [&] { return m_pieces.PieceAt(px, py); }), m_frame.PieceCount());
    return line;
}

void MainStatus::UpdateInfoLine(Info info, ImageViewPoint pixel)
{
    StaticText* line = m_controls.info.Get();
    if (line == nullptr)
        return;
    const String text = InfoLineText(info, pixel);
    // Tab stops add up on the control, so those of the previous text must go first. The marker
    // text then uses none.
    line->ClearTabStops();
    if (m_grid.Markers().IsDragging()) {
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
    // Hovering on over the same control changes nothing. A negative id, meaning no control, passes
    // through so that the old control's hint is replaced.
    if (id == m_window.GetHoveredControl() && id >= 0)
        return false;
    m_status.Fade().SetText(PluginApp::FindControlHint(
        MainFrame::kSkinName, id >= 0 ? m_window.GetControl(id) : nullptr, uint8_t(m_mode.Hint())));
    return true;
}

void MainStatus::UpdateZoneHint(int32_t x, int32_t y)
{
    const uint8_t mode = uint8_t(m_mode.Hint());
    const char* zone = nullptr;
    // OnHoverControl supplies the hint for a control. Only the zone is reset here, so that moving
    // from the control to the preview announces the preview again.
    if (m_window.GetHoveredControl() >= 0) {
        s_hintZone = kZoneElsewhere;
    } else if (m_view.preview.Contains(x, y)) {
        if (s_hintZone != kZonePreview || mode != s_hintMode) {
            s_hintZone = kZonePreview;
            zone = "Zone_Preview";
        }
    } else if (m_grid.Markers().Top().rect.Contains(x, y) || m_grid.Markers().Left().rect.Contains(x, y)) {
        // Unlike the preview, the rulers are not announced again when only the mode changes.
        if (s_hintZone != kZoneRulers) {
            s_hintZone = kZoneRulers;
            zone = "Zone_HVRulers";
        }
    } else if (s_hintZone != kZoneElsewhere) {
        s_hintZone = kZoneElsewhere;
        zone = "";
    }
    if (zone != nullptr)
        m_status.Fade().SetText(PluginApp::FindHint(MainFrame::kSkinName, zone, mode, kZoneControlType));
    s_hintMode = mode;
}

void MainStatus::PollCursor()
{
    int32_t x = 0;
    int32_t y = 0;
    if (!m_window.GetCursorPosition(x, y))
        return;
    RECT screen{};
    m_window.GetScreenRect(screen);
    // The pointer counts as over the window only if this window is the one at that screen point,
    // so nothing is done for a pointer above another window covering it. With the window at 200,
    // 100, a position of 30, 40 is looked up at 230, 140.
    const bool over =
        SkinWindow::GetWindowAtPoint(int32_t(screen.left) + x, int32_t(screen.top) + y) == m_window.GetHwnd();
    // The text is rebuilt only after a move, which saves redrawing the line on each poll.
    if (x != m_lastPollX || y != m_lastPollY) {
        m_lastPollX = x;
        m_lastPollY = y;
        const bool inView = over && m_view.imageView.HitTest(int16_t(x), int16_t(y));
        UpdateInfoLine(inView ? Info::kCursorPixel : Info::kImageSize);
    }
    // Done even when the pointer rests, because pressing or releasing a modifier key changes the
    // cursor without any mouse move.
    if (over)
        m_window.UpdateCursor(int16_t(x), int16_t(y));
}

bool MainStatus::OnTimer(uint16_t id)
{
    if (id != kTimer)
        return false;
    if (m_timerTick == 0)
        PollCursor();
    // Counts 0, 1, 2, 3, 4 and back to 0, where the next poll takes place.
    m_timerTick = uint8_t((m_timerTick + 1) % kPollEvery);
    (void)m_status.Fade().Step();  // a changed look repaints itself
    return false;
}
