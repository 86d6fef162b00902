// JigsawMainWindow: the mouse and keys of Puzzle mode (piece clicks, range,
// rubber band and lasso), the show and hide keys, Escape, and the context
// menus of the preview and the rulers.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/controls/Ruler.h"
#include "framework/host/PluginApp.h"
#include "framework/windows/InputCodes.h"
#include "framework/windows/PopupMenu.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

namespace {

constexpr int32_t kDragThreshold = 5;

}  // namespace

bool JigsawMainWindow::InPreview(int32_t x, int32_t y) const
{
    return x >= m_previewRect.left && x < m_previewRect.right && y >= m_previewRect.top && y < m_previewRect.bottom;
}

void JigsawMainWindow::UpdateHoverPiece(int32_t x, int32_t y)
{
    const ImageViewPoint p = m_imageView.ViewToImage(x - m_previewRect.left, y - m_previewRect.top);
    if (p.x != m_hoverPieceX || p.y != m_hoverPieceY) {
        m_hoverPieceX = p.x;
        m_hoverPieceY = p.y;
        m_hoverPiece = PieceAtPoint(p.x, p.y);
    }
}

bool JigsawMainWindow::PuzzleButtonDown(int16_t x, int16_t y, uint8_t flags)
{
    const uint8_t keys = GetModifierKeys();
    if ((keys & kModSpace) || !InPreview(x, y) || m_effectWindowOpen)
        return false;
    m_pressX = x;
    m_pressY = y;
    m_buttonDownInPreview = 1;
    UpdateHoverPiece(x, y);
    if (m_imageView.IsPanning())
        return false;
    const bool shift = (flags & kModShift) != 0;
    const bool ctrl = (flags & kModCtrl) != 0;
    const bool alt = (keys & kModAlt) != 0;
    const int32_t p = m_hoverPiece;
    const bool splitter = m_layout.knifeThickness > 0;
    if (shift) {
        if (ctrl)
            return false;
        if (m_anchorPiece == -1 || (splitter && m_anchorPiece == 0)) {
            if (p != -1) {
                WithPieceUndo([&] { SelectPiece(uint32_t(p), true, false, true); });
                m_anchorPiece = p;
            }
        } else if (!((splitter && p == 0) || p == -1)) {
            const uint32_t anchor = uint32_t(m_anchorPiece);
            WithPieceUndo([&] { SelectPieceRange(!alt, alt, anchor, uint32_t(p), true); });
            m_anchorPiece = p;
        }
        return false;
    }
    if (alt)
        return false;
    if (ctrl) {
        if (p == -1)
            return false;
        const bool selected = Engine()->GetPiece(uint32_t(p))->selected != 0;
        WithPieceUndo([&] { SelectPiece(uint32_t(p), !selected, selected, true); });
        if (!selected)
            m_anchorPiece = p;
        return false;
    }
    if (p == -1) {
        WithPieceUndo([this] { DeselectAllPieces(true); });
    } else {
        WithPieceUndo([&] { SelectPiece(uint32_t(p), false, false, true); });
        m_anchorPiece = p;
    }
    return false;
}

bool JigsawMainWindow::PuzzleMouseMove(int16_t x, int16_t y, uint8_t flags)
{
    if (m_imageView.IsPanning())
        return false;
    if (m_dragSelecting) {
        DrawSelectionOutline(x, y);
        UpdateCursor(x, y);
        return false;
    }
    if (!m_buttonDownInPreview)
        return false;
    if (std::abs(x - m_pressX) <= kDragThreshold && std::abs(y - m_pressY) <= kDragThreshold)
        return false;
    const bool ctrl = (flags & kModCtrl) != 0;
    const bool lasso = ctrl && ((flags & kModShift) != 0 || (GetModifierKeys() & kModAlt) != 0);
    if (ctrl && !lasso)
        return false;
    PrepareSelectionOverlay();
    m_dragSelecting = 1;
    m_dragSelectRect = lasso ? 0 : 1;
    if (lasso) {
        m_lassoPoints.Clear();
        m_lassoPoints.Append(PackLassoPoint(m_pressX, m_pressY));
        m_lassoPoints.Append(PackLassoPoint(x, y));
    }
    m_selectedKnifeLayer.SetVisible(true);
    DrawSelectionOutline(x, y);
    return false;
}

void JigsawMainWindow::EndDragSelection()
{
    m_dragSelecting = 0;
    m_selectedKnifeLayer.SetVisible(false);
    ComposeAndPaintPreview();
}

bool JigsawMainWindow::OnLButtonUp(int16_t x, int16_t y, uint8_t /*flags*/)
{
    if (m_markerDrag) {
        m_markerDrag = 0;
        RedrawLayout();
        CommitLayoutUndo(kUndoLines, 0);
        return true;
    }
    if (m_knotDrag) {
        EndKnotDrag();
        CommitLayoutUndo(kUndoKnots, 0);
        return true;
    }
    m_buttonDownInPreview = 0;
    if (!m_dragSelecting)
        return false;
    const bool alt = (GetModifierKeys() & kModAlt) != 0;
    if (m_dragSelectRect) {
        ControlRect band;
        band.left = std::max(std::min<int32_t>(m_pressX, x), m_previewRect.left);
        band.top = std::max(std::min<int32_t>(m_pressY, y), m_previewRect.top);
        band.right = std::min(std::max<int32_t>(m_pressX, x) + 1, m_previewRect.right);
        band.bottom = std::min(std::max<int32_t>(m_pressY, y) + 1, m_previewRect.bottom);
        if (band.left < band.right && band.top < band.bottom)
            WithPieceUndo([&] {
                SelectPiecesInViewRect(band.left - m_previewRect.left, band.top - m_previewRect.top,
                                       band.right - m_previewRect.left, band.bottom - m_previewRect.top, !alt, alt,
                                       true);
            });
    } else {
        WithPieceUndo([&] { SelectPiecesInViewLasso(m_lassoPoints, !alt, alt, true); });
    }
    EndDragSelection();
    return false;
}

bool JigsawMainWindow::OnKeyDown(uint8_t key, uint8_t /*flags*/)
{
    if (m_effectWindowOpen)
        return false;
    switch (key) {
    case kKeyBackspace:
    case kKeyInsert:
    case kKeyDelete: {
        const bool show = key != kKeyDelete;
        if (m_layoutMode)
            WithLayoutUndo(kUndoFlags, [&] { SetKnivesShown(show, true); });
        else
            WithPieceUndo([&] { SetPiecesShown(show, true); });
        return true;
    }
    case kKeyEscape:
        if (m_dragSelecting) {
            m_buttonDownInPreview = 0;
            EndDragSelection();
        }
        return true;
    default: return false;
    }
}

bool JigsawMainWindow::OnContextMenu(int16_t x, int16_t y, uint8_t /*flags*/)
{
    if ((m_topRuler != nullptr && m_topRuler->HitTest(x, y)) ||
        (m_leftRuler != nullptr && m_leftRuler->HitTest(x, y))) {
        ShowUnitsMenu(x, y);
        return true;
    }
    if (InPreview(x, y)) {
        ShowPreviewMenu(x, y);
        return true;
    }
    for (bool left : {false, true}) {
        const ControlRect& strip = left ? m_leftStripRect : m_topStripRect;
        if (!PointInRect(x, y, strip))
            continue;
        if (!m_layoutMode)
            return false;
        ShowRulerMenu(left, x, y);
        return true;
    }
    return false;
}

namespace {

enum HintZone : uint8_t {
    kZonePreview = 0,
    kZoneRulers = 1,
    kZoneElsewhere = 255
};

// What the status line last announced, kept while the plug-in is loaded.
uint8_t s_hintZone = kZoneElsewhere;
uint8_t s_hintMode = 0;
constexpr uint8_t kZoneControlType = 255;

constexpr uint16_t kMenuArrange = 64;
constexpr uint16_t kMenuCenter = 65;
constexpr uint16_t kMenuInsert = 66;
constexpr uint16_t kMenuDelete = 67;
constexpr uint16_t kMenuSelectLine = 68;
constexpr uint16_t kMenuDeselectLine = 69;

}  // namespace

void JigsawMainWindow::UpdateZoneHint(int32_t x, int32_t y)
{
    const uint8_t mode = CurrentHintMode();
    if (GetHoveredControl() >= 0) {
        s_hintZone = kZoneElsewhere;
    } else if (InPreview(x, y)) {
        if (s_hintZone != kZonePreview || mode != s_hintMode) {
            s_hintZone = kZonePreview;
            SetStatusText(PluginApp::FindHint(kSkinName, "Zone_Preview", mode, kZoneControlType));
        }
    } else if (PointInRect(x, y, m_topStripRect) || PointInRect(x, y, m_leftStripRect)) {
        if (s_hintZone != kZoneRulers) {
            s_hintZone = kZoneRulers;
            SetStatusText(PluginApp::FindHint(kSkinName, "Zone_HVRulers", mode, kZoneControlType));
        }
    } else if (s_hintZone != kZoneElsewhere) {
        s_hintZone = kZoneElsewhere;
        SetStatusText(PluginApp::FindHint(kSkinName, "", mode, kZoneControlType));
    }
    s_hintMode = mode;
}

// A line follows its marker, at least 3 image pixels from its neighbours
// and inside the image.
void JigsawMainWindow::DragMarker(int32_t x, int32_t y)
{
    const bool left = m_markerDragLeft != 0;
    const ControlRect& strip = left ? m_leftStripRect : m_topStripRect;
    const int32_t size = left ? m_workingImage.GetHeight() : m_workingImage.GetWidth();
    const double gap = size > 0 ? 3.0 / size : 0.0;
    int32_t along = (left ? y : x) - m_markerGrabOffset;
    const int32_t lo = left ? m_previewRect.top - strip.top : m_previewRect.left - strip.left;
    const int32_t hi = left ? m_previewRect.bottom - (strip.top + 1) : m_previewRect.right - (strip.left + 1);
    along = std::min(along, hi) < lo ? lo : std::min(along, hi);
    const uint16_t line = left ? m_leftMarkerLines[m_markerDragIndex] : m_topMarkerLines[m_markerDragIndex];
    float* positions = left ? m_layout.hLinePos : m_layout.vLinePos;
    const uint16_t count = left ? m_layout.hLineCount : m_layout.vLineCount;
    if (line >= count)
        return;
    const double lower = line > 0 ? positions[line - 1] + gap : 0.0;
    const double upper = line + 1 < count ? positions[line + 1] - gap : 1.0;
    const double offset = left ? m_markerOffsetY : m_markerOffsetX;
    const double scale = left ? m_markerScaleY : m_markerScaleX;
    const double v = scale != 0.0 ? (along + offset) / scale : 0.0;
    positions[line] = float(lower > std::min(v, upper) ? lower : std::min(v, upper));
    DrawStraightLines(m_layout.vLineCount, m_layout.hLineCount, m_layout.vLinePos, m_layout.hLinePos, m_knivesViewRect,
                      m_knivesImageRect);
    DrawRulerMarkers();
    ComposeAndPaintPreview();
    UpdateInfoLine(kNoPoint, kNoPoint, true);
}

// One axis of a knot drag: the cursor's distance from the knot's line as a
// fraction of the gap to the neighbouring line on that side, -1..1.
double JigsawMainWindow::KnotDragAxis(int32_t cursor, uint32_t index, uint32_t count, bool vertical, double& view)
{
    const float* positions = vertical ? m_layout.vLinePos : m_layout.hLinePos;
    const double scale = vertical ? m_markerScaleX : m_markerScaleY;
    const double offset = vertical ? m_markerOffsetX : m_markerOffsetY;
    const int32_t stripStart = vertical ? m_topStripRect.left : m_leftStripRect.top;
    const int32_t previewStart = vertical ? m_previewRect.left : m_previewRect.top;
    const double p = positions[index - 1];
    const double at = p * scale - offset;
    const double d = double(cursor - stripStart) - std::trunc(float(at));
    double span = 0.0;
    double fraction = 0.0;
    if (d < 0) {
        const double q = index >= 2 ? positions[index - 2] : 0.0;
        span = scale * (p - q);
        fraction = span < 0.0001 ? 0.0 : std::max(d / span, -1.0);
    } else {
        const double r = index >= count - 2 ? 1.0 : positions[index];
        span = scale * (r - p);
        fraction = span < 0.0001 ? 0.0 : std::min(d / span, 1.0);
    }
    view = (stripStart - previewStart) + span * fraction + at;
    return fraction;
}

void JigsawMainWindow::DragKnot(int32_t x, int32_t y)
{
    const uint32_t columns = m_layout.KnotColumns();
    const uint32_t rows = m_layout.KnotRows();
    if (columns == 0 || m_knotDragIndex >= m_layout.knots.size())
        return;
    const uint32_t t = m_knotDragIndex / columns;
    const uint32_t c = m_knotDragIndex % columns;
    GridNode& knot = m_layout.knots[m_knotDragIndex];
    ViewPoint at = m_dragPoints[1];
    if (c > 0 && c + 1 < columns)
        knot.dx = float(KnotDragAxis(x, c, columns, true, at.x));
    if (t > 0 && t + 1 < rows)
        knot.dy = float(KnotDragAxis(y, t, rows, false, at.y));
    MoveDraggedKnot(at.x, at.y, true);
}

bool JigsawMainWindow::OnMouseMove(int16_t x, int16_t y, uint8_t flags)
{
    UpdateZoneHint(x, y);
    if (m_markerDrag) {
        DragMarker(x, y);
        return true;
    }
    if (!m_imageView.HitTest(x, y))
        UpdateInfoLine(kNoPoint, kNoPoint, true);
    if (m_knotDrag) {
        DragKnot(x, y);
        return false;
    }
    if (m_layoutMode)
        return false;
    return PuzzleMouseMove(x, y, flags);
}

bool JigsawMainWindow::StripButtonDown(bool left, int16_t x, int16_t y, uint8_t flags)
{
    const ControlRect& strip = left ? m_leftStripRect : m_topStripRect;
    const bool shift = (flags & kModShift) != 0;
    const bool ctrl = (flags & kModCtrl) != 0;
    const bool alt = (GetModifierKeys() & kModAlt) != 0;
    const int32_t marker = MarkerAt(left, x, y);
    if (marker >= 0) {
        const uint16_t line = left ? m_leftMarkerLines[marker] : m_topMarkerLines[marker];
        if (!shift && !ctrl && !alt) {
            if (!SnapshotLayout(kUndoLines))
                return true;
            m_markerDrag = 1;
            m_markerDragLeft = left ? 1 : 0;
            m_markerDragIndex = uint16_t(marker);
            const RulerMarker& m = left ? m_leftMarkers[marker] : m_topMarkers[marker];
            m_markerGrabOffset = int16_t(left ? y - m.y : x - m.x);
            UpdateInfoLine(kNoPoint, kNoPoint, true);
        } else if (alt && !shift && !ctrl) {
            WithLayoutUndo(kUndoFlags, [&] { SelectLine(line, left, false, true); });
        } else if (ctrl && alt) {
            DeleteLineWithUndo(!left, line);
        } else {
            WithLayoutUndo(kUndoFlags, [&] { SelectLine(line, left, true, true); });
        }
        return true;
    }
    if (PointInRect(x, y, strip) && ctrl && shift) {
        InsertLineWithUndo(!left, x, y);
        return true;
    }
    return false;
}

bool JigsawMainWindow::LayoutButtonDown(int16_t x, int16_t y, uint8_t flags)
{
    for (bool left : {false, true})
        if (StripButtonDown(left, x, y, flags))
            return true;
    const uint8_t keys = GetModifierKeys();
    const bool shift = (flags & kModShift) != 0;
    const bool ctrl = (flags & kModCtrl) != 0;
    const bool alt = (keys & kModAlt) != 0;
    const bool free = InPreview(x, y) && !(keys & kModSpace) && !m_imageView.IsPanning();
    const int32_t px = x - m_previewRect.left;
    const int32_t py = y - m_previewRect.top;
    if (!m_adjustMode) {
        if (!free)
            return false;
        UInt32Array knives;
        if (KnivesAtPoint(px, py, knives)) {
            WithLayoutUndo(kUndoFlags, [&] { SelectKnivesById(ctrl, shift, alt, knives, false, false, true); });
        } else if (!shift && !ctrl && !alt) {
            WithLayoutUndo(kUndoFlags, [&] {
                SelectKnives(false, true, true, true);
                m_anchorKnife = -1;
            });
        }
        return true;
    }
    for (uint32_t i = 0; i < m_knotHandleCount; ++i) {
        const KnotHandle& h = m_knotHandles[i];
        if (!(px >= h.left && px < h.right && py >= h.top && py < h.bottom))
            continue;
        const uint32_t knot = uint32_t(h.knot);
        if (ctrl) {
            WithLayoutUndo(kUndoKnots, [&] {
                m_layout.knots[knot].dx = 0.0f;
                m_layout.knots[knot].dy = 0.0f;
                RedrawLayout();
            });
        } else if (SnapshotLayout(kUndoKnots)) {
            m_knotGrabX = h.left - px;
            m_knotGrabY = h.top - py;
            StartKnotDrag(knot);
        }
        return true;
    }
    if (ctrl && shift && free) {
        UInt32Array knives;
        if (KnivesAtPoint(px, py, knives))
            WithLayoutUndo(kUndoFlags, [&] { SelectKnivesById(ctrl, shift, alt, knives, false, false, true); });
        return true;
    }
    return false;
}

bool JigsawMainWindow::OnLButtonDown(int16_t x, int16_t y, uint8_t flags)
{
    return m_layoutMode ? LayoutButtonDown(x, y, flags) : PuzzleButtonDown(x, y, flags);
}

// Menus are built best-effort: an item that cannot be added (out of memory)
// is left out, and the chosen command arrives as a command message, so
// Track's own result is not needed.
void JigsawMainWindow::ShowRulerMenu(bool left, int32_t x, int32_t y)
{
    const ControlRect& strip = left ? m_leftStripRect : m_topStripRect;
    const uint16_t count = left ? m_leftMarkerCount : m_topMarkerCount;
    const RulerMarker* markers = left ? m_leftMarkers : m_topMarkers;
    int32_t marker = -1;
    for (uint16_t i = 0; i < count && marker < 0; ++i) {
        const int32_t mx = strip.left + markers[i].x;
        const int32_t my = strip.top + markers[i].y;
        if (x >= mx - 3 && x < mx + 3 && y >= my - 3 && y < my + 3)
            marker = i;
    }
    PopupMenu menu;
    if (!menu.Create())
        return;
    m_rulerMenuLeft = left ? 1 : 0;
    if (marker >= 0) {
        m_rulerMenuLine = left ? m_leftMarkerLines[marker] : m_topMarkerLines[marker];
        (void)menu.AddItem("Center", kMenuCenter, false, false, nullptr);
        (void)menu.AddSeparator();
        (void)menu.AddItem("Select", kMenuSelectLine, false, false, nullptr);
        (void)menu.AddItem("Deselect", kMenuDeselectLine, false, false, nullptr);
        (void)menu.AddSeparator();
        (void)menu.AddItem("Delete", kMenuDelete, false, false, nullptr);
    } else {
        m_rulerMenuX = x;
        m_rulerMenuY = y;
        const bool noLines = (left ? m_layout.hLineCount : m_layout.vLineCount) == 0;
        (void)menu.AddItem("Arrange", kMenuArrange, false, noLines, nullptr);
        (void)menu.AddSeparator();
        (void)menu.AddItem("Insert", kMenuInsert, false, !CanInsertLine(!left, int16_t(x), int16_t(y)), nullptr);
    }
    (void)menu.Track(this, x, y, false);
}
