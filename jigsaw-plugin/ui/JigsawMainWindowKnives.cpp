// JigsawMainWindow: the knife commands of Layout mode: selection, showing
// and hiding, flips, and the knife shape clipboard.
#include <algorithm>
#include <cmath>

#include "framework/base/CrtRandom.h"
#include "jigsaw-plugin/engine/Geometry2D.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

namespace {

constexpr int32_t kHalfRand = 16383;

}  // namespace

template <typename F>
void JigsawMainWindow::ForEachKnife(F f)
{
    for (uint32_t i = 0; i < m_layout.vSegments.size(); ++i)
        f(m_layout.vSegments[i], i);
    for (uint32_t i = 0; i < m_layout.hSegments.size(); ++i)
        f(m_layout.hSegments[i], kHorizontalKnifeBase + i);
}

bool JigsawMainWindow::IsKnifeAffected(const KnifeSegment& knife, bool selectedOnly) const
{
    return !selectedOnly || !m_anyKnifeSelected || knife.selected;
}

void JigsawMainWindow::SelectKnives(bool value, bool redraw, bool vertical, bool horizontal)
{
    if (vertical)
        for (KnifeSegment& knife : m_layout.vSegments)
            knife.selected = value ? 1 : 0;
    if (horizontal)
        for (KnifeSegment& knife : m_layout.hSegments)
            knife.selected = value ? 1 : 0;
    if (vertical && horizontal) {
        m_anyKnifeSelected = value ? 1 : 0;
        if (!value)
            m_anchorKnife = -1;
    } else {
        UpdateAnyKnifeSelected();
    }
    if (redraw)
        RedrawLayout();
}

void JigsawMainWindow::SelectKnivesByVisibility(bool hidden, bool redraw)
{
    ForEachKnife([hidden](KnifeSegment& knife, uint32_t) { knife.selected = (knife.hidden != 0) == hidden; });
    UpdateAnyKnifeSelected();
    if (redraw)
        RedrawLayout();
}

void JigsawMainWindow::InverseKnifeSelection(bool redraw)
{
    ForEachKnife([](KnifeSegment& knife, uint32_t) { knife.selected = knife.selected ? 0 : 1; });
    UpdateAnyKnifeSelected();
    if (redraw)
        RedrawLayout();
}

void JigsawMainWindow::RandomKnifeSelection(bool value, bool redraw)
{
    std::vector<uint32_t> candidates;
    ForEachKnife([&candidates, value](KnifeSegment& knife, uint32_t id) {
        if ((knife.selected != 0) != value)
            candidates.push_back(id);
    });
    const uint32_t n = uint32_t(candidates.size());
    if (n == 0)
        return;
    const uint32_t total = uint32_t(m_layout.vSegments.size() + m_layout.hSegments.size());
    const uint32_t k = std::min(std::max<uint32_t>(1, total / 20), n);
    std::vector<uint8_t> used(n, 0);
    for (uint32_t step = 0; step < k; ++step) {
        const uint32_t t = (uint32_t(CrtRandom::Next()) * uint32_t(CrtRandom::Next())) % n;
        uint32_t p = t;
        while (used[p]) {
            p = (p + 1) % n;
            if (p == t)
                break;
        }
        if (used[p])
            break;
        used[p] = 1;
        KnifeById(candidates[p])->selected = value ? 1 : 0;
    }
    UpdateAnyKnifeSelected();
    if (redraw)
        RedrawLayout();
}

void JigsawMainWindow::SelectLine(uint16_t line, bool horizontal, bool value, bool redraw)
{
    const uint32_t a = m_layout.vLineCount;
    const uint32_t b = m_layout.hLineCount;
    if (horizontal && line < b) {
        for (uint32_t c = 0; c <= a; ++c)
            m_layout.hSegments[line * (a + 1) + c].selected = value ? 1 : 0;
    } else if (!horizontal && line < a) {
        for (uint32_t r = 0; r <= b; ++r)
            m_layout.vSegments[r * a + line].selected = value ? 1 : 0;
    }
    UpdateAnyKnifeSelected();
    if (redraw)
        RedrawLayout();
}

uint8_t JigsawMainWindow::KnifeSelectionState() const
{
    size_t total = 0;
    size_t selected = 0;
    for (const std::vector<KnifeSegment>* knives : {&m_layout.vSegments, &m_layout.hSegments})
        for (const KnifeSegment& knife : *knives) {
            ++total;
            selected += knife.selected != 0;
        }
    if (selected == 0)
        return 0;
    return selected == total ? 1 : 2;
}

void JigsawMainWindow::SetKnivesShown(bool show, bool redraw)
{
    const bool selectedOnly = !m_adjustMode;
    ForEachKnife([this, show, selectedOnly](KnifeSegment& knife, uint32_t) {
        if (IsKnifeAffected(knife, selectedOnly))
            knife.hidden = show ? 0 : 1;
    });
    if (redraw)
        RedrawLayout();
}

void JigsawMainWindow::ReverseShownKnives(bool redraw)
{
    const bool selectedOnly = !m_adjustMode;
    ForEachKnife([this, selectedOnly](KnifeSegment& knife, uint32_t) {
        if (IsKnifeAffected(knife, selectedOnly))
            knife.hidden = knife.hidden ? 0 : 1;
    });
    if (redraw)
        RedrawLayout();
}

void JigsawMainWindow::ShowKnives(const UInt32Array& ids, bool show, bool redraw)
{
    if (ids.GetCount() == 0)
        return;
    for (uint32_t i = 0; i < ids.GetCount(); ++i)
        if (KnifeSegment* knife = KnifeById(ids.GetAt(i)))
            knife->hidden = show ? 0 : 1;
    if (redraw)
        RedrawLayout();
}

void JigsawMainWindow::FlipKnives(bool flipH, bool flipU, bool selectedOnly, bool redraw)
{
    ForEachKnife([this, flipH, flipU, selectedOnly](KnifeSegment& knife, uint32_t) {
        if (!IsKnifeAffected(knife, selectedOnly))
            return;
        if (flipH)
            knife.flipH = knife.flipH ? 0 : 1;
        if (flipU)
            knife.flipU = knife.flipU ? 0 : 1;
    });
    if (redraw)
        RedrawLayout();
}

void JigsawMainWindow::ClearFlips(bool flipH, bool flipU, bool selectedOnly, bool redraw)
{
    ForEachKnife([this, flipH, flipU, selectedOnly](KnifeSegment& knife, uint32_t) {
        if (!IsKnifeAffected(knife, selectedOnly))
            return;
        if (flipH)
            knife.flipH = 0;
        if (flipU)
            knife.flipU = 0;
    });
    if (redraw)
        RedrawLayout();
}

void JigsawMainWindow::InterleaveFlips(bool flipH, bool flipU, bool selectedOnly, bool redraw)
{
    for (std::vector<KnifeSegment>* knives : {&m_layout.vSegments, &m_layout.hSegments}) {
        uint8_t value = 0;
        for (KnifeSegment& knife : *knives) {
            if (!IsKnifeAffected(knife, selectedOnly))
                continue;
            if (flipH)
                knife.flipH = value;
            if (flipU)
                knife.flipU = value;
            value = value ? 0 : 1;
        }
    }
    if (redraw)
        RedrawLayout();
}

void JigsawMainWindow::RandomFlipKnives(bool flipH, bool flipU, bool selectedOnly, bool redraw)
{
    ForEachKnife([this, flipH, flipU, selectedOnly](KnifeSegment& knife, uint32_t) {
        if (!IsKnifeAffected(knife, selectedOnly))
            return;
        if (flipH && CrtRandom::Next() < kHalfRand)
            knife.flipH = knife.flipH ? 0 : 1;
        if (flipU && CrtRandom::Next() < kHalfRand)
            knife.flipU = knife.flipU ? 0 : 1;
    });
    if (redraw)
        RedrawLayout();
}

// The shape fields only: the clipboard never shares a knife's curve.
void JigsawMainWindow::CopyKnifeShape(int32_t index, bool vertical)
{
    const KnifeSegment* from = nullptr;
    if (index < 0) {
        const bool adjust = m_adjustMode != 0;
        for (const std::vector<KnifeSegment>* knives : {&m_layout.vSegments, &m_layout.hSegments})
            for (const KnifeSegment& knife : *knives)
                if (from == nullptr && (adjust || IsKnifeAffected(knife, true)))
                    from = &knife;
    } else {
        const std::vector<KnifeSegment>& knives = vertical ? m_layout.vSegments : m_layout.hSegments;
        if (size_t(index) < knives.size())
            from = &knives[size_t(index)];
    }
    if (from == nullptr)
        return;
    m_knifeClipboard.CopyShape(*from);
    m_knifeClipboardEmpty = 0;
}

void JigsawMainWindow::PasteKnifeShape(KnifeSegment& knife)
{
    const uint8_t hidden = knife.hidden;
    const uint8_t selected = knife.selected;
    knife.CopyShape(m_knifeClipboard);
    knife.hidden = hidden;
    knife.selected = selected;
}

void JigsawMainWindow::PasteKnifeShapes(const UInt32Array* ids)
{
    if (m_knifeClipboardEmpty)
        return;
    if (ids == nullptr) {
        const bool selectedOnly = !m_adjustMode;
        ForEachKnife([this, selectedOnly](KnifeSegment& knife, uint32_t) {
            if (IsKnifeAffected(knife, selectedOnly))
                PasteKnifeShape(knife);
        });
    } else {
        for (uint32_t i = 0; i < ids->GetCount(); ++i)
            if (KnifeSegment* knife = KnifeById(ids->GetAt(i)))
                PasteKnifeShape(*knife);
    }
    RedrawLayout();
}

// A knife on the doubled grid: vertical knife k at row 2 (k / A), column
// 2 (k mod A) + 1; horizontal knife k at row 2 (k / (A + 1)) + 1, column
// 2 (k mod (A + 1)).
void JigsawMainWindow::SelectKnifeRange(bool value, int32_t first, bool firstVertical, int32_t second,
                                        bool secondVertical)
{
    const int64_t a = m_layout.vLineCount;
    const auto cell = [a](int64_t k, bool vertical, int64_t& row, int64_t& column) {
        if (vertical) {
            row = a > 0 ? 2 * (k / a) : 0;
            column = a > 0 ? 2 * (k % a) + 1 : 1;
        } else {
            row = 2 * (k / (a + 1)) + 1;
            column = 2 * (k % (a + 1));
        }
    };
    if (first < 0 || second < 0)
        return;
    int64_t r0 = 0, c0 = 0, r1 = 0, c1 = 0;
    cell(first, firstVertical, r0, c0);
    cell(second, secondVertical, r1, c1);
    for (int64_t row = std::min(r0, r1); row <= std::max(r0, r1); ++row)
        for (int64_t column = std::min(c0, c1); column <= std::max(c0, c1); ++column) {
            if ((column & 1) && !(row & 1)) {
                const int64_t index = (row / 2) * a + (column - 1) / 2;
                if (index >= 0 && size_t(index) < m_layout.vSegments.size())
                    m_layout.vSegments[size_t(index)].selected = value ? 1 : 0;
            } else if (!(column & 1) && (row & 1)) {
                const int64_t index = ((row - 1) / 2) * (a + 1) + column / 2;
                if (index >= 0 && size_t(index) < m_layout.hSegments.size())
                    m_layout.hSegments[size_t(index)].selected = value ? 1 : 0;
            }
        }
    UpdateAnyKnifeSelected();
}

void JigsawMainWindow::SelectKnivesById(bool ctrl, bool shift, bool alt, const UInt32Array& ids, bool set, bool value,
                                        bool redraw)
{
    if (ids.GetCount() == 0)
        return;
    if (!ctrl && !shift && !alt)
        SelectKnives(false, false, true, true);
    if (!set)
        if (KnifeSegment* first = KnifeById(ids.GetAt(0)))
            CopyShapeToCutter(*first);
    for (uint32_t i = 0; i < ids.GetCount(); ++i) {
        const uint32_t id = ids.GetAt(i);
        KnifeSegment* knife = KnifeById(id);
        if (knife == nullptr)
            continue;
        const bool vertical = id < kHorizontalKnifeBase;
        const int32_t index = int32_t(vertical ? id : id - kHorizontalKnifeBase);
        const auto makeAnchor = [&] {
            m_anchorKnife = index;
            m_anchorKnifeVertical = vertical ? 1 : 0;
        };
        if (!ctrl && !shift && !alt) {
            makeAnchor();
            knife->selected = 1;
        } else if (ctrl && !shift && !alt) {
            makeAnchor();
            knife->selected = set ? (value ? 1 : 0) : (knife->selected ? 0 : 1);
        } else if (shift && !ctrl) {
            if (m_anchorKnife < 0) {
                makeAnchor();
                knife->selected = alt ? 0 : 1;
            } else {
                SelectKnifeRange(!alt, m_anchorKnife, m_anchorKnifeVertical != 0, index, vertical);
                makeAnchor();
            }
        } else if (ctrl && shift && !alt) {
            knife->flipH = knife->flipH ? 0 : 1;
        } else if (ctrl && shift && alt) {
            knife->flipU = knife->flipU ? 0 : 1;
        }
    }
    UpdateAnyKnifeSelected();
    if (redraw)
        RedrawLayout();
}

bool JigsawMainWindow::HitTestSegment(const KnifeSegment& knife, int32_t x, int32_t y) const
{
    if (knife.curve == nullptr || knife.curvePointCount < 2)
        return false;
    const double t = m_layout.knifeThickness * std::ldexp(1.0, int(m_zoom) - 4);
    const double d = t < 10.0 ? 5.0 : t / 2.0;
    const double* p = reinterpret_cast<const double*>(knife.curve->GetData());
    const double px = x;
    const double py = y;
    for (uint32_t i = 0; i < knife.curvePointCount; ++i) {
        const double dx = p[2 * i] - px;
        const double dy = p[2 * i + 1] - py;
        if (dx * dx + dy * dy <= d * d)
            return true;
    }
    for (uint32_t i = 1; i < knife.curvePointCount; ++i) {
        double distance = 0.0;
        double t = 0.0;
        if (Geometry2D::PointSegmentDistance(p[2 * i - 2], p[2 * i - 1], p[2 * i], p[2 * i + 1], px, py, distance, t) &&
            distance <= d)
            return true;
    }
    return false;
}

bool JigsawMainWindow::KnivesAtPoint(int32_t x, int32_t y, UInt32Array& ids) const
{
    ids.Clear();
    for (uint32_t i = 0; i < m_layout.vSegments.size(); ++i)
        if (HitTestSegment(m_layout.vSegments[i], x, y))
            ids.Append(i);
    for (uint32_t i = 0; i < m_layout.hSegments.size(); ++i)
        if (HitTestSegment(m_layout.hSegments[i], x, y))
            ids.Append(kHorizontalKnifeBase + i);
    return ids.GetCount() > 0;
}

// Knots on the image's last column or row read the last pixel, not the
// outside.
void JigsawMainWindow::SelectKnivesByChannelData(const uint8_t* channel, int32_t width, int32_t height, uint8_t mode,
                                                 bool invert, bool redraw)
{
    if (channel == nullptr || width <= 0 || height <= 0)
        return;
    if (mode == 0)
        SelectKnives(false, false, true, true);
    const uint32_t a = m_layout.vLineCount;
    const uint32_t b = m_layout.hLineCount;
    for (uint32_t row = 0; row < m_layout.KnotRows(); ++row)
        for (uint32_t column = 0; column < m_layout.KnotColumns(); ++column) {
            double kx = 0.0;
            double ky = 0.0;
            KnotPosition(column, row, width, height, 0.0, 0.0, kx, ky);
            int64_t x = int64_t(std::trunc(std::isfinite(kx) ? std::clamp(kx, -1.0, double(width)) : -1.0));
            int64_t y = int64_t(std::trunc(std::isfinite(ky) ? std::clamp(ky, -1.0, double(height)) : -1.0));
            x = x == width ? width - 1 : x;
            y = y == height ? height - 1 : y;
            uint8_t v = x >= 0 && y >= 0 && x < width && y < height ? channel[size_t(y) * width + size_t(x)] : 0;
            if (invert)
                v = uint8_t(255 - v);
            bool hit = false;
            uint8_t to = 0;
            if (mode <= 2) {
                hit = v < 128;
                to = mode == 2 ? 0 : 1;
            } else {
                hit = v >= 128;
            }
            if (!hit)
                continue;
            if (column >= 1 && column <= a) {
                if (row >= 1)
                    m_layout.vSegments[(row - 1) * a + column - 1].selected = to;
                if (row <= b)
                    m_layout.vSegments[row * a + column - 1].selected = to;
            }
            if (row >= 1 && row <= b) {
                if (column >= 1)
                    m_layout.hSegments[(row - 1) * (a + 1) + column - 1].selected = to;
                if (column <= a)
                    m_layout.hSegments[(row - 1) * (a + 1) + column].selected = to;
            }
        }
    UpdateAnyKnifeSelected();
    if (redraw)
        RedrawLayout();
}

void JigsawMainWindow::SelectKnivesByChannel()
{
    MemoryBuffer channel;
    uint8_t mode = 0;
    uint8_t invert = 0;
    if (!RunChannelList(m_anyKnifeSelected != 0, channel, mode, invert))
        return;
    const int32_t w = m_workingImage.GetWidth();
    const int32_t h = m_workingImage.GetHeight();
    if (channel.GetSize() < uint64_t(w) * h || mode > 3)
        return;
    SelectKnivesByChannelData(channel.GetData(), w, h, mode, invert != 0, true);
}
