/*
 * Keeps the selected, hidden and flip flags of the layout's knives, pastes shapes into them and
 * finds the knives under a point. Both directions share one id range: vertical knives count from
 * 0, horizontal ones from kHorizontalKnifeBase, and ForEach and KnifeById translate between ids
 * and the two arrays. Commands limited to the selection ask IsAffected, which relies on the cached
 * m_anySelected, so code that changes selected flags has to finish by refreshing it, usually
 * through Update. The anchor remembers the last clicked knife as the start of a range. Nothing
 * here rebuilds curves or draws; flips and pasted shapes show after the next splitter calculation.
 */
#include "jigsaw-plugin/ui/KnifeSelection.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/base/CrtRandom.h"
#include "framework/base/UInt32Array.h"
#include "framework/windows/InputCodes.h"
#include "jigsaw-plugin/engine/Geometry2D.h"
#include "jigsaw-plugin/engine/KnifeLayout.h"
#include "jigsaw-plugin/ui/RandomPick.h"

namespace {

constexpr int32_t kHalfRand = 16383;

void PasteInto(KnifeSegment& knife, const KnifeSegment& shape)
{
    // Saved before the copy and put back after it, so pasting changes neither a knife's visibility
    // nor its selection.
    const uint8_t hidden = knife.hidden;
    const uint8_t selected = knife.selected;
    knife.CopyShape(shape);
    knife.hidden = hidden;
    knife.selected = selected;
}

}  // namespace

// Visits the vertical knives first, then the horizontal ones, and passes the id that KnifeById
// maps back to the same knife.
template <typename F>
void KnifeSelection::ForEach(F f)
{
    for (uint32_t i = 0; i < m_layout.vSegments.size(); ++i)
        f(m_layout.vSegments[i], i);
    for (uint32_t i = 0; i < m_layout.hSegments.size(); ++i)
        f(m_layout.hSegments[i], kHorizontalKnifeBase + i);
}

// Gives null for an id beyond either array, which callers taking ids from outside must check,
// since a list can outlast the layout it was made for.
KnifeSegment* KnifeSelection::KnifeById(uint32_t id)
{
    if (id >= kHorizontalKnifeBase) {
        const uint32_t index = id - kHorizontalKnifeBase;
        return index < m_layout.hSegments.size() ? &m_layout.hSegments[index] : nullptr;
    }
    return id < m_layout.vSegments.size() ? &m_layout.vSegments[id] : nullptr;
}

bool KnifeSelection::IsAffected(const KnifeSegment& knife, bool selectedOnly) const
{
    // With nothing selected, "selected only" means every knife. A stale m_anySelected would
    // therefore widen or narrow a command's reach.
    return !selectedOnly || !m_anySelected || knife.selected;
}

void KnifeSelection::SetAnchor(int32_t index, bool vertical)
{
    // The index counts within one direction and is not an id, so the direction has to be kept
    // beside it.
    m_anchor.index = index;
    m_anchor.vertical = vertical ? 1 : 0;
}

// Resets the cached state only. The knives' own selected flags are not touched, so any still set
// count again after the next Update.
void KnifeSelection::Forget()
{
    m_anchor.index = -1;
    m_anySelected = 0;
}

void KnifeSelection::Update()
{
    const auto selected = [](const KnifeSegment& knife) { return knife.selected != 0; };
    m_anySelected = std::any_of(m_layout.vSegments.begin(), m_layout.vSegments.end(), selected) ||
                            std::any_of(m_layout.hSegments.begin(), m_layout.hSegments.end(), selected)
                        ? 1
                        : 0;
    // A range needs a selected knife to start from.
    if (m_anySelected == 0)
        m_anchor.index = -1;
}

// With no selection this gives the first knife of the layout, vertical ones first, even when
// `every` is false.
const KnifeSegment* KnifeSelection::FirstAffected(bool every) const
{
    for (const std::vector<KnifeSegment>* knives : {&m_layout.vSegments, &m_layout.hSegments})
        for (const KnifeSegment& knife : *knives)
            if (every || IsAffected(knife, true))
                return &knife;
    return nullptr;
}

void KnifeSelection::SelectAll(bool value, Knives knives)
{
    if (knives != Knives::kHorizontal)
        for (KnifeSegment& knife : m_layout.vSegments)
            knife.selected = value ? 1 : 0;
    if (knives != Knives::kVertical)
        for (KnifeSegment& knife : m_layout.hSegments)
            knife.selected = value ? 1 : 0;
    // Setting both directions decides the cached flag directly; setting one needs a count, because
    // the other may still hold selected knives.
    if (knives == Knives::kAll) {
        m_anySelected = value ? 1 : 0;
        if (!value)
            m_anchor.index = -1;
    } else {
        Update();
    }
}

void KnifeSelection::SelectByVisibility(bool hidden)
{
    // Replaces the selection: knives of the other visibility lose their selected flag.
    ForEach([hidden](KnifeSegment& knife, uint32_t) { knife.selected = (knife.hidden != 0) == hidden; });
    Update();
}

void KnifeSelection::Inverse()
{
    ForEach([](KnifeSegment& knife, uint32_t) { knife.selected = knife.selected ? 0 : 1; });
    Update();
}

bool KnifeSelection::SelectRandom(bool value)
{
    std::vector<uint32_t> candidates;
    // Only knives whose state differs from `value` are candidates, so each pick makes a visible
    // change to the selection; with none left the result is false.
    ForEach([&candidates, value](KnifeSegment& knife, uint32_t id) {
        if ((knife.selected != 0) != value)
            candidates.push_back(id);
    });
    const uint32_t n = uint32_t(candidates.size());
    if (n == 0)
        return false;
    const uint32_t total = uint32_t(m_layout.vSegments.size() + m_layout.hSegments.size());
    // The picked number is a position in the candidate list, not an id. The lookup can't give
    // null, since the ids were just taken from the layout.
    RandomPick(
        n, total, [](uint32_t) {}, [&](uint32_t p) { KnifeById(candidates[p])->selected = value ? 1 : 0; });
    Update();
    return true;
}

void KnifeSelection::SelectLine(uint16_t line, bool horizontal, bool value)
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
    Update();
}

// Returns 0 for no selected knife (also in an empty layout), 1 for all and 2 for some. It counts
// the flags themselves and not the cached state.
uint8_t KnifeSelection::State() const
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

void KnifeSelection::SetShown(bool show, bool selectedOnly)
{
    ForEach([this, show, selectedOnly](KnifeSegment& knife, uint32_t) {
        if (IsAffected(knife, selectedOnly))
            knife.hidden = show ? 0 : 1;
    });
}

void KnifeSelection::ReverseShown(bool selectedOnly)
{
    ForEach([this, selectedOnly](KnifeSegment& knife, uint32_t) {
        if (IsAffected(knife, selectedOnly))
            knife.hidden = knife.hidden ? 0 : 1;
    });
}

void KnifeSelection::Show(const UInt32Array& ids, bool show)
{
    for (uint32_t i = 0; i < ids.GetCount(); ++i)
        if (KnifeSegment* knife = KnifeById(ids.GetAt(i)))
            knife->hidden = show ? 0 : 1;
}

void KnifeSelection::Flip(Flips flips, bool selectedOnly)
{
    ForEach([this, flips, selectedOnly](KnifeSegment& knife, uint32_t) {
        if (!IsAffected(knife, selectedOnly))
            return;
        // Toggles the flag, so the same call repeated on the same knives restores them.
        if (flips.h)
            knife.flipH = knife.flipH ? 0 : 1;
        if (flips.u)
            knife.flipU = knife.flipU ? 0 : 1;
    });
}

void KnifeSelection::ClearFlips(Flips flips, bool selectedOnly)
{
    ForEach([this, flips, selectedOnly](KnifeSegment& knife, uint32_t) {
        if (!IsAffected(knife, selectedOnly))
            return;
        if (flips.h)
            knife.flipH = 0;
        if (flips.u)
            knife.flipU = 0;
    });
}

void KnifeSelection::InterleaveFlips(Flips flips, bool selectedOnly)
{
    for (std::vector<KnifeSegment>* knives : {&m_layout.vSegments, &m_layout.hSegments}) {
        // Each direction starts again at 0, and the value advances only on affected knives, so
        // unselected ones in between don't disturb the alternation. Over all vertical knives, 3
        // lines give rows 010, 101, 010, but 2 lines give 01 in every row, so each line keeps one
        // value.
        uint8_t value = 0;
        for (KnifeSegment& knife : *knives) {
            if (!IsAffected(knife, selectedOnly))
                continue;
            if (flips.h)
                knife.flipH = value;
            if (flips.u)
                knife.flipU = value;
            value = value ? 0 : 1;
        }
    }
}

void KnifeSelection::RandomFlips(Flips flips, bool selectedOnly)
{
    ForEach([this, flips, selectedOnly](KnifeSegment& knife, uint32_t) {
        if (!IsAffected(knife, selectedOnly))
            return;
        // Each requested flip draws its own number, so the two are decided separately for a knife.
        // A flip that isn't requested uses up no random number.
        if (flips.h && CrtRandom::Next() < kHalfRand)
            knife.flipH = knife.flipH ? 0 : 1;
        if (flips.u && CrtRandom::Next() < kHalfRand)
            knife.flipU = knife.flipU ? 0 : 1;
    });
}

void KnifeSelection::PasteShape(const KnifeSegment& shape, const UInt32Array* ids, bool selectedOnly)
{
    if (ids == nullptr) {
        ForEach([this, &shape, selectedOnly](KnifeSegment& knife, uint32_t) {
            if (IsAffected(knife, selectedOnly))
                PasteInto(knife, shape);
        });
        return;
    }
    // Given ids are taken as they are: `selectedOnly` plays no part, and ids without a knife are
    // skipped.
    for (uint32_t i = 0; i < ids->GetCount(); ++i)
        if (KnifeSegment* knife = KnifeById(ids->GetAt(i)))
            PasteInto(*knife, shape);
}

// A knife on the doubled grid: vertical knife k at row 2 (k / A), column
// 2 (k mod A) + 1; horizontal knife k at row 2 (k / (A + 1)) + 1, column
// 2 (k mod (A + 1)).
void KnifeSelection::SelectRange(bool value, int32_t first, bool firstVertical, int32_t second, bool secondVertical)
{
    const int64_t a = m_layout.vLineCount;
    // With 3 vertical lines, vertical knife 4 lands on row 2, column 3 and horizontal knife 5 on
    // row 3, column 2. The checks for `a` avoid dividing by zero when there are no vertical lines.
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
    // The range is the whole rectangle between the two cells, ends included, whichever was clicked
    // first.
    for (int64_t row = std::min(r0, r1); row <= std::max(r0, r1); ++row)
        for (int64_t column = std::min(c0, c1); column <= std::max(c0, c1); ++column) {
            // The parities tell what a cell holds: even row and odd column a vertical knife, odd
            // row and even column a horizontal one. The other cells are pieces and knots and are
            // passed over.
            if ((column & 1) && !(row & 1)) {
                const int64_t index = (row / 2) * a + (column - 1) / 2;
                // An end index beyond the layout can give cells with no knife, hence the bounds
                // check.
                if (index >= 0 && size_t(index) < m_layout.vSegments.size())
                    m_layout.vSegments[size_t(index)].selected = value ? 1 : 0;
            } else if (!(column & 1) && (row & 1)) {
                const int64_t index = ((row - 1) / 2) * (a + 1) + column / 2;
                if (index >= 0 && size_t(index) < m_layout.hSegments.size())
                    m_layout.hSegments[size_t(index)].selected = value ? 1 : 0;
            }
        }
    Update();
}

KnifeSelection::Click KnifeSelection::ClickFor(uint8_t keys)
{
    const bool ctrl = (keys & kModCtrl) != 0;
    const bool shift = (keys & kModShift) != 0;
    const bool alt = (keys & kModAlt) != 0;
    if (!ctrl && !shift && !alt)
        return Click::kSelect;
    if (ctrl && !shift && !alt)
        return Click::kToggle;
    // Shift without Ctrl works on ranges and both together flip, with Alt choosing the second
    // variant of each. Alt alone and Ctrl with Alt fall through to kNone.
    if (shift && !ctrl)
        return alt ? Click::kRangeRemove : Click::kRange;
    if (ctrl && shift)
        return alt ? Click::kFlipU : Click::kFlipH;
    return Click::kNone;
}

void KnifeSelection::ClickKnives(Click click, const UInt32Array& ids)
{
    // Near a knot one click can carry several ids. They are handled in turn, and since each moves
    // the anchor, a range for the second knife starts at the first.
    for (uint32_t i = 0; i < ids.GetCount(); ++i) {
        const uint32_t id = ids.GetAt(i);
        KnifeSegment* knife = KnifeById(id);
        if (knife == nullptr)
            continue;
        const bool vertical = id < kHorizontalKnifeBase;
        const int32_t index = int32_t(vertical ? id : id - kHorizontalKnifeBase);
        switch (click) {
        // The other knives keep their state even for kSelect; a fresh selection needs them cleared
        // beforehand.
        case Click::kSelect:
        case Click::kAdd:
        case Click::kRemove:
            SetAnchor(index, vertical);
            knife->selected = click == Click::kRemove ? 0 : 1;
            break;
        case Click::kToggle:
            SetAnchor(index, vertical);
            knife->selected = knife->selected ? 0 : 1;
            break;
        case Click::kRange:
        case Click::kRangeRemove: {
            const bool value = click == Click::kRange;
            // Without an anchor there is no start for a range, so only the clicked knife changes.
            if (m_anchor.index < 0) {
                knife->selected = value ? 1 : 0;
            } else {
                SelectRange(value, m_anchor.index, m_anchor.vertical != 0, index, vertical);
            }
            // Moved only after SelectRange has read the old anchor.
            SetAnchor(index, vertical);
            break;
        }
        case Click::kFlipH: knife->flipH = knife->flipH ? 0 : 1; break;
        case Click::kFlipU: knife->flipU = knife->flipU ? 0 : 1; break;
        case Click::kFlipHU:
            knife->flipH = knife->flipH ? 0 : 1;
            knife->flipU = knife->flipU ? 0 : 1;
            break;
        case Click::kNone: break;
        }
    }
    // Also drops the anchor just set if the click left nothing selected, as when the only selected
    // knife is toggled off.
    Update();
}

bool KnifeSelection::HitTest(const KnifeSegment& knife, int32_t x, int32_t y, uint8_t zoom) const
{
    // A knife has no curve until BuildCurve has made one, and can't be hit before that.
    if (knife.curve == nullptr || knife.curvePointCount < 2)
        return false;
    // The thickness doubles with each zoom step and is unscaled at zoom 4. A thickness of 12 there
    // gives a reach of 6; at zoom 3 it is 6 wide and the reach stays at the minimum of 5, so thin
    // knives remain easy to click.
    const double t = m_layout.knifeThickness * std::ldexp(1.0, int(zoom) - 4);
    const double d = t < 10.0 ? 5.0 : t / 2.0;
    const double* p = reinterpret_cast<const double*>(knife.curve->GetData());
    const double px = x;
    const double py = y;
    // The points are tried before the segments, so a click near an end or a joint counts whatever
    // PointSegmentDistance says about the neighbouring segments.
    for (uint32_t i = 0; i < knife.curvePointCount; ++i) {
        const double dx = p[2 * i] - px;
        const double dy = p[2 * i + 1] - py;
        if (dx * dx + dy * dy <= d * d)
            return true;
    }
    for (uint32_t i = 1; i < knife.curvePointCount; ++i) {
        double distance = 0.0;
        double along = 0.0;
        if (Geometry2D::PointSegmentDistance(p[2 * i - 2], p[2 * i - 1], p[2 * i], p[2 * i + 1], px, py, distance,
                                             along) &&
            distance <= d)
            return true;
    }
    return false;
}

bool KnifeSelection::KnivesAt(int32_t x, int32_t y, uint8_t zoom, UInt32Array& ids) const
{
    // The list is emptied even when nothing is hit. Where knives meet, all those in reach are
    // listed, vertical ones first.
    ids.Clear();
    for (uint32_t i = 0; i < m_layout.vSegments.size(); ++i)
        if (HitTest(m_layout.vSegments[i], x, y, zoom))
            ids.Append(i);
    for (uint32_t i = 0; i < m_layout.hSegments.size(); ++i)
        if (HitTest(m_layout.hSegments[i], x, y, zoom))
            ids.Append(kHorizontalKnifeBase + i);
    return ids.GetCount() > 0;
}

// Knots on the image's last column or row read the last pixel, not the
// outside.
void KnifeSelection::SelectByChannel(const uint8_t* channel, int32_t width, int32_t height, ChannelSelectMode mode,
                                     bool invert)
{
    // After this clearing kNew works like adding; the other modes start from the present
    // selection.
    if (mode == ChannelSelectMode::kNew)
        SelectAll(false);
    const uint32_t a = m_layout.vLineCount;
    const uint32_t b = m_layout.hLineCount;
    for (uint32_t row = 0; row < m_layout.KnotRows(); ++row)
        for (uint32_t column = 0; column < m_layout.KnotColumns(); ++column) {
            double kx = 0.0;
            double ky = 0.0;
            m_layout.KnotPosition(column, row, width, height, kx, ky);
            // Clamped before the conversion, because turning a value that is not finite or too
            // large into an integer is undefined. Values that are not finite become -1, which
            // counts as outside.
            int64_t x = int64_t(std::trunc(std::isfinite(kx) ? std::clamp(kx, -1.0, double(width)) : -1.0));
            int64_t y = int64_t(std::trunc(std::isfinite(ky) ? std::clamp(ky, -1.0, double(height)) : -1.0));
            x = x == width ? width - 1 : x;
            y = y == height ? height - 1 : y;
            // The channel is read as one byte per pixel in rows of exactly `width`. A knot outside
            // reads 0, or 255 once inverted.
            uint8_t v = x >= 0 && y >= 0 && x < width && y < height ? channel[size_t(y) * width + size_t(x)] : 0;
            if (invert)
                v = uint8_t(255 - v);
            bool hit = false;
            uint8_t to = 0;
            // Values below 128 select the knives at the knot, or deselect them when subtracting.
            // Intersecting works the other way round: values from 128 up deselect, so a knife
            // stays selected only if neither of its knots reads that high.
            if (mode != ChannelSelectMode::kIntersect) {
                hit = v < 128;
                to = mode == ChannelSelectMode::kSubtract ? 0 : 1;
            } else {
                hit = v >= 128;
            }
            if (!hit)
                continue;
            // A knot touches up to four knives, and one matching end is enough to change a knife.
            // With 3 vertical and 2 horizontal lines, knot (2, 1) reaches vertical knives 1 and 4
            // and horizontal knives 1 and 2. The conditions leave out neighbours that don't exist
            // at the image's edges.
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
    Update();
}
