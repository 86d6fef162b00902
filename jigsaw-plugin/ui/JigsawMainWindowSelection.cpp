// JigsawMainWindow: piece selection in Puzzle mode (all, none, one, inverse,
// by visibility, random, range, rectangle, lasso, splitter, channel), the
// selection mask the preview stripes, and the rubber band and lasso outline.
#include <algorithm>
#include <cstring>

#include "framework/base/CrtRandom.h"
#include "jigsaw-plugin/engine/Geometry2D.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"
#include "jigsaw-plugin/ui/StatusProgress.h"

namespace {

constexpr const char* kSelectingLabel = "Selecting is in progress:";
constexpr int32_t kNoBounds = -32000;
constexpr int32_t kEmptyBounds = 1000000;
constexpr uint8_t kChannelThreshold = 128;

bool Intersect(ControlRect& a, const ControlRect& b)
{
    a.left = std::max(a.left, b.left);
    a.top = std::max(a.top, b.top);
    a.right = std::min(a.right, b.right);
    a.bottom = std::min(a.bottom, b.bottom);
    return a.left < a.right && a.top < a.bottom;
}

ControlRect BoxOf(const PieceRecord& piece)
{
    ControlRect box;
    box.left = piece.left;
    box.top = piece.top;
    box.right = piece.right;
    box.bottom = piece.bottom;
    return box;
}

// The first non-zero mask byte of the piece inside the rectangle.
bool AnyMaskIn(const PieceRecord& piece, const ControlRect& rect)
{
    ControlRect box = BoxOf(piece);
    if (!Intersect(box, rect) || piece.mask.GetData() == nullptr)
        return false;
    const int32_t w = piece.Width();
    for (int32_t y = box.top; y < box.bottom; ++y) {
        const uint8_t* row = piece.mask.GetData() + size_t(y - piece.top) * w;
        for (int32_t x = box.left; x < box.right; ++x)
            if (row[x - piece.left] != 0)
                return true;
    }
    return false;
}

}  // namespace

// With neither add nor remove the selection is emptied first and the
// pieces found are added to it, one by one: each must not empty it again.
bool JigsawMainWindow::WholeTargetState(bool& add, bool& remove)
{
    if (!add && !remove) {
        DeselectAllPieces(false);
        add = true;
    }
    return !remove;
}

void JigsawMainWindow::RedrawSelection()
{
    SetExtras(true, false);
    m_imageView.RefreshView(true, true);
}

void JigsawMainWindow::SelectAllPieces(bool redraw)
{
    JigsawEngine* engine = Engine();
    if (m_selectionMask == nullptr || engine == nullptr)
        return;
    m_anchorPiece = -1;
    const size_t size = size_t(m_puzzleImage.GetWidth()) * m_puzzleImage.GetHeight();
    const uint8_t* coverage = Filter()->GetCoverage();
    for (size_t i = 0; i < size; ++i)
        m_selectionMask[i] = coverage != nullptr && coverage[i] != 0 ? 255 : 0;
    for (uint32_t i = 0; i < engine->GetPieceCount(); ++i)
        engine->GetPiece(i)->selected = 1;
    if (redraw)
        RedrawSelection();
}

void JigsawMainWindow::DeselectAllPieces(bool redraw)
{
    JigsawEngine* engine = Engine();
    if (m_selectionMask == nullptr || engine == nullptr)
        return;
    m_anchorPiece = -1;
    std::memset(m_selectionMask, 0, size_t(m_puzzleImage.GetWidth()) * m_puzzleImage.GetHeight());
    for (uint32_t i = 0; i < engine->GetPieceCount(); ++i)
        engine->GetPiece(i)->selected = 0;
    if (redraw)
        RedrawSelection();
}

void JigsawMainWindow::SelectPiece(uint32_t index, bool add, bool remove, bool redraw)
{
    JigsawEngine* engine = Engine();
    PieceRecord* piece = engine != nullptr ? engine->GetPiece(index) : nullptr;
    if (m_selectionMask == nullptr || piece == nullptr)
        return;
    if (!add && !remove)
        DeselectAllPieces(false);
    piece->selected = remove ? 0 : 1;
    const uint8_t value = remove ? 0 : 255;
    const int32_t w = m_puzzleImage.GetWidth();
    const int32_t h = m_puzzleImage.GetHeight();
    const int32_t pw = piece->Width();
    const uint8_t* mask = piece->mask.GetData();
    if (mask != nullptr) {
        const int32_t x0 = std::max(piece->left, 0);
        const int32_t x1 = std::min(piece->right, w);
        for (int32_t y = std::max(piece->top, 0); y < std::min(piece->bottom, h); ++y) {
            const uint8_t* row = mask + size_t(y - piece->top) * pw;
            uint8_t* out = m_selectionMask + size_t(y) * w;
            for (int32_t x = x0; x < x1; ++x)
                if (row[x - piece->left] != 0)
                    out[x] = value;
        }
    }
    if (redraw)
        RedrawSelection();
}

void JigsawMainWindow::InversePieceSelection(bool redraw)
{
    JigsawEngine* engine = Engine();
    if (m_selectionMask == nullptr || engine == nullptr)
        return;
    m_anchorPiece = -1;
    std::memset(m_selectionMask, 0, size_t(m_puzzleImage.GetWidth()) * m_puzzleImage.GetHeight());
    const uint32_t count = engine->GetPieceCount();
    uint32_t selected = 0;
    for (uint32_t i = 0; i < count; ++i) {
        PieceRecord* piece = engine->GetPiece(i);
        piece->selected = piece->selected ? 0 : 1;
        selected += piece->selected;
    }
    if (count > 0 && selected == count) {
        SelectAllPieces(redraw);
        return;
    }
    if (selected > 0) {
        for (uint32_t i = 0; i < count; ++i)
            if (engine->GetPiece(i)->selected)
                SelectPiece(i, true, false, false);
        if (redraw)
            RedrawSelection();
    } else if (redraw) {
        m_imageView.RefreshView(true, false);
    }
}

void JigsawMainWindow::SelectPiecesByVisibility(bool hidden, bool redraw)
{
    JigsawEngine* engine = Engine();
    if (m_selectionMask == nullptr || engine == nullptr)
        return;
    m_anchorPiece = -1;
    DeselectAllPieces(false);
    for (uint32_t i = 0; i < engine->GetPieceCount(); ++i)
        if ((engine->GetPiece(i)->shown == 0) == hidden)
            SelectPiece(i, true, false, false);
    if (redraw)
        RedrawSelection();
}

void JigsawMainWindow::RandomPieceSelection(bool add, bool redraw)
{
    JigsawEngine* engine = Engine();
    if (m_selectionMask == nullptr || engine == nullptr)
        return;
    StatusLine* line = this;
    StatusProgress progress(kSelectingLabel);
    progress.SetLine(line);
    progress.OnProgress(0, line);
    m_anchorPiece = -1;
    const uint32_t count = engine->GetPieceCount();
    std::vector<uint32_t> candidates;
    for (uint32_t i = 0; i < count; ++i)
        if ((engine->GetPiece(i)->selected != 0) != add)
            candidates.push_back(i);
    progress.OnProgress(5, line);
    const uint32_t n = uint32_t(candidates.size());
    if (n > 0) {
        const uint32_t k = std::min(std::max<uint32_t>(count / 20, 1), n);
        std::vector<uint8_t> used(n, 0);
        double value = 5.0;
        for (uint32_t step = 0; step < k; ++step) {
            value += 80.0 / k;
            progress.OnProgress(uint8_t(value), line);
            const uint32_t r1 = uint32_t(CrtRandom::Next());
            const uint32_t r2 = uint32_t(CrtRandom::Next());
            const uint32_t t = (r1 * r2) % n;
            uint32_t p = t;
            while (used[p]) {
                p = (p + 1) % n;
                if (p == t)
                    break;
            }
            if (used[p])
                break;
            used[p] = 1;
            SelectPiece(candidates[p], add, !add, false);
        }
        progress.OnProgress(85, line);
        if (redraw)
            RedrawSelection();
    }
    progress.OnProgress(100, line);
    m_status.FadeBack();
}

ControlRect JigsawMainWindow::PieceBounds(uint32_t index) const
{
    ControlRect box;
    JigsawEngine* engine = Engine();
    const PieceRecord* piece = engine != nullptr ? engine->GetPiece(index) : nullptr;
    if (piece == nullptr) {
        box.left = box.top = box.right = box.bottom = kNoBounds;
        return box;
    }
    box.left = box.top = kEmptyBounds;
    box.right = box.bottom = -kEmptyBounds;
    const uint8_t* mask = piece->mask.GetData();
    const int32_t w = piece->Width();
    for (int32_t y = 0; mask != nullptr && y < piece->Height(); ++y)
        for (int32_t x = 0; x < w; ++x)
            if (mask[size_t(y) * w + x] != 0) {
                box.left = std::min(box.left, piece->left + x);
                box.right = std::max(box.right, piece->left + x + 1);
                box.top = std::min(box.top, piece->top + y);
                box.bottom = std::max(box.bottom, piece->top + y + 1);
            }
    return box;
}

void JigsawMainWindow::SelectPieceRange(bool add, bool remove, uint32_t first, uint32_t second, bool redraw)
{
    JigsawEngine* engine = Engine();
    if (m_selectionMask == nullptr || engine == nullptr || first >= engine->GetPieceCount() ||
        second >= engine->GetPieceCount())
        return;
    const ControlRect a = PieceBounds(first);
    const ControlRect b = PieceBounds(second);
    ControlRect box;
    box.left = std::min(a.left, b.left);
    box.top = std::min(a.top, b.top);
    box.right = std::max(a.right, b.right);
    box.bottom = std::max(a.bottom, b.bottom);
    if (box.left >= box.right || box.top >= box.bottom)
        return;
    const bool target = WholeTargetState(add, remove);
    for (uint32_t i = FirstOrdinaryPiece(); i < engine->GetPieceCount(); ++i) {
        const PieceRecord* piece = engine->GetPiece(i);
        if ((piece->selected != 0) == target)
            continue;
        ControlRect clip = BoxOf(*piece);
        if (!Intersect(clip, box) || piece->mask.GetData() == nullptr)
            continue;
        int64_t inside = 0;
        const int32_t w = piece->Width();
        for (int32_t y = clip.top; y < clip.bottom; ++y) {
            const uint8_t* row = piece->mask.GetData() + size_t(y - piece->top) * w;
            for (int32_t x = clip.left; x < clip.right; ++x)
                inside += row[x - piece->left] != 0;
        }
        if (int64_t(piece->pixelCount) < 2 * inside)
            SelectPiece(i, add, remove, false);
    }
    if (redraw)
        RedrawSelection();
}

void JigsawMainWindow::SelectSplitterPiece(bool add, bool redraw)
{
    if (m_layout.knifeThickness > 0 && !m_layoutMode && PieceCount() > 0)
        SelectPiece(0, add, !add, redraw);
}

void JigsawMainWindow::SelectPiecesInRect(int32_t left, int32_t top, int32_t right, int32_t bottom, bool add,
                                          bool remove, bool redraw)
{
    JigsawEngine* engine = Engine();
    if (m_selectionMask == nullptr || engine == nullptr)
        return;
    ControlRect rect;
    rect.left = left;
    rect.top = top;
    rect.right = right;
    rect.bottom = bottom;
    const ControlRect image{0, 0, m_puzzleImage.GetWidth(), m_puzzleImage.GetHeight()};
    if (!Intersect(rect, image))
        return;
    m_anchorPiece = -1;
    const bool target = WholeTargetState(add, remove);
    for (uint32_t i = FirstOrdinaryPiece(); i < engine->GetPieceCount(); ++i) {
        const PieceRecord* piece = engine->GetPiece(i);
        if ((piece->selected != 0) != target && AnyMaskIn(*piece, rect))
            SelectPiece(i, add, remove, false);
    }
    if (redraw)
        RedrawSelection();
}

void JigsawMainWindow::SelectPiecesInViewRect(int32_t left, int32_t top, int32_t right, int32_t bottom, bool add,
                                              bool remove, bool redraw)
{
    const ImageViewPoint a = m_imageView.ViewToImageRaw(left, top);
    const ImageViewPoint b = m_imageView.ViewToImageRaw(right, bottom);
    SelectPiecesInRect(a.x, a.y, b.x, b.y, add, remove, redraw);
}

// Even-odd rule; the crossing's product can pass 32 bits on large images.
bool JigsawMainWindow::PointInLasso(const int32_t* xs, const int32_t* ys, int32_t count, int32_t x, int32_t y)
{
    bool inside = false;
    for (int32_t j = 0; j < count; ++j) {
        const int32_t k = j == 0 ? count - 1 : j - 1;
        if ((ys[j] <= y && y < ys[k]) || (ys[k] <= y && y < ys[j])) {
            const int64_t cross =
                int64_t(xs[j]) + (int64_t(xs[k]) - xs[j]) * (int64_t(y) - ys[j]) / (int64_t(ys[k]) - ys[j]);
            if (x < cross)
                inside = !inside;
        }
    }
    return inside;
}

bool JigsawMainWindow::LassoCrossesRect(const int32_t* xs, const int32_t* ys, int32_t count, int32_t left, int32_t top,
                                        int32_t right, int32_t bottom) const
{
    const double l = left;
    const double t = top;
    const double r = right - 1;
    const double b = bottom - 1;
    const double sides[4][4] = {{l, t, r, t}, {r, t, r, b}, {r, b, l, b}, {l, b, l, t}};
    for (int32_t j = 0; j < count; ++j) {
        const int32_t k = j == 0 ? count - 1 : j - 1;
        // An edge whose box misses the rectangle's cannot cross it.
        if (std::max(xs[k], xs[j]) < left || std::min(xs[k], xs[j]) > right - 1 || std::max(ys[k], ys[j]) < top ||
            std::min(ys[k], ys[j]) > bottom - 1)
            continue;
        for (const auto& s : sides)
            if (Geometry2D::SegmentsIntersect(xs[k], ys[k], xs[j], ys[j], s[0], s[1], s[2], s[3]))
                return true;
    }
    return false;
}

void JigsawMainWindow::SelectPiecesInLasso(const int32_t* xs, const int32_t* ys, int32_t count, bool add, bool remove,
                                           bool redraw)
{
    JigsawEngine* engine = Engine();
    if (m_selectionMask == nullptr || engine == nullptr || count <= 0)
        return;
    StatusLine* line = this;
    StatusProgress progress(kSelectingLabel);
    progress.SetLine(line);
    progress.OnProgress(0, line);
    ControlRect lasso;
    lasso.left = *std::min_element(xs, xs + count);
    lasso.right = *std::max_element(xs, xs + count) + 1;
    lasso.top = *std::min_element(ys, ys + count);
    lasso.bottom = *std::max_element(ys, ys + count) + 1;
    const ControlRect image{0, 0, m_puzzleImage.GetWidth(), m_puzzleImage.GetHeight()};
    if (!Intersect(lasso, image)) {
        m_status.FadeBack();
        return;
    }
    progress.OnProgress(5, line);
    m_anchorPiece = -1;
    const bool target = WholeTargetState(add, remove);
    const uint32_t pieces = engine->GetPieceCount();
    double value = 5.0;
    for (uint32_t i = FirstOrdinaryPiece(); i < pieces; ++i) {
        value += 95.0 / pieces;
        progress.OnProgress(uint8_t(std::min(value, 100.0)), line);
        const PieceRecord* piece = engine->GetPiece(i);
        if ((piece->selected != 0) == target || piece->mask.GetData() == nullptr)
            continue;
        ControlRect box = BoxOf(*piece);
        if (!Intersect(box, lasso))
            continue;
        const bool sameBox =
            box.left == lasso.left && box.top == lasso.top && box.right == lasso.right && box.bottom == lasso.bottom;
        bool taken = false;
        if (!sameBox && !LassoCrossesRect(xs, ys, count, box.left, box.top, box.right, box.bottom)) {
            taken = PointInLasso(xs, ys, count, box.left, box.top);
        } else {
            const int32_t w = piece->Width();
            for (int32_t y = box.top; y < box.bottom && !taken; ++y) {
                const uint8_t* row = piece->mask.GetData() + size_t(y - piece->top) * w;
                for (int32_t x = box.left; x < box.right && !taken; ++x)
                    taken = row[x - piece->left] != 0 && PointInLasso(xs, ys, count, x, y);
            }
        }
        if (taken)
            SelectPiece(i, add, remove, false);
    }
    if (redraw)
        RedrawSelection();
    m_status.FadeBack();
}

uint32_t JigsawMainWindow::PackLassoPoint(int32_t x, int32_t y)
{
    return uint32_t(uint16_t(int16_t(x))) << 16 | uint16_t(int16_t(y));
}

// Both halves are signed: a captured mouse reports points left of and above
// the window.
void JigsawMainWindow::UnpackLassoPoint(uint32_t packed, int32_t& x, int32_t& y)
{
    x = int16_t(uint16_t(packed >> 16));
    y = int16_t(uint16_t(packed & 0xFFFF));
}

void JigsawMainWindow::SelectPiecesInViewLasso(const UInt32Array& points, bool add, bool remove, bool redraw)
{
    const uint32_t count = points.GetCount();
    if (count == 0)
        return;
    std::vector<int32_t> xs;
    std::vector<int32_t> ys;
    xs.reserve(count);
    ys.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        int32_t x = 0;
        int32_t y = 0;
        UnpackLassoPoint(points.GetAt(i), x, y);
        const ImageViewPoint p = m_imageView.ViewToImageRaw(x - m_previewRect.left, y - m_previewRect.top);
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    SelectPiecesInLasso(xs.data(), ys.data(), int32_t(count), add, remove, redraw);
}

bool JigsawMainWindow::PieceTouchesChannel(uint32_t index, const uint8_t* channel, int32_t width, int32_t height,
                                           uint8_t threshold, bool invert) const
{
    JigsawEngine* engine = Engine();
    const PieceRecord* piece = engine != nullptr ? engine->GetPiece(index) : nullptr;
    if (piece == nullptr || channel == nullptr || piece->mask.GetData() == nullptr)
        return false;
    ControlRect box = BoxOf(*piece);
    if (!Intersect(box, ControlRect{0, 0, width, height}))
        return false;
    const int32_t w = piece->Width();
    for (int32_t y = box.top; y < box.bottom; ++y) {
        const uint8_t* row = piece->mask.GetData() + size_t(y - piece->top) * w;
        const uint8_t* values = channel + size_t(y) * width;
        for (int32_t x = box.left; x < box.right; ++x) {
            if (row[x - piece->left] == 0)
                continue;
            const uint8_t v = invert ? uint8_t(255 - values[x]) : values[x];
            if (v < threshold)
                return true;
        }
    }
    return false;
}

void JigsawMainWindow::SelectPiecesByChannelData(const uint8_t* channel, uint8_t mode, bool invert, bool redraw)
{
    JigsawEngine* engine = Engine();
    if (m_selectionMask == nullptr || engine == nullptr || channel == nullptr)
        return;
    StatusLine* line = this;
    StatusProgress progress(kSelectingLabel);
    progress.SetLine(line);
    progress.OnProgress(0, line);
    if (mode == 0)
        DeselectAllPieces(false);
    const int32_t w = m_puzzleImage.GetWidth();
    const int32_t h = m_puzzleImage.GetHeight();
    const uint32_t count = engine->GetPieceCount();
    double value = 0.0;
    for (uint32_t i = 0; i < count; ++i) {
        value += 100.0 / count;
        progress.OnProgress(uint8_t(std::min(value, 100.0)), line);
        const bool selected = engine->GetPiece(i)->selected != 0;
        const bool touch = PieceTouchesChannel(i, channel, w, h, kChannelThreshold, invert);
        if ((mode == 0 && touch) || (mode == 1 && !selected && touch))
            SelectPiece(i, true, false, false);
        else if ((mode == 2 && selected && touch) || (mode == 3 && selected && !touch))
            SelectPiece(i, false, true, false);
    }
    if (redraw)
        RedrawSelection();
    m_status.FadeBack();
}

uint8_t JigsawMainWindow::PieceSelectionState() const
{
    JigsawEngine* engine = Engine();
    const uint32_t count = engine != nullptr ? engine->GetPieceCount() : 0;
    uint32_t selected = 0;
    for (uint32_t i = 0; i < count; ++i)
        selected += engine->GetPiece(i)->selected != 0;
    if (selected == 0)
        return 0;
    return selected == count ? 1 : 2;
}

void JigsawMainWindow::PrepareSelectionOverlay()
{
    Sprite* background = GetSprite(0);
    if (background == nullptr)
        return;
    // A background of another size keeps its picture.
    Sprite& overlay = m_knifeLayers.GetSelectedLayer();
    (void)overlay.Blit(background, m_previewRect.left, m_previewRect.top);
    const size_t size = overlay.GetPlaneSize();
    for (int plane = 0; plane < 3; ++plane) {
        uint8_t* p = overlay.GetPlane(plane);
        for (size_t i = 0; i < size; ++i)
            p[i] = p[i] < 128 ? 255 : 0;
    }
}

void JigsawMainWindow::DrawSelectionOutline(int32_t x, int32_t y)
{
    Sprite& overlay = m_knifeLayers.GetSelectedLayer();
    uint8_t* alpha = overlay.GetPlane(3);
    if (alpha == nullptr)
        return;
    std::memset(alpha, 0, overlay.GetPlaneSize());
    const int32_t ox = m_previewRect.left;
    const int32_t oy = m_previewRect.top;
    auto line = [&overlay, ox, oy](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        overlay.DrawAlphaLine(int16_t(x0 - ox), int16_t(y0 - oy), int16_t(x1 - ox), int16_t(y1 - oy), 255);
    };
    if (m_dragSelectRect) {
        ControlRect band;
        band.left = std::min(m_pressX, x);
        band.top = std::min(m_pressY, y);
        band.right = std::max(m_pressX, x) + 1;
        band.bottom = std::max(m_pressY, y) + 1;
        if (Intersect(band, m_previewRect)) {
            line(band.left, band.top, band.left, band.bottom - 1);
            line(band.left, band.top, band.right - 1, band.top);
            line(band.right - 1, band.top, band.right - 1, band.bottom - 1);
            line(band.left, band.bottom - 1, band.right - 1, band.bottom - 1);
        }
    } else {
        const uint32_t count = m_lassoPoints.GetCount();
        int32_t lx = 0;
        int32_t ly = 0;
        if (count > 0)
            UnpackLassoPoint(m_lassoPoints.GetAt(count - 1), lx, ly);
        if (count == 0 || std::abs(x - lx) > 1 || std::abs(y - ly) > 1)
            m_lassoPoints.Append(PackLassoPoint(x, y));
        const uint32_t n = m_lassoPoints.GetCount();
        for (uint32_t i = 0; i < n; ++i) {
            int32_t ax = 0;
            int32_t ay = 0;
            int32_t bx = 0;
            int32_t by = 0;
            UnpackLassoPoint(m_lassoPoints.GetAt(i), ax, ay);
            UnpackLassoPoint(m_lassoPoints.GetAt((i + 1) % n), bx, by);
            line(ax, ay, bx, by);
        }
    }
    ComposeAndPaintPreview();
}

void JigsawMainWindow::SelectPiecesByChannel(bool redraw)
{
    MemoryBuffer channel;
    uint8_t mode = 0;
    uint8_t invert = 0;
    if (!RunChannelList(PieceSelectionState() != 0, channel, mode, invert))
        return;
    const uint64_t size = uint64_t(m_puzzleImage.GetWidth()) * m_puzzleImage.GetHeight();
    if (channel.GetSize() < size || mode > 3)
        return;
    SelectPiecesByChannelData(channel.GetData(), mode, invert != 0, redraw);
}
