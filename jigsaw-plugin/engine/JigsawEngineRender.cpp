#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>

#include "framework/base/ThreadPool.h"
#include "framework/base/TryGrow.h"
#include "jigsaw-plugin/engine/JigsawEngine.h"

namespace {

// The composite is laid in this many bands of rows (fewer for a lower
// rectangle): progress moves and cancelling is asked about once a band.
constexpr int32_t kCompositeBands = 100;

void CopyPlanes(const uint8_t* const* from, const int32_t* fromStrides, uint8_t* const* to, int32_t toStride, int count,
                int32_t width, int32_t height)
{
    for (int p = 0; p < count; ++p) {
        for (int32_t y = 0; y < height; ++y) {
            std::memcpy(to[p] + int64_t(y) * toStride, from[p] + int64_t(y) * fromStrides[p], size_t(width));
        }
    }
}

}  // namespace

void JigsawEngine::EffectColor(const HostColor& color, uint8_t* out) const
{
    if (m_planeCount == 5) {
        out[0] = color.cyan;
        out[1] = color.magenta;
        out[2] = color.yellow;
        out[3] = color.black;
    } else if (m_planeCount == 2 || m_imageMode == 0) {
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
    if (index < m_pieces.size()) {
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
        (void)resampler.SetSource(work, workspace.Stride(), m_planeCount, 1, width, height);
        (void)resampler.SetDestination(own, width, m_planeCount, 1, width, height);
    } else {
        (void)resampler.SetSource(own, width, m_planeCount, 1, width, height);
        (void)resampler.SetDestination(work, workspace.Stride(), m_planeCount, 1, width, height);
    }
}

bool JigsawEngine::ApplyPieceEffects(uint32_t index)
{
    if (index >= m_pieces.size()) {
        return false;
    }
    const PieceRecord& piece = m_pieces[index];
    if (!m_workspaces[0]->Holds(piece.Width(), piece.Height(), m_planeCount)) {
        return false;
    }
    return RenderPiece(index, *m_workspaces[0]);
}

bool JigsawEngine::ApplyEffectsToPieces(const uint32_t* indices, uint32_t count, const PiecesDone& done)
{
    if (count == 0) {
        return true;
    }
    ThreadPool pool(int32_t(std::min<int64_t>(count, ThreadPool::GetWorkerCount())));
    if (!TryGrowOwners(m_workspaces, size_t(pool.GetWorkers()))) {
        return false;
    }
    // A piece that cannot be rendered keeps what it showed; the others go on.
    std::atomic<bool> failed{false};
    const bool finished = pool.Run(
        count,
        [&](int64_t item, int32_t worker) {
            const uint32_t index = indices != nullptr ? indices[item] : uint32_t(item);
            PieceWorkspace& workspace = *m_workspaces[size_t(worker)];
            const bool fits = index < m_pieces.size() &&
                              workspace.Fit(m_pieces[index].Width(), m_pieces[index].Height(), m_planeCount);
            if (!fits || !RenderPiece(index, workspace)) {
                failed = true;
            }
            return true;
        },
        [&](int64_t finishedPieces) { return !done || done(uint32_t(finishedPieces)); });
    return finished && !failed;
}

// Reads only the engine's settings and this piece; writes only this piece
// and the workspace, so that pieces can render side by side.
bool JigsawEngine::RenderPiece(uint32_t index, PieceWorkspace& workspace)
{
    if (index >= m_pieces.size() || m_pieces[index].sourcePlanes[0] == nullptr) {
        return false;
    }
    PieceRecord& piece = m_pieces[index];
    const int32_t width = piece.Width();
    const int32_t height = piece.Height();
    const EffectBlocks& current = piece.current;
    EffectBlocks& rendered = piece.rendered;
    rendered.opacity = current.opacity;
    const bool blursAllowed = !current.overlay.enabled || current.overlay.opacity < 255;
    // The motion blur reads pixels along slanted lines after it has written
    // others, so its pixels must lie on another side; every other effect
    // reads each pixel (a row, or a column of its own output) before it
    // writes it, and runs in the piece's own planes.
    const bool twoSides = current.motionBlur.enabled && blursAllowed;
    if (twoSides && !workspace.Fit(width, height, m_planeCount)) {
        return false;
    }
    uint8_t* own[kMaxPlanes] = {};
    std::copy(std::begin(piece.imagePlanes), std::end(piece.imagePlanes), own);
    const int32_t workStride = workspace.Stride();
    if (twoSides) {
        CopyPlanes(piece.sourcePlanes, piece.sourceStrides, workspace.Planes(), workStride, m_planeCount, width,
                   height);
    } else {
        CopyPlanes(piece.sourcePlanes, piece.sourceStrides, own, width, m_planeCount, width, height);
    }
    ImageResampler& resampler = workspace.Resampler();
    // With two sides the pixels alternate between the work planes and the
    // piece's own: each effect that runs reads one side and writes the other.
    // The effects report their own failures through the resampler; the next
    // effect goes on from what the last one left, so their results are not
    // looked at.
    bool inWork = true;
    const auto bind = [&]() {
        if (twoSides) {
            BindPieceBuffers(inWork, piece, workspace);
            inWork = !inWork;
            return;
        }
        // The piece fits its own planes, so the binding cannot be refused.
        (void)resampler.SetSource(own, width, m_planeCount, 1, width, height);
        (void)resampler.SetDestination(own, width, m_planeCount, 1, width, height);
    };
    uint8_t color[4];
    if (current.overlay.enabled) {
        EffectColor(current.overlay.color, color);
        bind();
        (void)resampler.ColorOverlay(color, current.overlay.opacity);
    }
    rendered.overlay = current.overlay;
    if (current.hsl.enabled && m_imageMode == 1) {
        bind();
        (void)resampler.HueSaturationLightness(current.hsl.hue, current.hsl.saturation, current.hsl.lightness, 1);
    }
    rendered.hsl = current.hsl;
    if (current.brightnessContrast.enabled) {
        bind();
        (void)resampler.BrightnessContrast(current.brightnessContrast.brightness, current.brightnessContrast.contrast,
                                           128);
    }
    rendered.brightnessContrast = current.brightnessContrast;
    if (current.motionBlur.enabled && blursAllowed) {
        bind();
        (void)resampler.MotionBlur(current.motionBlur.angle, current.motionBlur.radius, false, true);
    }
    rendered.motionBlur = current.motionBlur;
    if (current.blur.enabled && blursAllowed) {
        bind();
        (void)resampler.GaussianBlur(current.blur.radius, false, true);
    }
    rendered.blur = current.blur;
    if (current.bevel.enabled) {
        const BevelParams& bevel = current.bevel;
        uint8_t highlight[4];
        uint8_t shadow[4];
        EffectColor(bevel.highlight, highlight);
        EffectColor(bevel.shadow, shadow);
        bind();
        (void)resampler.Bevel(bevel.size, bevel.depth, bevel.soften, bevel.lightX, bevel.lightY, bevel.lightZ,
                              highlight, bevel.highlightOpacity, shadow, bevel.shadowOpacity);
    }
    rendered.bevel = current.bevel;
    if (twoSides && inWork) {
        const int32_t workStrides[kMaxPlanes] = {workStride, workStride, workStride, workStride, workStride};
        CopyPlanes(workspace.Planes(), workStrides, own, width, m_planeCount, width, height);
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
    const int32_t m = opacity.enabled ? opacity.opacity : 255;
    const int colours = planeCount - 1;
    uint8_t* alpha = planes[colours];
    const int pieceColours = std::min(colours, m_planeCount - 1);
    const uint8_t* pieceAlpha = piece.imagePlanes[m_planeCount - 1];
    const int32_t pieceStride = piece.Width();
    for (int32_t y = y0; y < y1; ++y) {
        const int64_t outRow = int64_t(y) * stride;
        const int64_t inRow = int64_t(y - piece.box.top) * pieceStride - piece.box.left;
        for (int32_t x = x0; x < x1; ++x) {
            const int32_t q = pieceAlpha[inRow + x];
            if (q == 0) {
                continue;
            }
            uint8_t& w = alpha[outRow + x];
            const int32_t before = w;
            for (int p = 0; p < pieceColours; ++p) {
                uint8_t& out = planes[p][outRow + x];
                const int32_t source = piece.imagePlanes[p][inRow + x];
                out = before != 0 ? uint8_t(out + (((source - out) * q) >> 8)) : uint8_t(source);
            }
            if (m < 255) {
                const int32_t faded = (q * m) >> 8;
                w = before == 0 ? uint8_t(faded) : uint8_t(255 - (((255 - before) * (255 - faded)) >> 8));
            } else if (accumulate) {
                w = before == 0 ? uint8_t(q) : uint8_t(255 - (((255 - before) * (255 - q)) >> 8));
            } else {
                w = before == 0 ? uint8_t(q) : 255;
            }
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
    if (!m_pieces.empty()) {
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
    if (!m_pieces.empty()) {
        StepProgress(1, from, to);
        if (Cancelled()) {
            return false;
        }
    }
    const int colours = planeCount - 1;
    uint8_t* alpha = planes[colours];
    // Nothing composed leaves nothing visible: the alpha starts from 0 even
    // without pieces, so no stale transparency reaches the caller.
    for (int32_t y = top; y < bottom; ++y) {
        std::memset(alpha + int64_t(y) * stride + left, 0, size_t(right - left));
    }
    if (m_pieces.empty()) {
        return true;
    }
    StepProgress(5, from, to);
    if (Cancelled()) {
        return false;
    }
    // Bands of rows side by side, each laying every piece that reaches it
    // in index order: each pixel sees the pieces in the order of one pass.
    const int32_t bands = std::min(kCompositeBands, bottom - top);
    ThreadPool pool(int32_t(std::min<int64_t>(bands, ThreadPool::GetWorkerCount())));
    const bool composed = pool.Run(
        bands,
        [&](int64_t band, int32_t) {
            const Rows rows{left, top + int32_t(int64_t(bottom - top) * band / bands), right,
                            top + int32_t(int64_t(bottom - top) * (band + 1) / bands)};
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
        for (int32_t y = top; y < bottom; ++y) {
            uint8_t* row = alpha + int64_t(y) * stride;
            const uint8_t* limit = coverage + int64_t(y) * coverageStride;
            for (int32_t x = left; x < right; ++x) {
                row[x] = std::min(row[x], limit[x]);
            }
        }
    }
    StepProgress(100, from, to);
    return !Cancelled();
}
