// The work rectangle and its coverage plane.
#include <cstring>

#include "framework/base/ThreadPool.h"
#include "framework/imaging/OpaqueBounds.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"

uint8_t JigsawFilter::ColourPlaneCount() const
{
    const HostImageInfo* info = GetImageInfo();
    return uint8_t(info->planeCount - (info->hasTransparency ? 1 : 0));
}

// Without a selection, only the layer's content is worked on: the filter
// rectangle shrinks to the box of the transparency's non-zero pixels. A layer
// with no content at all keeps its rectangle (knives can still be drawn on
// an empty layer).
bool JigsawFilter::NarrowToTransparency(MemoryBuffer& plane)
{
    HostImageInfo* info = GetImageInfo();
    HostRect& r = info->filterRect;
    const uint64_t width = uint64_t(int64_t(r.right) - r.left);
    const uint64_t height = uint64_t(int64_t(r.bottom) - r.top);
    const uint64_t size = width * height;
    if (width > INT32_MAX || height > INT32_MAX || size > UINT32_MAX || plane.Allocate(uint32_t(size)) == nullptr) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    if (!ReadPlane(uint8_t(info->planeCount - 1), r.left, r.top, r.right, r.bottom, plane.GetData(), uint32_t(width)))
        return false;
    PixelRect box;
    if (!FindOpaqueBounds(plane.GetData(), int32_t(width), int32_t(height), box))
        return true;
    if (box.right - box.left > kMaxNarrowedSide || box.bottom - box.top > kMaxNarrowedSide) {
        SetError(kErrorBadArgument);
        return false;
    }
    const int32_t left = r.left;
    const int32_t top = r.top;
    r.left = left + box.left;
    r.top = top + box.top;
    r.right = left + box.right;
    r.bottom = top + box.bottom;
    return true;
}

bool JigsawFilter::PrepareSource(bool buildCoverage)
{
    m_coverageBuffer.Free();
    m_coverage = nullptr;
    m_workWidth = 0;
    m_workHeight = 0;
    HostImageInfo* info = GetImageInfo();
    const HostRect& r = info->filterRect;
    if (int64_t(r.right) - r.left <= 0 || int64_t(r.bottom) - r.top <= 0) {
        SetError(kErrorBadArgument);
        return false;
    }
    const HostRect layerRect = r;
    MemoryBuffer alpha;
    if (info->hasTransparency && !info->hostMask && !info->hasSelection && !NarrowToTransparency(alpha))
        return false;
    // Piece sides, plane rows and the knives' raster are 16-bit: a larger
    // work rectangle is refused, never cut down.
    if (int64_t(r.right) - r.left > JigsawEngine::kMaxSide || int64_t(r.bottom) - r.top > JigsawEngine::kMaxSide) {
        SetError(kErrorBadArgument);
        return false;
    }
    m_workWidth = r.right - r.left;
    m_workHeight = r.bottom - r.top;
    if (!buildCoverage)
        return true;
    return BuildCoverage(alpha, layerRect);
}

// The transparency already read over `alphaRect` (empty when it was not)
// is not asked of the host again: it becomes the coverage, or the rows of
// the narrowed rectangle are taken from it.
bool JigsawFilter::BuildCoverage(MemoryBuffer& alpha, const HostRect& alphaRect)
{
    const HostImageInfo* info = GetImageInfo();
    const HostRect& r = info->filterRect;
    const uint32_t stride = uint32_t(m_workWidth);
    const bool sameRect = r.left == alphaRect.left && r.top == alphaRect.top && r.right == alphaRect.right &&
                          r.bottom == alphaRect.bottom;
    if (info->hasTransparency && !alpha.IsEmpty() && sameRect) {
        m_coverageBuffer.Swap(alpha);
        m_coverage = m_coverageBuffer.GetData();
        return true;
    }
    // At most 65535 x 65535 bytes, which a 32-bit size holds.
    if (m_coverageBuffer.Allocate(uint32_t(WorkPixels())) == nullptr) {
        SetError(m_coverageBuffer.GetError());
        return false;
    }
    uint8_t* coverage = m_coverageBuffer.GetData();
    if (info->hasTransparency && !alpha.IsEmpty()) {
        const auto alphaWidth = uint64_t(int64_t(alphaRect.right) - alphaRect.left);
        const uint8_t* from =
            alpha.GetData() + uint64_t(r.top - alphaRect.top) * alphaWidth + (r.left - alphaRect.left);
        for (int32_t y = 0; y < m_workHeight; ++y)
            std::memcpy(coverage + uint64_t(y) * stride, from + uint64_t(y) * alphaWidth, stride);
        alpha.Free();
    } else if (info->hasTransparency) {
        if (!ReadPlane(uint8_t(info->planeCount - 1), r.left, r.top, r.right, r.bottom, coverage, stride))
            return false;
    } else if (info->hostMask) {
        if (!ReadPlane(kMaskPlane, r.left, r.top, r.right, r.bottom, coverage, stride))
            return false;
        m_coverage = coverage;
        return true;
    } else {
        // Most of a full coverage's cost is the first touch of its fresh
        // pages, which the workers share.
        ThreadPool::ForParts(WorkPixels(), kPixelsAPart,
                             [&](uint64_t begin, uint64_t end) { std::memset(coverage + begin, 255, end - begin); });
    }
    if (info->hasTransparency && info->hostMask) {
        MemoryBuffer selection;
        if (selection.Allocate(uint32_t(WorkPixels())) == nullptr) {
            SetError(selection.GetError());
            return false;
        }
        if (!ReadPlane(kMaskPlane, r.left, r.top, r.right, r.bottom, selection.GetData(), stride))
            return false;
        const uint8_t* mask = selection.GetData();
        for (uint64_t i = 0, n = WorkPixels(); i < n; ++i)
            coverage[i] = uint8_t(coverage[i] * mask[i] / 255);
    }
    m_coverage = coverage;
    return true;
}
