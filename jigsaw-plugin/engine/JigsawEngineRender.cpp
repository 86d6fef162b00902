#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>

#include "framework/base/Arith.h"
#include "framework/base/ThreadPool.h"
#include "framework/base/TryGrow.h"
#include "framework/base/WideVectors.h"
#include "jigsaw-plugin/engine/JigsawEngine.h"

namespace {

// The composite is laid in this many bands of rows (fewer for a lower
// rectangle): progress moves and cancelling is asked about once a band.
constexpr int32_t kCompositeBands = 100;
// A piece's row is laid in runs of at most this many pixels.
constexpr int32_t kComposeRun = 1024;
// A piece is rendered in bands of at least this many rows.
constexpr int32_t kMinBandRows = 16;

// The piece at a position of a list of pieces (null: all of them in order).
uint32_t PieceAt(const uint32_t* indices, int64_t position)
{
    return indices != nullptr ? indices[position] : uint32_t(position);
}

// The blurs run unless a fully opaque overlay is on.
bool BlursAllowed(const EffectBlocks& current)
{
    return !current.overlay.enabled || current.overlay.opacity < 255;
}

void CopyPlanes(const uint8_t* const* from, const int32_t* fromStrides, uint8_t* const* to, int32_t toStride, int count,
                int32_t width, int32_t height)
{
    for (int p = 0; p < count; ++p) {
        for (int32_t y = 0; y < height; ++y) {
            std::memcpy(to[p] + int64_t(y) * toStride, from[p] + int64_t(y) * fromStrides[p], size_t(width));
        }
    }
}

// How a piece's pixel changes the picture's alpha: faded by the piece's
// opacity, accumulated (two half-covered pixels cover three quarters), or
// full wherever something was there before.
enum class AlphaRule {
    kFaded,
    kAccumulate,
    kFull
};

// A row of one colour plane under a piece's row: where the piece covers a
// pixel, its colour over what was laid (blended by the cover) or alone
// where the picture was clear. `before` is the picture's alpha as it was
// before the piece, for every plane of the row.
[[gnu::always_inline]] inline void ComposeColourRow(const uint8_t* __restrict cover, const uint8_t* __restrict before,
                                                    const uint8_t* __restrict source, uint8_t* __restrict out,
                                                    int32_t count)
{
    for (int32_t x = 0; x < count; ++x) {
        const int32_t q = cover[x];
        const int32_t o = out[x];
        const int32_t s = source[x];
        const int32_t laid = before[x] != 0 ? uint8_t(o + ShiftRightArith((s - o) * q, 8)) : s;
        out[x] = uint8_t(q != 0 ? laid : o);
    }
}

template <AlphaRule rule>
[[gnu::always_inline]] inline void ComposeAlphaRow(const uint8_t* __restrict cover, uint8_t* __restrict alpha,
                                                   int32_t count, int32_t opacity)
{
    for (int32_t x = 0; x < count; ++x) {
        const int32_t q = cover[x];
        const int32_t w = alpha[x];
        int32_t laid = 0;
        if constexpr (rule == AlphaRule::kFaded) {
            const int32_t faded = (q * opacity) >> 8;
            laid = w == 0 ? faded : 255 - (((255 - w) * (255 - faded)) >> 8);
        } else if constexpr (rule == AlphaRule::kAccumulate) {
            laid = w == 0 ? q : 255 - (((255 - w) * (255 - q)) >> 8);
        } else {
            laid = w == 0 ? q : 255;
        }
        alpha[x] = uint8_t(q != 0 ? laid : w);
    }
}

// One row of a piece over the picture, a plane at a time so that the loops
// take many pixels at once.
struct PieceRow {
    const uint8_t* cover;
    const uint8_t* const* sources;
    uint8_t* const* outs;
    uint8_t* alpha;
    int colours;
    int32_t count;
    int32_t opacity;  // below 255: faded
    bool accumulate;
};

[[gnu::always_inline]] inline void ComposeRow(const PieceRow& row, uint8_t* before)
{
    std::memcpy(before, row.alpha, size_t(row.count));
    for (int p = 0; p < row.colours; ++p) {
        ComposeColourRow(row.cover, before, row.sources[p], row.outs[p], row.count);
    }
    if (row.opacity < 255) {
        ComposeAlphaRow<AlphaRule::kFaded>(row.cover, row.alpha, row.count, row.opacity);
    } else if (row.accumulate) {
        ComposeAlphaRow<AlphaRule::kAccumulate>(row.cover, row.alpha, row.count, row.opacity);
    } else {
        ComposeAlphaRow<AlphaRule::kFull>(row.cover, row.alpha, row.count, row.opacity);
    }
}

QX_WIDE_VECTORS void ComposeRowWide(const PieceRow& row, uint8_t* before)
{
    ComposeRow(row, before);
}

void ComposeRowBase(const PieceRow& row, uint8_t* before)
{
    ComposeRow(row, before);
}

}  // namespace

void JigsawEngine::EffectColor(const HostColor& color, uint8_t* out) const
{
    if (GetPlaneCount() == 5) {
        out[0] = color.cyan;
        out[1] = color.magenta;
        out[2] = color.yellow;
        out[3] = color.black;
    } else if (GetPlaneCount() == 2 || m_imageMode == 0) {
        out[0] = out[1] = out[2] = color.grey;
        out[3] = 0;
    } else {
        out[0] = color.red;
        out[1] = color.green;
        out[2] = color.blue;
        out[3] = 0;
    }
}

void JigsawEngine::BindPieceBuffers(bool fromWork, uint32_t index)
{
    if (index < m_pieces.Count()) {
        BindPieceBuffers(fromWork, m_pieces[index], *m_workspaces[0]);
    }
}

void JigsawEngine::BindPieceBuffers(bool fromWork, const PieceRecord& piece, PieceWorkspace& workspace) const
{
    const int32_t width = piece.Width();
    const int32_t height = piece.Height();
    uint8_t* own[kMaxPlanes] = {};
    std::copy(std::begin(piece.imagePlanes), std::end(piece.imagePlanes), own);
    uint8_t* work[kMaxPlanes] = {};
    std::copy(workspace.Planes(), workspace.Planes() + kMaxPlanes, work);
    ImageResampler& resampler = workspace.Resampler();
    // The piece fits the work planes (RenderPiece checks), so the binding cannot be refused.
    if (fromWork) {
        (void)resampler.SetSource(work, workspace.Stride(), GetPlaneCount(), 1, width, height);
        (void)resampler.SetDestination(own, width, GetPlaneCount(), 1, width, height);
    } else {
        (void)resampler.SetSource(own, width, GetPlaneCount(), 1, width, height);
        (void)resampler.SetDestination(work, workspace.Stride(), GetPlaneCount(), 1, width, height);
    }
}

bool JigsawEngine::ApplyPieceEffects(uint32_t index)
{
    if (index >= m_pieces.Count()) {
        return false;
    }
    const PieceRecord& piece = m_pieces[index];
    if (!m_workspaces[0]->Holds(piece.Width(), piece.Height(), GetPlaneCount())) {
        return false;
    }
    return RenderPiece(index, *m_workspaces[0]);
}

std::vector<uint32_t> JigsawEngine::LargePieces(const uint32_t* indices, uint32_t count, int32_t workers) const
{
    std::vector<uint32_t> large;
    if (workers < 2) {
        return large;
    }
    const auto area = [&](uint32_t position) {
        const uint32_t index = PieceAt(indices, position);
        return index < m_pieces.Count() ? uint64_t(m_pieces[index].Width()) * uint64_t(m_pieces[index].Height()) : 0;
    };
    uint64_t totalArea = 0;
    for (uint32_t k = 0; k < count; ++k) {
        totalArea += area(k);
    }
    for (uint32_t k = 0; k < count; ++k) {
        if (area(k) * uint64_t(workers) > totalArea && PieceBands(m_pieces[PieceAt(indices, k)], workers) > 1 &&
            !TryPushBack(large, k)) {
            large.clear();  // without room for the list every piece goes whole
            break;
        }
    }
    return large;
}

bool JigsawEngine::ApplyEffectsToPieces(const uint32_t* indices, uint32_t count, const PiecesDone& done)
{
    if (count == 0) {
        return true;
    }
    const int32_t workers = ThreadPool::GetWorkerCount();
    const std::vector<uint32_t> large = LargePieces(indices, count, workers);
    ThreadPool pool(large.empty() ? int32_t(std::min<int64_t>(count, workers)) : workers);
    if (!TryGrowOwners(m_workspaces, size_t(pool.GetWorkers()))) {
        return false;
    }
    // A piece that cannot be rendered keeps what it showed; the others go on.
    bool failed = false;
    uint32_t finished = 0;
    for (const uint32_t position : large) {
        const uint32_t index = PieceAt(indices, position);
        const int32_t bands = PieceBands(m_pieces[index], pool.GetWorkers());
        if (!(bands > 1 ? RenderPieceInBands(index, pool, bands) : RenderPiece(index, *m_workspaces[0]))) {
            failed = true;
        }
        if (done && !done(++finished)) {
            return false;
        }
    }
    std::atomic<bool> failedWhole{false};
    const bool ran = pool.Run(
        count - uint32_t(large.size()),
        [&](int64_t item, int32_t worker) {
            // The item-th position that did not go in bands.
            int64_t position = item;
            for (const uint32_t skipped : large) {
                position += skipped <= position ? 1 : 0;
            }
            const uint32_t index = PieceAt(indices, position);
            PieceWorkspace& workspace = *m_workspaces[size_t(worker)];
            const bool fits = index < m_pieces.Count() &&
                              workspace.Fit(m_pieces[index].Width(), m_pieces[index].Height(), GetPlaneCount());
            if (!fits || !RenderPiece(index, workspace)) {
                failedWhole = true;
            }
            return true;
        },
        [&](int64_t more) { return !done || done(finished + uint32_t(more)); });
    return ran && !failed && !failedWhole;
}

int32_t JigsawEngine::PieceBands(const PieceRecord& piece, int32_t workers) const
{
    const EffectBlocks& current = piece.current;
    // Each effect taken here changes a colour row from that row alone (the
    // bevel also from the mask rows near it), so the bands give the bytes of
    // the whole piece; the blurs reach along the columns.
    const bool blurs = BlursAllowed(current) && (current.motionBlur.enabled || current.blur.enabled);
    const bool rowBevel =
        !current.bevel.enabled || ImageResampler::BevelGoesByRows(current.bevel.size, current.bevel.soften);
    if (blurs || !rowBevel || piece.sourcePlanes[0] == nullptr) {
        return 1;
    }
    // Twice as many bands as workers even out rows of unequal work.
    return std::max(1, std::min(2 * workers, piece.Height() / kMinBandRows));
}

bool JigsawEngine::RenderPieceInBands(uint32_t index, ThreadPool& pool, int32_t bands)
{
    PieceRecord& piece = m_pieces[index];
    const int32_t width = piece.Width();
    const int32_t height = piece.Height();
    const BevelParams& bevel = piece.current.bevel;
    // Every worker's bevel memory is had before a pixel changes: without it
    // the piece goes whole on one worker, failing or not as it would there.
    for (int32_t worker = 0; worker < pool.GetWorkers(); ++worker) {
        if (bevel.enabled && !m_workspaces[size_t(worker)]->Resampler().ReserveBevelRows(bevel.size, width)) {
            return RenderPiece(index, *m_workspaces[0]);
        }
    }
    const auto bandRows = [&](int64_t band) {
        return Rows{0, int32_t(int64_t(height) * band / bands), width, int32_t(int64_t(height) * (band + 1) / bands)};
    };
    pool.RunAll(bands, [&](int64_t band, int32_t worker) {
        const Rows rows = bandRows(band);
        uint8_t* own[kMaxPlanes] = {};
        const uint8_t* from[kMaxPlanes] = {};
        for (int p = 0; p < GetPlaneCount(); ++p) {
            own[p] = piece.imagePlanes[p] + int64_t(rows.top) * width;
            from[p] = piece.sourcePlanes[p] + int64_t(rows.top) * piece.sourceStrides[p];
        }
        const int32_t rowCount = rows.bottom - rows.top;
        CopyPlanes(from, piece.sourceStrides, own, width, GetPlaneCount(), width, rowCount);
        ImageResampler& resampler = m_workspaces[size_t(worker)]->Resampler();
        PixelEffects(piece.current, resampler, [&]() {
            (void)resampler.SetSource(own, width, GetPlaneCount(), 1, width, rowCount);
            (void)resampler.SetDestination(own, width, GetPlaneCount(), 1, width, rowCount);
        });
    });
    // The bevel reads the mask rows around its band: they are all copied by now.
    if (bevel.enabled) {
        pool.RunAll(bands, [&](int64_t band, int32_t worker) {
            ImageResampler& resampler = m_workspaces[size_t(worker)]->Resampler();
            uint8_t* own[kMaxPlanes] = {};
            std::copy(std::begin(piece.imagePlanes), std::end(piece.imagePlanes), own);
            // The piece fits its own planes, so the binding cannot be refused.
            (void)resampler.SetSource(own, width, GetPlaneCount(), 1, width, height);
            (void)resampler.SetDestination(own, width, GetPlaneCount(), 1, width, height);
            const Rows rows = bandRows(band);
            BevelPiece(bevel, resampler, &rows);
        });
    }
    piece.rendered = piece.current;
    return true;
}

void JigsawEngine::PixelEffects(const EffectBlocks& current, ImageResampler& resampler,
                                const std::function<void()>& bind) const
{
    // The effects report their own failures through the resampler; the next
    // effect goes on from what the last one left, so their results are not
    // looked at.
    if (current.overlay.enabled) {
        uint8_t color[4];
        EffectColor(current.overlay.color, color);
        bind();
        (void)resampler.ColorOverlay(color, current.overlay.opacity);
    }
    if (current.hsl.enabled && m_imageMode == 1) {
        bind();
        (void)resampler.HueSaturationLightness(current.hsl.hue, current.hsl.saturation, current.hsl.lightness, 1);
    }
    if (current.brightnessContrast.enabled) {
        bind();
        (void)resampler.BrightnessContrast(current.brightnessContrast.brightness, current.brightnessContrast.contrast,
                                           128);
    }
}

void JigsawEngine::BevelPiece(const BevelParams& bevel, ImageResampler& resampler, const Rows* band) const
{
    uint8_t highlight[4];
    uint8_t shadow[4];
    EffectColor(bevel.highlight, highlight);
    EffectColor(bevel.shadow, shadow);
    if (band == nullptr) {
        (void)resampler.Bevel(bevel.size, bevel.depth, bevel.soften, bevel.lightX, bevel.lightY, bevel.lightZ,
                              highlight, bevel.highlightOpacity, shadow, bevel.shadowOpacity);
    } else {
        (void)resampler.BevelRows(band->top, band->bottom, bevel.size, bevel.depth, bevel.soften, bevel.lightX,
                                  bevel.lightY, bevel.lightZ, highlight, bevel.highlightOpacity, shadow,
                                  bevel.shadowOpacity);
    }
}

// Reads only the engine's settings and this piece; writes only this piece
// and the workspace, so that pieces can render side by side.
bool JigsawEngine::RenderPiece(uint32_t index, PieceWorkspace& workspace)
{
    if (index >= m_pieces.Count() || m_pieces[index].sourcePlanes[0] == nullptr) {
        return false;
    }
    PieceRecord& piece = m_pieces[index];
    const int32_t width = piece.Width();
    const int32_t height = piece.Height();
    const EffectBlocks& current = piece.current;
    // The opacity shows even when the other effects cannot run.
    piece.rendered.opacity = current.opacity;
    const bool blursAllowed = BlursAllowed(current);
    // The motion blur reads pixels along slanted lines after it has written
    // others, so its pixels must lie on another side; every other effect
    // reads each pixel (a row, or a column of its own output) before it
    // writes it, and runs in the piece's own planes.
    const bool twoSides = current.motionBlur.enabled && blursAllowed;
    if (twoSides && !workspace.Fit(width, height, GetPlaneCount())) {
        return false;
    }
    uint8_t* own[kMaxPlanes] = {};
    std::copy(std::begin(piece.imagePlanes), std::end(piece.imagePlanes), own);
    const int32_t workStride = workspace.Stride();
    if (twoSides) {
        CopyPlanes(piece.sourcePlanes, piece.sourceStrides, workspace.Planes(), workStride, GetPlaneCount(), width,
                   height);
    } else {
        CopyPlanes(piece.sourcePlanes, piece.sourceStrides, own, width, GetPlaneCount(), width, height);
    }
    ImageResampler& resampler = workspace.Resampler();
    // With two sides the pixels alternate between the work planes and the
    // piece's own: each effect that runs reads one side and writes the other.
    bool inWork = true;
    const auto bind = [&]() {
        if (twoSides) {
            BindPieceBuffers(inWork, piece, workspace);
            inWork = !inWork;
            return;
        }
        // The piece fits its own planes, so the binding cannot be refused.
        (void)resampler.SetSource(own, width, GetPlaneCount(), 1, width, height);
        (void)resampler.SetDestination(own, width, GetPlaneCount(), 1, width, height);
    };
    PixelEffects(current, resampler, bind);
    if (current.motionBlur.enabled && blursAllowed) {
        bind();
        (void)resampler.MotionBlur(current.motionBlur.angle, current.motionBlur.radius, false, true);
    }
    if (current.blur.enabled && blursAllowed) {
        bind();
        (void)resampler.GaussianBlur(current.blur.radius, false, true);
    }
    if (current.bevel.enabled) {
        bind();
        BevelPiece(current.bevel, resampler, nullptr);
    }
    piece.rendered = current;
    if (twoSides && inWork) {
        const int32_t workStrides[kMaxPlanes] = {workStride, workStride, workStride, workStride, workStride};
        CopyPlanes(workspace.Planes(), workStrides, own, width, GetPlaneCount(), width, height);
    }
    return true;
}

void JigsawEngine::ComposePiece(const PieceRecord& piece, const Rows& rows, uint8_t* const* planes, int32_t stride,
                                uint8_t planeCount, bool accumulate) const
{
    if (!piece.shown || piece.image.IsEmpty()) {
        return;
    }
    const OpacityParams& opacity = piece.rendered.opacity;
    if (opacity.enabled && opacity.opacity == 0) {
        return;
    }
    const int32_t x0 = std::max(piece.box.left, rows.left);
    const int32_t y0 = std::max(piece.box.top, rows.top);
    const int32_t x1 = std::min(piece.box.right, rows.right);
    const int32_t y1 = std::min(piece.box.bottom, rows.bottom);
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    const int colours = planeCount - 1;
    PieceRow row{};
    row.colours = std::min(colours, GetPlaneCount() - 1);
    row.opacity = opacity.enabled ? opacity.opacity : 255;
    row.accumulate = accumulate;
    const uint8_t* sources[kMaxPlanes] = {};
    uint8_t* outs[kMaxPlanes] = {};
    row.sources = sources;
    row.outs = outs;
    const uint8_t* pieceAlpha = piece.imagePlanes[GetPlaneCount() - 1];
    const int32_t pieceStride = piece.Width();
    const bool wide = WideVectors::Usable();
    uint8_t before[kComposeRun];
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; x += kComposeRun) {
            const int64_t out = int64_t(y) * stride + x;
            const int64_t in = int64_t(y - piece.box.top) * pieceStride + (x - piece.box.left);
            for (int p = 0; p < row.colours; ++p) {
                sources[p] = piece.imagePlanes[p] + in;
                outs[p] = planes[p] + out;
            }
            row.cover = pieceAlpha + in;
            row.alpha = planes[colours] + out;
            row.count = std::min(kComposeRun, x1 - x);
            wide ? ComposeRowWide(row, before) : ComposeRowBase(row, before);
        }
    }
}

bool JigsawEngine::Composite(int32_t width, int32_t height, uint8_t* const* planes, int32_t stride, uint8_t planeCount,
                             const uint8_t* coverage, int32_t coverageStride, int32_t left, int32_t top, int32_t right,
                             int32_t bottom, uint8_t accumulate, uint8_t progressFrom, uint8_t progressTo)
{
    if (planes == nullptr || planeCount < 2 || planeCount > kMaxPlanes || width <= 0 || height <= 0 || stride < width) {
        return false;
    }
    const double from = progressFrom;
    const double to = progressTo;
    if (!m_pieces.IsEmpty()) {
        StepProgress(0, from, to);
        if (Cancelled()) {
            return false;
        }
    }
    if (left == kUnsetCoord && top == kUnsetCoord && right == kUnsetCoord && bottom == kUnsetCoord) {
        left = 0;
        top = 0;
        right = width;
        bottom = height;
    }
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width);
    bottom = std::min(bottom, height);
    if (left >= right || top >= bottom) {
        return true;
    }
    if (!m_pieces.IsEmpty()) {
        StepProgress(1, from, to);
        if (Cancelled()) {
            return false;
        }
    }
    const int colours = planeCount - 1;
    uint8_t* alpha = planes[colours];
    // Bands of rows side by side: each pixel is in one band.
    const int32_t bands = std::min(kCompositeBands, bottom - top);
    ThreadPool pool(int32_t(std::min<int64_t>(bands, ThreadPool::GetWorkerCount())));
    const auto bandRows = [&](int64_t band) {
        return Rows{left, top + int32_t(int64_t(bottom - top) * band / bands), right,
                    top + int32_t(int64_t(bottom - top) * (band + 1) / bands)};
    };
    // Nothing composed leaves nothing visible: the alpha starts from 0 even
    // without pieces, so no stale transparency reaches the caller.
    pool.RunAll(bands, [&](int64_t band, int32_t) {
        const Rows rows = bandRows(band);
        for (int32_t y = rows.top; y < rows.bottom; ++y) {
            std::memset(alpha + int64_t(y) * stride + left, 0, size_t(right - left));
        }
    });
    if (m_pieces.IsEmpty()) {
        return true;
    }
    StepProgress(5, from, to);
    if (Cancelled()) {
        return false;
    }
    // Each band lays every piece that reaches it in index order: each pixel
    // sees the pieces in the order of one pass.
    const bool composed = pool.Run(
        bands,
        [&](int64_t band, int32_t) {
            const Rows rows = bandRows(band);
            for (const PieceRecord& piece : m_pieces) {
                ComposePiece(piece, rows, planes, stride, planeCount, accumulate != 0);
            }
            return true;
        },
        [&](int64_t finished) {
            StepProgress(5 + 85.0 * double(finished) / bands, from, to);
            return !Cancelled();
        });
    if (!composed) {
        return false;
    }
    StepProgress(90, from, to);
    if (Cancelled()) {
        return false;
    }
    if (coverage != nullptr) {
        pool.RunAll(bands, [&](int64_t band, int32_t) {
            const Rows rows = bandRows(band);
            for (int32_t y = rows.top; y < rows.bottom; ++y) {
                uint8_t* row = alpha + int64_t(y) * stride;
                const uint8_t* limit = coverage + int64_t(y) * coverageStride;
                for (int32_t x = left; x < right; ++x) {
                    row[x] = std::min(row[x], limit[x]);
                }
            }
        });
    }
    StepProgress(100, from, to);
    return !Cancelled();
}
