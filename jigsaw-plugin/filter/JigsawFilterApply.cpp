// The three write-backs into the host's work rectangle.
#include <algorithm>

#include "framework/base/ThreadPool.h"
#include "framework/imaging/PlanarImage.h"
#include "jigsaw-plugin/filter/EngineMessages.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"

namespace {

constexpr int32_t kWhole = kUnsetCoord;
constexpr uint8_t kAlphaOnly = 8;  // PlanarImage::Fill's plane mask of the alpha plane

}  // namespace

void JigsawFilter::Report(uint8_t percent)
{
    m_hostProgress.OnProgress(percent, this);
}

void JigsawFilter::FlattenPlane(uint8_t* plane, const uint8_t* alpha, uint8_t background) const
{
    ThreadPool::ForParts(WorkPixels(), kPixelsAPart, [&](uint64_t begin, uint64_t end) {
        for (uint64_t i = begin; i < end; ++i) {
            const uint32_t a = alpha[i];
            plane[i] = uint8_t(((255 - a) * background + plane[i] * a) / 255);
        }
    });
}

// The knives replace the work rectangle: with editable transparency they
// become the layer's transparency over the foreground colour; without it
// they are drawn in the foreground colour over the background colour.
bool JigsawFilter::ApplyLines()
{
    JigsawEngine::ProgressScope scope(m_engine, &m_hostProgress);
    Report(0);
    MemoryBuffer mask;
    if (WorkPixels() == 0 || mask.Allocate(uint32_t(WorkPixels())) == nullptr)
        return false;
    Report(5);
    const int32_t w = m_workWidth;
    if (!m_engine.RasterizeKnives(w, m_workHeight, mask.GetData(), w, 5, 95))
        return false;
    const HostImageInfo* info = GetImageInfo();
    const HostRect& r = info->filterRect;
    const uint8_t colours = ColourPlaneCount();
    const uint8_t* m = mask.GetData();
    if (info->transparencyEditable) {
        if (!WritePlane(uint8_t(info->planeCount - 1), r.left, r.top, r.right, r.bottom, m, uint32_t(w)))
            return false;
        for (uint8_t p = 0; p < colours; ++p) {
            if (!FillPlane(p, r.left, r.top, r.right, r.bottom, info->foregroundColor[p]))
                return false;
        }
    } else {
        MemoryBuffer plane;
        if (plane.Allocate(uint32_t(WorkPixels())) == nullptr)
            return false;
        uint8_t* out = plane.GetData();
        for (uint8_t p = 0; p < colours; ++p) {
            const uint32_t fore = info->foregroundColor[p];
            const uint32_t back = info->backgroundColor[p];
            ThreadPool::ForParts(WorkPixels(), kPixelsAPart, [&](uint64_t begin, uint64_t end) {
                for (uint64_t i = begin; i < end; ++i)
                    out[i] = uint8_t(((255 - m[i]) * back + m[i] * fore) / 255);
            });
            if (!WritePlane(p, r.left, r.top, r.right, r.bottom, out, uint32_t(w)))
                return false;
        }
    }
    Report(100);
    return true;
}

// The main window's puzzle as it rendered it, RGB documents only. When the
// cut left no pieces, nothing is shown: the alpha is cleared, whatever the
// window left in it.
bool JigsawFilter::ApplyRendered(PlanarImage& image)
{
    const HostImageInfo* info = GetImageInfo();
    if (info->colorMode != kHostColorRgb || image.GetFormat() != kRgba || image.GetWidth() != m_workWidth ||
        image.GetHeight() != m_workHeight)
        return false;
    if (m_engine.GetPieceCount() == 0)
        image.Fill(0, kAlphaOnly, kWhole, kWhole, kWhole, kWhole);
    else if (!ComposeOverlapsSolid(image))
        return false;
    const HostRect& r = info->filterRect;
    const uint32_t stride = uint32_t(m_workWidth);
    Report(0);
    if (info->transparencyEditable) {
        for (uint8_t k = 0; k < 4; ++k) {
            Report(uint8_t(25 * k));
            if (!WritePlane(k, r.left, r.top, r.right, r.bottom, image.GetPlane(k), stride))
                return false;
        }
    } else {
        for (uint8_t c = 0; c < 3; ++c) {
            const uint8_t p = uint8_t(30 * c);
            Report(p);
            FlattenPlane(image.GetPlane(c), image.GetPlane(3), info->backgroundColor[c]);
            Report(uint8_t(p + 15));
            if (!WritePlane(c, r.left, r.top, r.right, r.bottom, image.GetPlane(c), stride))
                return false;
        }
    }
    Report(100);
    return true;
}

// The window lays thick anti-aliased knives softly over the pieces beside
// them, so that their shared pixels stay partly see-through on screen. The
// result gives overlapping pieces full alpha, as the write-back of the
// pieces does: the colours stay, and a repeat writes the same layer.
bool JigsawFilter::ComposeOverlapsSolid(PlanarImage& image)
{
    if (m_engine.GetKnifeThickness() == 0 || m_engine.GetAntiAliasing() == 0)
        return true;
    JigsawEngine::ProgressScope scope(m_engine, nullptr);
    uint8_t* planes[4] = {image.GetPlane(0), image.GetPlane(1), image.GetPlane(2), image.GetPlane(3)};
    return m_engine.Composite(m_workWidth, m_workHeight, planes, m_workWidth, 4, m_coverage, m_workWidth, kWhole,
                              kWhole, kWhole, kWhole, 0, 0, 100);
}

bool JigsawFilter::ApplyPieces(uint32_t count, const PieceEffects* effects)
{
    JigsawEngine::ProgressScope scope(m_engine, &m_hostProgress);
    Report(0);
    const uint8_t colours = ColourPlaneCount();
    const uint64_t planeSize = WorkPixels();
    const uint64_t size = (uint64_t(colours) + 1) * planeSize;
    MemoryBuffer buffer;
    if (planeSize == 0 || size > UINT32_MAX || buffer.Allocate(uint32_t(size)) == nullptr) {
        SetResultMemoryFull();
        return false;
    }
    uint8_t* planes[PieceRecord::kMaxPlanes] = {};
    for (uint8_t k = 0; k <= colours; ++k)
        planes[k] = buffer.GetData() + k * planeSize;
    const HostRect& r = GetImageInfo()->filterRect;
    const int32_t w = m_workWidth;
    for (uint8_t p = 0; p < colours; ++p) {
        Report(p);
        if (!ReadPlane(p, r.left, r.top, r.right, r.bottom, planes[p], uint32_t(w)))
            return false;
    }
    Report(7);
    if (!m_engine.CutPieces(w, m_workHeight, m_coverage, w, planes, w, colours, 7, 60, false)) {
        ShowCutFailure(m_engine.GetCutFailure());
        return false;
    }
    if (!RunEffects(count, effects))
        return false;
    // The pieces are laid out once and rendered no more: their masks go
    // before the composite takes its memory, and the pieces after it.
    m_engine.ReleaseSources();
    Report(80);
    if (!m_engine.Composite(w, m_workHeight, planes, w, uint8_t(colours + 1), m_coverage, w, kWhole, kWhole, kWhole,
                            kWhole, 0, 80, 90))
        return false;
    m_engine.FreePieces();
    m_engine.ReleasePieceMemory();
    return WriteComposed(planes, colours, 92);
}

// The records give the new pieces their effects when they are as many as
// the pieces; otherwise every piece keeps the default effects the cut gave
// it, and the user is told once.
bool JigsawFilter::RunEffects(uint32_t count, const PieceEffects* effects)
{
    const uint32_t pieces = m_engine.GetPieceCount();
    const bool matching = count != 0 && count == pieces && effects != nullptr;
    if (count != 0 && !matching)
        ShowMessageBox(kPiecesChangedText, kAttentionCaption);
    for (uint32_t i = 0; matching && i < pieces; ++i) {
        PieceRecord* piece = m_engine.GetPiece(i);
        piece->current = effects[i].blocks;
        piece->shown = effects[i].shown;
    }
    m_engine.StepProgress(0, 60, 80);
    return m_engine.ApplyEffectsToPieces(nullptr, pieces, [&](uint32_t finished) {
        m_engine.StepProgress(100.0 * finished / pieces, 60, 80);
        return true;
    });
}

bool JigsawFilter::WriteComposed(uint8_t* const* planes, uint8_t colourPlanes, uint8_t firstProgress)
{
    const HostImageInfo* info = GetImageInfo();
    const HostRect& r = info->filterRect;
    const uint32_t stride = uint32_t(m_workWidth);
    const uint8_t* alpha = planes[colourPlanes];
    const uint8_t written = info->transparencyEditable ? uint8_t(colourPlanes + 1) : colourPlanes;
    for (uint8_t k = 0; k < written; ++k) {
        const uint8_t hostPlane = k == colourPlanes ? uint8_t(info->planeCount - 1) : k;
        if (!info->transparencyEditable)
            FlattenPlane(planes[k], alpha, info->backgroundColor[k]);
        if (!WritePlane(hostPlane, r.left, r.top, r.right, r.bottom, planes[k], stride))
            return false;
        Report(uint8_t(firstProgress + 2 * k));
    }
    Report(100);
    return true;
}
