#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/base/ProgressSink.h"
#include "framework/imaging/PlanarImage.h"

// One side of a resampling: up to five 8-bit planes sharing a row stride.
struct PlaneSet {
    static constexpr int kMaxPlanes = 5;
    uint8_t* first = nullptr;  // the same as planes[0]
    uint8_t* planes[kMaxPlanes] = {};
    int32_t stride = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint8_t count = 0;
    uint8_t alpha = 0;  // 1: the last plane is alpha
};

// Moves 8-bit planar pixels from a source description to a destination
// description: copies, tiles, scales (area weights when enlarging, sampled
// box means when shrinking) and convolves. It never owns either side's planes.
class ImageResampler : public BaseObject {
public:
    ImageResampler() = default;
    ~ImageResampler() override = default;
    ImageResampler(const ImageResampler&) = delete;
    ImageResampler& operator=(const ImageResampler&) = delete;

    void SetFillValue(uint8_t value) { m_fillValue = value; }
    uint8_t GetFillValue() const { return m_fillValue; }
    void SetProgressSink(ProgressSink* sink) { m_sink = sink; }

    bool SetSource(uint8_t* const planes[PlaneSet::kMaxPlanes], int32_t stride, uint8_t count, uint8_t alpha,
                   uint16_t width, uint16_t height);
    bool SetDestination(uint8_t* const planes[PlaneSet::kMaxPlanes], int32_t stride, uint8_t count, uint8_t alpha,
                        uint16_t width, uint16_t height);
    // Planes one after another in one block: plane k at first + k x stride x height.
    bool SetSourcePlanes(uint8_t* first, int32_t stride, uint8_t count, uint8_t alpha, uint16_t width,
                         uint16_t height);
    bool SetDestinationPlanes(uint8_t* first, int32_t stride, uint8_t count, uint8_t alpha, uint16_t width,
                              uint16_t height);
    bool SetSourceImage(PlanarImage* image);
    bool SetDestinationImage(PlanarImage* image);
    const PlaneSet& GetSource() const { return m_source; }
    const PlaneSet& GetDestination() const { return m_destination; }

    bool Tile();
    bool ResampleArea(bool keepAspect);
    bool Resize(bool keepAspect);
    // size: kernel width in the low 16 bits, kernel height in the high 16 bits.
    bool Convolve(const int16_t* kernel, uint32_t size, bool alphaToo);
    bool Sharpen(bool alphaToo);

    // Area-path tables (defined with the algorithm).
    struct Piece;
    struct AxisPieces;

protected:
    // Where the scaled picture lands inside the destination.
    struct OutputArea {
        double scaleX, scaleY;
        int32_t width, height;
        int32_t offsetX, offsetY;
    };

    // Work storage for effect operations; grown on demand, freed with the resampler.
    static constexpr int kWorkBufferCount = 9;

    bool Describe(PlaneSet& set, uint8_t* const planes[PlaneSet::kMaxPlanes], int32_t stride, uint8_t count,
                  uint8_t alpha, uint16_t width, uint16_t height);
    bool DescribeBlock(PlaneSet& set, uint8_t* first, int32_t stride, uint8_t count, uint8_t alpha,
                       uint16_t width, uint16_t height);
    bool DescribeImage(PlaneSet& set, PlanarImage* image);
    // Both sides usable and with equal plane counts; error 1 otherwise.
    bool CheckSides();
    bool SameSize() const;
    void CopyPlane(int plane);
    OutputArea ComputeOutputArea(bool keepAspect) const;
    void FillBorderRow(int plane, int32_t row, const OutputArea& area);

    // Progress protocol: report the truncated running value, then poll the sink.
    bool Report(double value);

    bool AreaPlane(int plane, const OutputArea& area, const AxisPieces& columns, const AxisPieces& rows,
                   double step, double& progress);
    bool BoxShrink(const OutputArea& area);

    MemoryBuffer m_work[kWorkBufferCount];
    uint8_t m_fillValue = 0;
    ProgressSink* m_sink = nullptr;
    PlaneSet m_source;
    PlaneSet m_destination;
};
