/*
 * Keeps the selection in two forms that have to agree: a selected flag on each piece, and a byte
 * mask of the image that holds 255 on selected pixels. Select writes both for a single piece, and
 * the searches by range, rectangle, lasso, channel, visibility or chance decide piece by piece and
 * leave the writing to it. SelectAll and DeselectAll write both forms for the whole image at once,
 * and Inverse flips the flags before rebuilding the mask. The mask must have been allocated first;
 * otherwise the selecting methods report that nothing was done. Their results tell the caller
 * whether to redraw.
 */
#include "jigsaw-plugin/ui/PieceSelection.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/base/ProgressSink.h"
#include "jigsaw-plugin/engine/Geometry2D.h"
#include "jigsaw-plugin/engine/JigsawEngine.h"
#include "jigsaw-plugin/ui/RandomPick.h"

namespace {

// Start value for an inverted box, with left and top high and right and bottom low, so that the
// first pixel found replaces all four sides.
constexpr int32_t kEmptyBounds = 1000000;
// Channel values from 0 to 127 count as dark, 128 and above do not.
constexpr uint8_t kChannelThreshold = 128;

void Report(ProgressSink* progress, uint8_t percent)
{
    if (progress != nullptr)
        progress->OnProgress(percent, nullptr);
}

// Clips the first rectangle in place. When the two do not overlap it returns false and leaves an
// empty rectangle behind, which must not be used for pixel access.
bool Intersect(PixelRect& a, const PixelRect& b)
{
    a.left = std::max(a.left, b.left);
    a.top = std::max(a.top, b.top);
    a.right = std::min(a.right, b.right);
    a.bottom = std::min(a.bottom, b.bottom);
    return !a.IsEmpty();
}

// Returns a copy, so that callers can clip it without changing the piece.
PixelRect BoxOf(const PieceRecord& piece)
{
    return piece.box;
}

// The first non-zero mask byte of the piece inside the rectangle.
bool AnyMaskIn(const PieceRecord& piece, const PixelRect& rect)
{
    PixelRect box = BoxOf(piece);
    if (!Intersect(box, rect) || piece.mask.GetData() == nullptr)
        return false;
    const int32_t w = piece.Width();
    for (int32_t y = box.top; y < box.bottom; ++y) {
        // Mask rows start at the corner of the piece's own box, not of the clipped one, so offsets
        // are taken from piece.box. For a piece starting at x 40 and a clip starting at x 50,
        // reading begins at row[10].
        const uint8_t* row = piece.mask.GetData() + size_t(y - piece.box.top) * w;
        for (int32_t x = box.left; x < box.right; ++x)
            if (row[x - piece.box.left] != 0)
                return true;
    }
    return false;
}

// Piece 0 is the splitter when the set has one. The range, rectangle and lasso selections start
// after it; the other selections include it.
uint32_t FirstOrdinary(const PieceSelection::Pieces& pieces)
{
    return pieces.splitter ? 1u : 0u;
}

}  // namespace

bool PieceSelection::Allocate(uint32_t width, uint32_t height)
{
    // A buffer that is already large enough is reused, and only the bytes of the current size are
    // cleared. The pieces' selected flags are not touched here.
    const uint64_t bytes = uint64_t(width) * height;
    if (m_buffer.GetSize() < bytes && m_buffer.Allocate(uint32_t(bytes)) == nullptr)
        return false;
    m_mask = m_buffer.GetData();
    std::fill(m_mask, m_mask + bytes, uint8_t(0));
    return true;
}

// Prepares a loop over many pieces. A replace is carried out once, by deselecting everything, and
// then becomes an add in the caller's variable; otherwise each later Select would wipe out the
// pieces taken before it. The result is the state the pieces should end in, so those already in it
// can be skipped.
bool PieceSelection::Target(const Pieces& pieces, Combine& combine)
{
    if (combine == Combine::kReplace) {
        DeselectAll(pieces);
        combine = Combine::kAdd;
    }
    return combine != Combine::kRemove;
}

bool PieceSelection::SelectAll(const Pieces& pieces)
{
    if (!IsReady(pieces))
        return false;
    m_anchor = -1;
    const size_t size = size_t(pieces.width) * pieces.height;
    // The mask is taken from the coverage in one pass instead of piece by piece. Without coverage
    // it is all zero, although the pieces are still flagged.
    for (size_t i = 0; i < size; ++i)
        m_mask[i] = pieces.coverage != nullptr && pieces.coverage[i] != 0 ? 255 : 0;
    for (uint32_t i = 0; i < pieces.engine->GetPieceCount(); ++i)
        pieces.engine->GetPiece(i)->selected = 1;
    return true;
}

bool PieceSelection::DeselectAll(const Pieces& pieces)
{
    if (!IsReady(pieces))
        return false;
    // The anchor piece is forgotten along with the selection; -1 stands for none.
    m_anchor = -1;
    std::memset(m_mask, 0, size_t(pieces.width) * pieces.height);
    for (uint32_t i = 0; i < pieces.engine->GetPieceCount(); ++i)
        pieces.engine->GetPiece(i)->selected = 0;
    return true;
}

bool PieceSelection::Select(const Pieces& pieces, uint32_t index, Combine combine)
{
    // Needs only the mask and an existing piece. Adding and removing leave the anchor alone;
    // replacing clears it through DeselectAll.
    PieceRecord* piece = pieces.engine != nullptr ? pieces.engine->GetPiece(index) : nullptr;
    if (m_mask == nullptr || piece == nullptr)
        return false;
    if (combine == Combine::kReplace)
        DeselectAll(pieces);
    const bool remove = combine == Combine::kRemove;
    piece->selected = remove ? 0 : 1;
    const uint8_t value = remove ? 0 : 255;
    const int32_t w = pieces.width;
    const int32_t pw = piece->Width();
    const uint8_t* mask = piece->mask.GetData();
    if (mask != nullptr) {
        // The box may reach past the image, so it is clipped before the mask is written. With a
        // left side of -4, writing starts at x 0 and reads the piece's mask from column 4.
        const int32_t x0 = std::max(piece->box.left, 0);
        const int32_t x1 = std::min(piece->box.right, w);
        for (int32_t y = std::max(piece->box.top, 0); y < std::min(piece->box.bottom, pieces.height); ++y) {
            const uint8_t* row = mask + size_t(y - piece->box.top) * pw;
            uint8_t* out = m_mask + size_t(y) * w;
            // Only pixels that belong to the piece are written, since neighbouring pieces can
            // share parts of its box.
            for (int32_t x = x0; x < x1; ++x)
                if (row[x - piece->box.left] != 0)
                    out[x] = value;
        }
    }
    return true;
}

PieceSelection::Redraw PieceSelection::Inverse(const Pieces& pieces)
{
    if (!IsReady(pieces))
        return Redraw::kNothing;
    JigsawEngine& engine = *pieces.engine;
    m_anchor = -1;
    // The mask is cleared first and then rebuilt from the flipped flags, so the loop below has
    // only to add pieces.
    std::memset(m_mask, 0, size_t(pieces.width) * pieces.height);
    const uint32_t count = engine.GetPieceCount();
    uint32_t selected = 0;
    for (uint32_t i = 0; i < count; ++i) {
        PieceRecord* piece = engine.GetPiece(i);
        piece->selected = piece->selected ? 0 : 1;
        selected += piece->selected;
    }
    // With everything selected, the coverage gives the mask in one pass, which is cheaper than
    // adding each piece.
    if (count > 0 && selected == count) {
        SelectAll(pieces);
        return Redraw::kSelection;
    }
    // The mask is already clear here, so it agrees with the flags and only the view has to follow.
    if (selected == 0)
        return Redraw::kView;
    for (uint32_t i = 0; i < count; ++i)
        if (engine.GetPiece(i)->selected)
            Select(pieces, i, Combine::kAdd);
    return Redraw::kSelection;
}

bool PieceSelection::SelectByVisibility(const Pieces& pieces, bool hidden)
{
    if (!IsReady(pieces))
        return false;
    m_anchor = -1;
    // The earlier selection is always replaced. Then pieces with shown at 0 are added when hidden
    // is true, and the rest when it is false.
    DeselectAll(pieces);
    for (uint32_t i = 0; i < pieces.engine->GetPieceCount(); ++i)
        if ((pieces.engine->GetPiece(i)->shown == 0) == hidden)
            Select(pieces, i, Combine::kAdd);
    return true;
}

bool PieceSelection::SelectRandom(const Pieces& pieces, bool add, ProgressSink* progress)
{
    if (!IsReady(pieces))
        return false;
    Report(progress, 0);
    m_anchor = -1;
    const uint32_t count = pieces.engine->GetPieceCount();
    std::vector<uint32_t> candidates;
    // Adding draws from the unselected pieces, removing from the selected ones.
    for (uint32_t i = 0; i < count; ++i)
        if ((pieces.engine->GetPiece(i)->selected != 0) != add)
            candidates.push_back(i);
    Report(progress, 5);
    if (candidates.empty())
        return false;
    double value = 5.0;
    RandomPick(
        uint32_t(candidates.size()), count,
        [&](uint32_t k) {
            // Each call adds an equal share of 80 percent, so k calls lead from 5 to 85. With k at
            // 4 the reports are 25, 45, 65 and 85.
            value += 80.0 / k;
            Report(progress, uint8_t(value));
        },
        [&](uint32_t p) { Select(pieces, candidates[p], add ? Combine::kAdd : Combine::kRemove); });
    // The picked number is an index into the candidates, not a piece number, which is why it was
    // looked up there. The remaining percent are left to the caller.
    Report(progress, 85);
    return true;
}

// Measures the pixels actually set in the mask, which can be a smaller area than the piece's box.
// A piece without any set pixel yields the inverted start box, and a missing piece an unset one.
PixelRect PieceSelection::Bounds(const Pieces& pieces, uint32_t index)
{
    const PieceRecord* piece = pieces.engine != nullptr ? pieces.engine->GetPiece(index) : nullptr;
    if (piece == nullptr)
        return PixelRect::Unset();
    PixelRect box{kEmptyBounds, kEmptyBounds, -kEmptyBounds, -kEmptyBounds};
    const uint8_t* mask = piece->mask.GetData();
    const int32_t w = piece->Width();
    for (int32_t y = 0; mask != nullptr && y < piece->Height(); ++y)
        for (int32_t x = 0; x < w; ++x)
            if (mask[size_t(y) * w + x] != 0) {
                box.left = std::min(box.left, piece->box.left + x);
                // Right and bottom are exclusive, hence the added 1: a single pixel in column 3 of
                // a piece at x 10 gives left 13 and right 14.
                box.right = std::max(box.right, piece->box.left + x + 1);
                box.top = std::min(box.top, piece->box.top + y);
                box.bottom = std::max(box.bottom, piece->box.top + y + 1);
            }
    return box;
}

bool PieceSelection::SelectRange(const Pieces& pieces, Combine combine, uint32_t first, uint32_t second)
{
    if (!IsReady(pieces) || first >= pieces.engine->GetPieceCount() || second >= pieces.engine->GetPieceCount())
        return false;
    const PixelRect a = Bounds(pieces, first);
    const PixelRect b = Bounds(pieces, second);
    // The smallest box around both end pieces. An inverted box from a piece without pixels does
    // not affect the minimum and maximum, so the other piece alone decides.
    const PixelRect box{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                        std::max(a.bottom, b.bottom)};
    if (box.IsEmpty())
        return false;
    // Comes after the checks, because a replace deselects at once and a range that fails should
    // leave the selection as it was.
    const bool target = Target(pieces, combine);
    for (uint32_t i = FirstOrdinary(pieces); i < pieces.engine->GetPieceCount(); ++i) {
        const PieceRecord* piece = pieces.engine->GetPiece(i);
        if ((piece->selected != 0) == target)
            continue;
        PixelRect clip = BoxOf(*piece);
        if (!Intersect(clip, box) || piece->mask.GetData() == nullptr)
            continue;
        int64_t inside = 0;
        const int32_t w = piece->Width();
        for (int32_t y = clip.top; y < clip.bottom; ++y) {
            const uint8_t* row = piece->mask.GetData() + size_t(y - piece->box.top) * w;
            for (int32_t x = clip.left; x < clip.right; ++x)
                inside += row[x - piece->box.left] != 0;
        }
        // More than half of the piece must lie inside the box. Of 100 pixels, 51 are enough (100 <
        // 102), while 50 are not (100 < 100 is false).
        if (int64_t(piece->pixelCount) < 2 * inside)
            Select(pieces, i, combine);
    }
    return true;
}

bool PieceSelection::SelectInRect(const Pieces& pieces, PixelRect rect, Combine combine)
{
    // A rectangle wholly outside the image ends here, before anything is deselected.
    if (!IsReady(pieces) || !Intersect(rect, PixelRect{0, 0, pieces.width, pieces.height}))
        return false;
    m_anchor = -1;
    const bool target = Target(pieces, combine);
    for (uint32_t i = FirstOrdinary(pieces); i < pieces.engine->GetPieceCount(); ++i) {
        const PieceRecord* piece = pieces.engine->GetPiece(i);
        // One set mask pixel inside the rectangle is enough; an overlap of the boxes alone is not.
        if ((piece->selected != 0) != target && AnyMaskIn(*piece, rect))
            Select(pieces, i, combine);
    }
    return true;
}

// Even-odd rule; the crossing's product can pass 32 bits on large images.
bool PieceSelection::PointInLasso(const int32_t* xs, const int32_t* ys, int32_t count, int32_t x, int32_t y)
{
    bool inside = false;
    for (int32_t j = 0; j < count; ++j) {
        const int32_t k = j == 0 ? count - 1 : j - 1;
        // Each edge includes its upper end and excludes its lower one, so a corner shared by two
        // edges is not counted twice. Horizontal edges never pass the test, which also keeps the
        // division below from dividing by zero.
        if ((ys[j] <= y && y < ys[k]) || (ys[k] <= y && y < ys[j])) {
            const int64_t cross =
                int64_t(xs[j]) + (int64_t(xs[k]) - xs[j]) * (int64_t(y) - ys[j]) / (int64_t(ys[k]) - ys[j]);
            // Counts the edges to the right of the point. In a square from 0 to 10, the point (5,
            // 5) has only the edge at x 10 to its right, so one flip leaves it inside.
            if (x < cross)
                inside = !inside;
        }
    }
    return inside;
}

bool PieceSelection::LassoCrossesRect(const int32_t* xs, const int32_t* ys, int32_t count, const PixelRect& rect)
{
    const double l = rect.left;
    const double t = rect.top;
    // The sides run through the last pixels inside the rectangle, as right and bottom are
    // exclusive.
    const double r = rect.right - 1;
    const double b = rect.bottom - 1;
    const double sides[4][4] = {{l, t, r, t}, {r, t, r, b}, {r, b, l, b}, {l, b, l, t}};
    for (int32_t j = 0; j < count; ++j) {
        const int32_t k = j == 0 ? count - 1 : j - 1;
        // An edge whose box misses the rectangle's cannot cross it.
        if (std::max(xs[k], xs[j]) < rect.left || std::min(xs[k], xs[j]) > rect.right - 1 ||
            std::max(ys[k], ys[j]) < rect.top || std::min(ys[k], ys[j]) > rect.bottom - 1)
            continue;
        for (const auto& s : sides)
            if (Geometry2D::SegmentsIntersect(xs[k], ys[k], xs[j], ys[j], s[0], s[1], s[2], s[3]))
                return true;
    }
    return false;
}

bool PieceSelection::SelectInLasso(const Pieces& pieces, const int32_t* xs, const int32_t* ys, int32_t count,
                                   Combine combine, ProgressSink* progress)
{
    if (!IsReady(pieces) || count <= 0)
        return false;
    Report(progress, 0);
    // The box of the lasso's points, widened by 1 to make right and bottom exclusive. Clipping it
    // to the image also keeps the pixel loops below within bounds.
    PixelRect lasso{*std::min_element(xs, xs + count), *std::min_element(ys, ys + count),
                    *std::max_element(xs, xs + count) + 1, *std::max_element(ys, ys + count) + 1};
    if (!Intersect(lasso, PixelRect{0, 0, pieces.width, pieces.height}))
        return false;
    Report(progress, 5);
    m_anchor = -1;
    const bool target = Target(pieces, combine);
    const uint32_t total = pieces.engine->GetPieceCount();
    double value = 5.0;
    for (uint32_t i = FirstOrdinary(pieces); i < total; ++i) {
        value += 95.0 / total;
        Report(progress, uint8_t(std::min(value, 100.0)));
        const PieceRecord* piece = pieces.engine->GetPiece(i);
        if ((piece->selected != 0) == target || piece->mask.GetData() == nullptr)
            continue;
        PixelRect box = BoxOf(*piece);
        if (!Intersect(box, lasso))
            continue;
        // The piece's box was clipped to the lasso's, so equal boxes can mean that the lasso lies
        // wholly within the piece's box. A corner test would then tell nothing about the inside,
        // and the pixels have to be examined.
        const bool sameBox =
            box.left == lasso.left && box.top == lasso.top && box.right == lasso.right && box.bottom == lasso.bottom;
        bool taken = false;
        if (!sameBox && !LassoCrossesRect(xs, ys, count, box)) {
            // No lasso edge crosses the box, so it lies entirely on one side of the outline and
            // one corner answers for all of it.
            taken = PointInLasso(xs, ys, count, box.left, box.top);
        } else {
            const int32_t w = piece->Width();
            for (int32_t y = box.top; y < box.bottom && !taken; ++y) {
                const uint8_t* row = piece->mask.GetData() + size_t(y - piece->box.top) * w;
                // Stops at the first pixel that belongs to the piece and lies in the lasso.
                for (int32_t x = box.left; x < box.right && !taken; ++x)
                    taken = row[x - piece->box.left] != 0 && PointInLasso(xs, ys, count, x, y);
            }
        }
        if (taken)
            Select(pieces, i, combine);
    }
    return true;
}

uint32_t PieceSelection::PackPoint(int32_t x, int32_t y)
{
    // Puts x in the high half and y in the low half. The unsigned casts keep the sign bits of a
    // negative y out of x: (-3, 7) becomes 0xFFFD0007. Each coordinate has to fit in 16 signed
    // bits.
    return uint32_t(uint16_t(int16_t(x))) << 16 | uint16_t(int16_t(y));
}

// Both halves are signed: a captured mouse reports points left of and above
// the window.
void PieceSelection::UnpackPoint(uint32_t packed, int32_t& x, int32_t& y)
{
    x = int16_t(uint16_t(packed >> 16));
    y = int16_t(uint16_t(packed & 0xFFFF));
}

bool PieceSelection::TouchesChannel(const Pieces& pieces, uint32_t index, const uint8_t* channel, int32_t width,
                                    int32_t height, uint8_t threshold, bool invert)
{
    const PieceRecord* piece = pieces.engine != nullptr ? pieces.engine->GetPiece(index) : nullptr;
    if (piece == nullptr || channel == nullptr || piece->mask.GetData() == nullptr)
        return false;
    // The channel has one byte per pixel in rows of the given width, so the box is clipped to that
    // size before indexing.
    PixelRect box = BoxOf(*piece);
    if (!Intersect(box, PixelRect{0, 0, width, height}))
        return false;
    const int32_t w = piece->Width();
    for (int32_t y = box.top; y < box.bottom; ++y) {
        const uint8_t* row = piece->mask.GetData() + size_t(y - piece->box.top) * w;
        const uint8_t* values = channel + size_t(y) * width;
        for (int32_t x = box.left; x < box.right; ++x) {
            if (row[x - piece->box.left] == 0)
                continue;
            // Inverting swaps dark and light: a value of 200 becomes 55 and then counts as below a
            // threshold of 128.
            const uint8_t v = invert ? uint8_t(255 - values[x]) : values[x];
            if (v < threshold)
                return true;
        }
    }
    return false;
}

bool PieceSelection::SelectByChannel(const Pieces& pieces, const uint8_t* channel, ChannelSelectMode mode, bool invert,
                                     ProgressSink* progress)
{
    if (!IsReady(pieces) || channel == nullptr)
        return false;
    Report(progress, 0);
    using enum ChannelSelectMode;
    // Starting from an empty selection lets this mode add every piece that touches, whatever its
    // earlier state.
    if (mode == kNew)
        DeselectAll(pieces);
    const uint32_t count = pieces.engine->GetPieceCount();
    double value = 0.0;
    for (uint32_t i = 0; i < count; ++i) {
        value += 100.0 / count;
        Report(progress, uint8_t(std::min(value, 100.0)));
        const bool selected = pieces.engine->GetPiece(i)->selected != 0;
        const bool touch = TouchesChannel(pieces, i, channel, pieces.width, pieces.height, kChannelThreshold, invert);
        // Add and subtract act on pieces that touch the dark area, while intersect removes the
        // selected ones that do not. Pieces whose state would not change are left out, which saves
        // rewriting their mask.
        if ((mode == kNew && touch) || (mode == kAdd && !selected && touch))
            Select(pieces, i, Combine::kAdd);
        else if ((mode == kSubtract && selected && touch) || (mode == kIntersect && selected && !touch))
            Select(pieces, i, Combine::kRemove);
    }
    return true;
}

uint8_t PieceSelection::State(const Pieces& pieces)
{
    const uint32_t count = pieces.engine != nullptr ? pieces.engine->GetPieceCount() : 0;
    uint32_t selected = 0;
    for (uint32_t i = 0; i < count; ++i)
        selected += pieces.engine->GetPiece(i)->selected != 0;
    // Tested first, so that a set without pieces gives 0 rather than passing as fully selected
    // because 0 equals 0.
    if (selected == 0)
        return 0;
    return selected == count ? 1 : 2;
}
