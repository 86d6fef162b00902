/*
 * Holds the planes and progress reporting that image readers and writers build on. ChannelBuffer
 * maps a channel number to its buffer; GetChannel and GetChannelData hide buffers that are still
 * empty, while AllocateChannel sizes a buffer from the current width and height, which must be set
 * first.
 */
#include "framework/imaging/ImageDocument.h"

#include <algorithm>

#include "framework/base/Arith.h"

bool ImageDocument::GetSize(uint16_t& width, uint16_t& height) const
{
    width = m_width;
    height = m_height;
    return true;
}

MemoryBuffer* ImageDocument::ChannelBuffer(int channel)
{
    if (channel == kAlphaChannel) {
        return &m_alpha;
    }
    if (channel >= 0 && channel < 4) {
        return &m_channels[channel];
    }
    return nullptr;
}

MemoryBuffer* ImageDocument::GetChannel(int8_t channel)
{
    MemoryBuffer* buffer = ChannelBuffer(channel);
    return buffer && !buffer->IsEmpty() ? buffer : nullptr;
}

uint8_t* ImageDocument::GetChannelData(int8_t channel)
{
    MemoryBuffer* buffer = GetChannel(channel);
    return buffer ? buffer->GetData() : nullptr;
}

void ImageDocument::FreeChannels()
{
    m_alpha.Free();
    for (MemoryBuffer& channel : m_channels) {
        channel.Free();
    }
}

bool ImageDocument::AllocateChannel(int channel)
{
    MemoryBuffer* buffer = ChannelBuffer(channel);
    // 65535 x 65535 still fits 32 bits.
    const uint32_t size = uint32_t(m_width) * m_height;
    // Only the byte count is compared: 200 x 50 reuses the block of 100 x 100, old contents
    // included.
    if (buffer && size != 0 && buffer->GetSize() == size) {
        return true;  // a decode of the same size reuses the block
    }
    if (!buffer || size == 0 || !buffer->Allocate(size)) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    return true;
}

void ImageDocument::ReportProgress(double percent)
{
    if (m_sink) {
        // Clamping before the cast keeps a value such as 300 from wrapping in the byte; it is sent
        // as 100.
        m_sink->OnProgress(uint8_t(std::clamp(TruncToInt(percent), 0, 100)), m_sink->GetUserValue());
    }
}

bool ImageDocument::IsCancelled()
{
    return m_sink && m_sink->IsCancelled();
}
