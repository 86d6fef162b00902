// PresetsManagerWindow: the icon strip (small and large views, selection by
// clicks, scrolling) and the drawing of one shape into its icon.
#include <algorithm>
#include <cmath>

#include "framework/controls/Button.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/RadioButton.h"
#include "framework/controls/ScrollBar.h"
#include "framework/controls/StaticImage.h"
#include "framework/controls/StaticText.h"
#include "framework/imaging/MaskCanvas.h"
#include "framework/windows/InputCodes.h"
#include "framework/windows/SkinWindow.h"
#include "jigsaw-plugin/engine/CurveAnchor.h"
#include "jigsaw-plugin/ui/PresetsManagerWindow.h"

namespace {

// Lower limit for the largest |h| in IconKnifeLength. It prevents a division by zero for a shape
// without anchors and caps the length: an icon 100 wide gives at most 50 / 0.51, about 98 pixels.
constexpr double kMinHeight = 0.51;
// Compared with a squared distance, so it stands for about 0.014 pixels.
constexpr double kMinSpacing = 0.0002;
constexpr double kFlatness = 2.0;
constexpr int32_t kFrameWidth = 2;
constexpr uint8_t kOpaque = 255;

}  // namespace

bool PresetsManagerWindow::GetIconRect(uint32_t place, PixelRect& rect) const
{
    if (place >= Page())
        return false;
    rect = IconBox(place);
    return true;
}

// Keeps the first shown shape inside the library after it has shrunk. An empty library leaves
// m_first alone, since count - 1 would wrap around; the users of m_first compare each index with
// the count themselves.
void PresetsManagerWindow::ClampFirst()
{
    const uint32_t count = m_library.GetCount();
    if (count > 0)
        m_first = std::min(m_first, count - 1);
}

void PresetsManagerWindow::UpdateScrollRange()
{
    // The range is never shorter than a page: three shapes in the small view give a range of 8
    // with a page of 8.
    m_hBar->SetRange(std::max(Page(), m_library.GetCount()), Page());
}

// Scrolls only if the first selected shape is off the page, and then puts it in the first place.
// In the small view with m_first 0, shape 7 changes nothing, while shape 8 makes m_first 8.
void PresetsManagerWindow::EnsureVisible()
{
    const int32_t selected = m_list->GetFirstSelected();
    if (selected >= 0) {
        const uint32_t s = uint32_t(selected);
        if (s < m_first || s > m_first + Page() - 1)
            m_first = s;
    }
    ClampFirst();
    m_hBar->SetPosition(m_first);
    UpdateButtons();
}

// Returns one flag for each list row, which is also the library's index order, so the result can
// go straight to Delete or to a set file.
std::vector<uint8_t> PresetsManagerWindow::SelectedFlags() const
{
    std::vector<uint8_t> flags(size_t(m_list->GetCount()), 0);
    for (int32_t i = 0; i < m_list->GetCount(); ++i)
        // Indices inside the count: the flag stays 0 otherwise.
        (void)m_list->GetItem(i, nullptr, &flags[size_t(i)], nullptr);
    return flags;
}

uint32_t PresetsManagerWindow::SelectedCount() const
{
    const std::vector<uint8_t> flags = SelectedFlags();
    return uint32_t(std::count_if(flags.begin(), flags.end(), [](uint8_t f) { return f != 0; }));
}

void PresetsManagerWindow::UpdateButtons()
{
    const uint32_t n = SelectedCount();
    // Saving a set and deleting take any number of shapes, while renaming and sending need exactly
    // one. Enable is called only for a button whose state changes.
    const struct {
        Button* button;
        bool enabled;
    } states[] = {
        {m_saveSet.Get(), n >= 1}, {m_delete.Get(), n >= 1}, {m_rename.Get(), n == 1}, {m_toCutter.Get(), n == 1}};
    for (const auto& state : states)
        if (state.button->IsEnabled() != state.enabled)
            state.button->Enable(state.enabled);
}

// Redraws the whole page from the library and the list's selection. It has to follow any change to
// either of them, to m_first or to the view.
void PresetsManagerWindow::RefreshIcons()
{
    const bool small = m_smallIcons != 0;
    m_bigBackground->GetSprite().SetOpacity(small ? 0 : kOpaque);
    m_smallBackground->GetSprite().SetOpacity(small ? kOpaque : 0);
    m_bigBackground->Redraw();
    m_smallBackground->Redraw();
    // Clearing the alpha plane alone makes both layers fully transparent, whatever colours remain
    // in them.
    m_iconLayer.Fill(0, kAlphaPlaneBit);
    m_selectionLayer.Fill(0, kAlphaPlaneBit);
    ClampFirst();
    // The icon boxes are in window coordinates, but the layers start at the preview's corner, so
    // its origin is subtracted before drawing.
    const int32_t ox = m_preview.left;
    const int32_t oy = m_preview.top;
    for (uint32_t k = 0; k < Page(); ++k) {
        const uint32_t i = m_first + k;
        // Places after the last shape stay blank. Their large-view names are emptied too, or the
        // name of a deleted shape would remain.
        if (i >= m_library.GetCount()) {
            if (!small)
                m_bigNames[k]->UpdateText("");
            continue;
        }
        const PixelRect& icon = IconBox(k);
        const PixelRect local{icon.left - ox, icon.top - oy, icon.right - ox, icon.bottom - oy};
        ShapePreset preset;
        if (m_library.GetAt(i, preset))
            DrawShapeIcon(local, preset);
        uint8_t selected = 0;
        // Indices inside the count: the flag stays 0 otherwise.
        (void)m_list->GetItem(int32_t(i), nullptr, &selected, nullptr);
        if (selected) {
            const PixelRect& frame = SelectionBox(k);
            const int32_t l = frame.left - ox, t = frame.top - oy, r = frame.right - ox, b = frame.bottom - oy;
            // The frame is made by filling the whole box and then clearing the alpha inside it,
            // which leaves a ring two pixels wide. The icon's place is filled last, because the
            // clearing would otherwise remove it.
            m_selectionLayer.Fill(kSelectionColour, kAllPlanes, l, t, r, b);
            m_selectionLayer.Fill(0, kAlphaPlaneBit, l + kFrameWidth, t + kFrameWidth, r - kFrameWidth,
                                  b - kFrameWidth);
            m_selectionLayer.Fill(kIconPlaceColour, kAllPlanes, local.left, local.top, local.right, local.bottom);
        }
        if (!small)
            m_bigNames[k]->UpdateText(m_library.NameAt(i));
    }
    if (!small)
        for (ControlRef<StaticText>& name : m_bigNames)
            name->Redraw();
    ComposeRect(m_preview.left, m_preview.top, m_preview.right, m_preview.bottom);
    PaintRect(m_preview.left, m_preview.top, m_preview.right, m_preview.bottom);
}

// Chooses the length so that length times the largest |h| equals half the icon's width. For a
// width of 100 and a largest |h| of 1.0, the length is 50.
double PresetsManagerWindow::IconKnifeLength(int32_t iconWidth, const ShapePreset& preset)
{
    double most = kMinHeight;
    for (uint32_t a = 0; a < preset.count; ++a)
        most = std::max(most, std::fabs(double(preset.h[a])));
    return double(iconWidth / 2) / most;
}

void PresetsManagerWindow::DrawShapeIcon(const PixelRect& box, const ShapePreset& preset)
{
    const int32_t half = (box.right - box.left) / 2;
    const double cx = box.left + half;
    const int32_t height = box.bottom - box.top;
    const int32_t length = int32_t(IconKnifeLength(box.right - box.left, preset));
    // Centres the knife vertically on whole pixels. A box from 0 to 101 with length 50 gives 25
    // and 75, so rounding down does not change the length.
    const double y1 = box.top + std::floor(double(height - length) / 2.0);
    const double y2 = box.top + std::floor(double(height + length) / 2.0);

    // Room for all anchors plus the two ends; preset.count must not exceed kMaxAnchors.
    CurveAnchor points[ShapePreset::kMaxAnchors + 2];
    int32_t n = 0;
    points[n++] = CurveAnchor{cx, y1, 0.0f};
    for (uint32_t a = 0; a < preset.count; ++a) {
        CurveAnchor p;
        if (!Geometry2D::OffsetAlong(cx, y1, cx, y2, preset.h[a], preset.u[a], p.x, p.y))
            continue;
        // The distance is measured from the last point kept, not from the last anchor read, so a
        // run of nearly equal anchors collapses into one point.
        const double dx = p.x - points[n - 1].x, dy = p.y - points[n - 1].y;
        if (dx * dx + dy * dy <= kMinSpacing)
            continue;
        p.tension = preset.s[a];
        points[n++] = p;
    }
    points[n++] = CurveAnchor{cx, y2, 0.0f};

    const double* line = nullptr;
    int32_t count = 0;
    double straight[4] = {cx, y1, cx, y2};
    // With only the two ends left there is no curve to flatten, and the straight line is drawn
    // directly. Otherwise `line` points into m_curve, so that buffer must stay untouched until the
    // drawing is done.
    if (n > 2) {
        if (!m_geometry.FlattenCurve(points, n, kFlatness, m_curve, count, nullptr))
            return;
        line = reinterpret_cast<const double*>(m_curve.GetData());
    } else {
        line = straight;
        count = 2;
    }
    MaskCanvas canvas;
    if (!canvas.AttachImage(m_iconLayer))
        return;
    canvas.DrawPolyline(line, count, 1.0, 1, 1, 1, 1.0);
}

// Tests the icon boxes, not the larger selection frames, and treats a place without a shape as a
// miss.
int32_t PresetsManagerWindow::PlaceAt(int32_t x, int32_t y) const
{
    for (uint32_t k = 0; k < Page(); ++k)
        if (IconBox(k).Contains(x, y) && m_first + k < m_library.GetCount())
            return int32_t(k);
    return -1;
}

bool PresetsManagerWindow::OnLButtonUp(int16_t x, int16_t y, uint8_t flags)
{
    const int32_t place = PlaceAt(x, y);
    if (place < 0)
        return false;
    const int32_t i = int32_t(m_first) + place;
    const bool ctrl = (flags & kModCtrl) != 0;
    // A plain click passes true, false and selects this shape alone; a Ctrl click passes false,
    // true and toggles it while keeping the others.
    m_list->Select(i, i, !ctrl, ctrl, true, true, false);
    UpdateButtons();
    RefreshIcons();
    return true;
}

bool PresetsManagerWindow::OnDoubleClick(int16_t x, int16_t y, uint8_t /*flags*/)
{
    ControlRect list;
    m_list->GetRect(list);
    const bool inList = x >= list.left && x < list.right && y >= list.top && y < list.bottom;
    // The rename button is enabled only while exactly one shape is selected, so -1 resolves to
    // that shape. Its state therefore has to be current, which UpdateButtons sees to after each
    // click on an icon.
    if ((PlaceAt(x, y) >= 0 || inList) && m_rename->IsEnabled())
        RenameShape(-1);
    return true;
}

void PresetsManagerWindow::SwitchView()
{
    // The view flag is set first because Page and the icon boxes depend on it. The scroll range
    // follows, then EnsureVisible with the new page size: going from small to large with m_first 0
    // and shape 5 selected makes m_first 5.
    m_smallIcons = m_small.Get()->GetCheck() ? 1 : 0;
    UpdateScrollRange();
    for (ControlRef<StaticText>& name : m_bigNames)
        name->SetTextOpacity(m_smallIcons ? 0 : kOpaque);
    EnsureVisible();
    RefreshIcons();
}
