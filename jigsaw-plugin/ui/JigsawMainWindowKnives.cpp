// JigsawMainWindow: the knife commands of Layout mode: selection, showing
// and hiding, flips, and the knife shape clipboard.
#include <algorithm>

#include "framework/base/CrtRandom.h"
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
    if (vertical && horizontal)
        m_anyKnifeSelected = value ? 1 : 0;
    else
        UpdateAnyKnifeSelected();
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
