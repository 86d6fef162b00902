#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/base/ProgressSink.h"
#include "framework/base/String.h"

// Colour modes of image documents (numbered differently from the host's).
enum ColorMode : uint8_t {
    kColorModeRgb = 1,
    kColorModeGrey = 2,
    kColorModeCmyk = 3,
};

// Channel number of the alpha plane.
constexpr int8_t kAlphaChannel = -1;

// An image file in memory: size, colour mode, bit depth and up to four colour
// planes plus an alpha plane, each one byte per pixel, rows top-down. Readers
// and writers share one document and one error code.
class ImageDocument : public BaseObject {
public:
    ImageDocument() = default;
    ~ImageDocument() override = default;
    ImageDocument(const ImageDocument&) = delete;
    ImageDocument& operator=(const ImageDocument&) = delete;

    virtual bool GetSize(uint16_t& width, uint16_t& height) const;
    virtual uint8_t GetColorMode() const { return m_colorMode; }
    virtual uint8_t GetDepth() const { return m_depth; }
    // -1 (255) is alpha, 0 to 3 the colour planes; null for other numbers and empty buffers.
    virtual MemoryBuffer* GetChannel(int8_t channel);
    virtual uint8_t* GetChannelData(int8_t channel);
    virtual String GetFirstString() const { return m_firstText; }
    virtual String GetSecondString() const { return m_secondText; }

    void SetProgressSink(ProgressSink* sink) { m_sink = sink; }

protected:
    // The buffer of a channel whether empty or not; null for other numbers.
    MemoryBuffer* ChannelBuffer(int channel);
    void FreeChannels();
    // Allocates width x height bytes for the channel; false with code 17.
    [[nodiscard]] bool AllocateChannel(int channel);
    void ReportProgress(double percent);
    bool IsCancelled();

    ProgressSink* m_sink = nullptr;
    uint16_t m_width = 0;
    uint16_t m_height = 0;
    uint8_t m_colorMode = 0;
    uint8_t m_depth = 0;
    String m_firstText;
    String m_secondText;
    MemoryBuffer m_alpha;
    MemoryBuffer m_channels[4];
};
