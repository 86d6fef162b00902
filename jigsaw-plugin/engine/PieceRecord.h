#pragma once
#include <cstdint>

#include "framework/base/MemoryBuffer.h"
#include "framework/base/PixelRect.h"
#include "jigsaw-plugin/engine/EffectBlocks.h"

// One piece cut from the work image: its mask over its bounding box, where
// its pixels come from, its own rendered image, and three copies of its
// effect blocks (rendered: what its image shows; current: what the next
// rendering applies; saved: what an open effect window restores on
// cancel). The source planes and coverage belong to the caller of the cut.
// A piece moves (its buffers go with it) but is never copied.
class PieceRecord {
public:
    static constexpr int kMaxPlanes = 5;

    PieceRecord() = default;
    PieceRecord(const PieceRecord&) = delete;
    PieceRecord& operator=(const PieceRecord&) = delete;
    PieceRecord(PieceRecord&& other) noexcept { MoveFrom(other); }
    PieceRecord& operator=(PieceRecord&& other) noexcept
    {
        if (this != &other) {
            MoveFrom(other);
        }
        return *this;
    }
    ~PieceRecord() = default;

    int32_t Width() const { return box.Width(); }
    int32_t Height() const { return box.Height(); }

    MemoryBuffer mask;
    PixelRect box;  // in the work image
    // Colour planes of the work image at the box's top-left, then the mask.
    const uint8_t* sourcePlanes[kMaxPlanes] = {};
    int32_t sourceStrides[kMaxPlanes] = {};
    const uint8_t* coverage = nullptr;
    int32_t coverageStride = 0;
    // Colour planes then alpha, each Width() x Height().
    MemoryBuffer image;
    uint8_t* imagePlanes[kMaxPlanes] = {};
    int32_t imageStrides[kMaxPlanes] = {};
    int32_t pixelCount = 0;
    uint8_t selected = 0;
    uint8_t shown = 1;
    EffectBlocks rendered;
    EffectBlocks current;
    EffectBlocks saved;

private:
    // The heap blocks change owner without moving, so every pointer into
    // them stays valid.
    void MoveFrom(PieceRecord& other);
};
