#pragma once
// The image readers' fuzz body: header, then a decode into planes that are
// checked to be whole, sometimes cancelled part way through by the sink.
#include <cstddef>
#include <cstdint>

#include "framework/base/ProgressSink.h"
#include "framework/imaging/ImageReader.h"

namespace image_fuzz {

// Cancels at its n-th look.
class CancellingSink : public ProgressSink {
public:
    explicit CancellingSink(uint32_t looks) : m_looks(looks) {}
    bool IsCancelled() override { return m_looks-- == 0; }

private:
    uint32_t m_looks;
};

// Images with more pixels than this are refused by the target, not the
// reader: their planes only test the machine's memory.
constexpr uint64_t kMaxPixels = 1u << 22;

inline void CheckPlanes(ImageReader& reader)
{
    uint16_t width = 0;
    uint16_t height = 0;
    reader.GetSize(width, height);
    const uint32_t expected = uint32_t(width) * height;
    for (int8_t channel = -1; channel < 4; ++channel) {
        MemoryBuffer* plane = reader.GetChannel(channel);
        if (!plane)
            continue;
        if (plane->GetSize() != expected)
            __builtin_trap();
        (void)*(volatile uint8_t*)(plane->GetData() + expected - 1);
    }
}

template <class Reader>
void Run(const uint8_t* data, size_t size)
{
    if (size > (1u << 22))
        return;
    Reader header;
    if (!header.ReadHeader(data, uint32_t(size)))
        return;
    uint16_t width = 0;
    uint16_t height = 0;
    header.GetSize(width, height);
    if (uint64_t(width) * height > kMaxPixels)
        return;

    Reader reader;
    if (reader.Decode(data, uint32_t(size))) {
        uint16_t decodedWidth = 0;
        uint16_t decodedHeight = 0;
        reader.GetSize(decodedWidth, decodedHeight);
        if (decodedWidth != width || decodedHeight != height)
            __builtin_trap();
        CheckPlanes(reader);
    }
    // A second decode into the same reader, cancelled part way for some inputs.
    CancellingSink sink(size % 3 == 0 ? uint32_t(size % 40) : UINT32_MAX);
    reader.SetProgressSink(&sink);
    if (reader.Decode(data, uint32_t(size)))
        CheckPlanes(reader);
    reader.SetProgressSink(nullptr);
}

}  // namespace image_fuzz
