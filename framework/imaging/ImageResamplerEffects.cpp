/*
 * Holds the groundwork shared by the effects: checking the images, handing out reusable work
 * buffers and mapping a plane through a byte table.
 */
#include <cstring>

#include "framework/imaging/ImageResampler.h"

bool ImageResampler::CheckEffectSides()
{
    if (!CheckSides()) {
        return false;
    }
    if (m_source.count == 0 || !SameSize()) {
        SetError(kErrorBadArgument);
        return false;
    }
    return true;
}

uint8_t* ImageResampler::GrowWork(int index, uint64_t bytes)
{
    MemoryBuffer& buffer = m_work[index];
    // Allocate is given a 32-bit size, so a larger request must fail here instead of being cut
    // short.
    if (bytes > UINT32_MAX) {
        SetError(kErrorOutOfMemory);
        return nullptr;
    }
    if (buffer.GetSize() >= bytes && bytes > 0) {
        return buffer.GetData();
    }
    // A zero request still allocates one byte, so that null is left to mean failure.
    if (!buffer.Allocate(uint32_t(bytes > 0 ? bytes : 1))) {
        SetError(buffer.GetError());
        return nullptr;
    }
    return buffer.GetData();
}

double* ImageResampler::LaneBuffer(int32_t length)
{
    return reinterpret_cast<double*>(GrowWork(kWorkLanes, uint64_t(length) * kGaussianLanes * sizeof(double)));
}

void ImageResampler::MapPlane(int plane, const uint8_t table[256])
{
    for (int32_t y = 0; y < m_source.height; ++y) {
        // The strides are applied separately because equal image sizes do not imply equal row
        // spacing.
        const uint8_t* from = m_source.planes[plane] + int64_t(y) * m_source.stride;
        uint8_t* to = m_destination.planes[plane] + int64_t(y) * m_destination.stride;
        for (int32_t x = 0; x < m_source.width; ++x) {
            to[x] = table[from[x]];
        }
    }
}
