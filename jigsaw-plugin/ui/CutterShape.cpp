/*
 * Keeps one knife's curve in four parallel arrays and edits them in place. An anchor's u, h, s and
 * selection flag share one index, so every edit that adds, drops or reorders anchors moves all
 * four together and then sets `count` to match. Selection is a flag on each anchor, and the moves
 * and the smoothness edits act only on flagged ones. Nothing here draws or records a history step:
 * the caller does that after an edit.
 */
#include "jigsaw-plugin/ui/CutterShape.h"

#include <algorithm>

void CutterShape::Load(uint32_t anchors, const float* uValues, const float* hValues, const float* sValues)
{
    // With 0 anchors the loop does not run, so the value pointers are not read.
    count = std::min(anchors, kMaxAnchors);
    for (uint32_t i = 0; i < count; ++i) {
        u[i] = uValues[i];
        h[i] = hValues[i];
        s[i] = sValues[i];
        selected[i] = 1;
    }
}

KnifeShape CutterShape::ToRecord() const
{
    KnifeShape record;
    // `count` is a public field, so it is capped again before it sizes the record.
    record.count = uint8_t(std::min<uint32_t>(count, kMaxAnchors));
    for (uint32_t i = 0; i < record.count; ++i) {
        record.points[i] = {h[i], u[i]};
        record.s[i] = s[i];
        record.selected[i] = selected[i];
    }
    return record;
}

void CutterShape::FromRecord(const KnifeShape& record)
{
    *this = CutterShape{};
    count = std::min<uint32_t>(record.count, kMaxAnchors);
    for (uint32_t i = 0; i < count; ++i) {
        h[i] = record.points[i].h;
        u[i] = record.points[i].u;
        s[i] = record.s[i];
        // Any nonzero flag in a record becomes 1, so the flags here stay 0 or 1.
        selected[i] = record.selected[i] ? 1 : 0;
    }
}

bool CutterShape::Insert(uint32_t position, double hValue, double uValue, double sValue, bool keepSelection)
{
    if (count >= kMaxAnchors)
        return false;
    // The arrays are rewritten from the front, so the old anchors are read from a copy. Shifting
    // from the live arrays would read entries already overwritten.
    const CutterShape old = *this;
    const uint32_t at = std::min(position, old.count);
    uint32_t n = 0;
    // Runs one step past the last old anchor so that a position at the end appends. With 3 anchors
    // and position 7, `at` is 3: three are copied, the new one lands at index 3 and the count
    // becomes 4.
    for (uint32_t f = 0; f <= old.count; ++f) {
        if (f == at) {
            h[n] = hValue;
            u[n] = uValue;
            s[n] = sValue;
            selected[n] = 1;
            ++n;
        }
        if (f == old.count)
            break;
        h[n] = old.h[f];
        u[n] = old.u[f];
        s[n] = old.s[f];
        selected[n] = keepSelection ? old.selected[f] : 0;
        ++n;
    }
    count = n;
    return true;
}

void CutterShape::DeleteSelected()
{
    // `n` never passes `i`, so each kept anchor is read before its place is overwritten. With
    // anchors 0 to 3 and 1 and 2 selected, anchor 3 moves to index 1 and the count becomes 2.
    uint32_t n = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (selected[i])
            continue;
        h[n] = h[i];
        u[n] = u[i];
        s[n] = s[i];
        selected[n] = 0;
        ++n;
    }
    std::fill(selected + n, selected + kMaxAnchors, uint8_t(0));
    count = n;
}

void CutterShape::FlipH()
{
    for (uint32_t i = 0; i < count; ++i)
        h[i] = -h[i];
}

void CutterShape::FlipU()
{
    // Mirroring u alone would leave the list running backwards, so all four arrays are reversed
    // too: u of 0, 0.3, 1 becomes 1, 0.7, 0 and then 0, 0.7, 1.
    for (uint32_t i = 0; i < count; ++i)
        u[i] = 1.0 - u[i];
    std::reverse(h, h + count);
    std::reverse(u, u + count);
    std::reverse(s, s + count);
    std::reverse(selected, selected + count);
}

void CutterShape::SelectAll()
{
    std::fill(selected, selected + count, uint8_t(1));
}

void CutterShape::SelectNone()
{
    std::fill(selected, selected + kMaxAnchors, uint8_t(0));
}

void CutterShape::InvertSelection()
{
    for (uint32_t i = 0; i < count; ++i)
        selected[i] = selected[i] ? 0 : 1;
}

bool CutterShape::AnySelected() const
{
    return std::any_of(selected, selected + count, [](uint8_t on) { return on != 0; });
}

CutterShape::Pick CutterShape::PickAnchor(uint32_t index, bool add)
{
    // `index` must name an anchor in use. The order of the tests matters: a plain press on a
    // selected anchor keeps the whole selection, so a group can be dragged by any of its anchors.
    if (selected[index] && add) {
        selected[index] = 0;
        return Pick::kDeselected;
    }
    if (selected[index])
        return Pick::kUnchanged;
    if (!add)
        SelectNone();
    selected[index] = 1;
    return Pick::kSelected;
}

void CutterShape::MoveSelected(uint32_t dragged, double hValue, double uValue, double hLimit)
{
    if (dragged >= count)
        return;
    // The shift is old minus target and is subtracted later. Each selected anchor that would leave
    // the limits cuts it down for all of them. Dragging u 0.5 to 0.9 gives du -0.4; another
    // selected anchor at 0.8 would reach 1.2, so du becomes -0.2 and they end at 0.7 and 1.0.
    double dh = h[dragged] - hValue;
    double du = u[dragged] - uValue;
    for (uint32_t i = 0; i < count; ++i) {
        if (!selected[i])
            continue;
        if (h[i] - dh > hLimit)
            dh = h[i] - hLimit;
        if (h[i] - dh < -hLimit)
            dh = h[i] + hLimit;
        if (u[i] - du > 1.0)
            du = u[i] - 1.0;
        if (u[i] - du < 0.0)
            du = u[i];
    }
    // Applied in a second pass, once the shift is final, so the group keeps its form.
    for (uint32_t i = 0; i < count; ++i) {
        if (selected[i]) {
            h[i] -= dh;
            u[i] -= du;
        }
    }
}

bool CutterShape::SetSelectedSmoothness(double value)
{
    bool changed = false;
    for (uint32_t i = 0; i < count; ++i) {
        if (selected[i] && s[i] != value) {
            s[i] = value;
            changed = true;
        }
    }
    return changed;
}

CutterShape::Smoothness CutterShape::SelectedSmoothness() const
{
    // With nothing selected the result keeps its defaults: `equal` true and `first` 0.
    Smoothness result;
    for (uint32_t i = 0; i < count; ++i) {
        if (!selected[i])
            continue;
        if (result.selected == 0)
            result.first = s[i];
        else if (s[i] != result.first)
            result.equal = false;
        result.sum += s[i];
        ++result.selected;
    }
    return result;
}
