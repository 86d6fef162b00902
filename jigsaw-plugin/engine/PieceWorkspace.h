#pragma once
#include <cstdint>

#include "framework/base/MemoryBuffer.h"
#include "framework/imaging/ImageResampler.h"
#include "jigsaw-plugin/engine/PieceRecord.h"

// What one worker renders pieces with: its own resampler (whose work
// buffers hold the effects' scratch maps between pieces) and the work planes
// that the effects alternate with a piece's own planes. Grown, never shrunk;
// the planes' contents are not kept when they move.
class PieceWorkspace {
public:
    static constexpr int kMaxPlanes = PieceRecord::kMaxPlanes;

    PieceWorkspace() = default;
    PieceWorkspace(const PieceWorkspace&) = delete;
    PieceWorkspace& operator=(const PieceWorkspace&) = delete;

    // Lays out planeCount planes of exactly width x height, growing the block
    // when it is smaller; false without memory (nothing laid out then).
    [[nodiscard]] bool Lay(int32_t width, int32_t height, uint8_t planeCount);
    // Keeps the planes when a piece of this size fits them, else lays out
    // planes that hold it and every piece held before.
    [[nodiscard]] bool Fit(int32_t width, int32_t height, uint8_t planeCount);
    bool Holds(int32_t width, int32_t height, uint8_t planeCount) const
    {
        return m_planes[0] != nullptr && width <= m_stride && height <= m_rows && planeCount <= m_planeCount;
    }

    ImageResampler& Resampler() { return m_resampler; }
    uint8_t* const* Planes() const { return m_planes; }
    int32_t Stride() const { return m_stride; }

private:
    ImageResampler m_resampler;
    MemoryBuffer m_block;
    uint8_t* m_planes[kMaxPlanes] = {};
    int32_t m_stride = 0;
    int32_t m_rows = 0;
    uint8_t m_planeCount = 0;
};
