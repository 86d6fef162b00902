#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"

class ImageDocument;
class ProgressSink;

// An image file used as page content: read whole into memory and decoded by
// the first reader that knows its header (PSD, then PNG, then JPEG). On
// failure GetMessage gives the text the user is shown, or null.
class ContentImage : public BaseObject {
public:
    ContentImage();
    ~ContentImage() override;

    [[nodiscard]] bool Load(const char* path, ProgressSink* progress);

    const char* GetMessage() const { return m_message; }
    const char* GetCaption() const { return "Error!"; }

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    // 1 grey, 3 RGB, 4 CMYK.
    uint8_t GetColorPlanes() const { return m_colorPlanes; }
    bool HasAlpha() const { return GetAlpha() != nullptr; }
    const uint8_t* GetPlane(uint8_t index) const;
    const uint8_t* GetAlpha() const;

    // Reads a whole content file. Null on success, else the text the user is shown.
    static const char* ReadWholeFile(const char* path, MemoryBuffer& bytes);

private:
    bool Fail(const char* message);
    [[nodiscard]] bool Decode(const MemoryBuffer& bytes, ProgressSink* progress);
    [[nodiscard]] bool TakeDocument(std::unique_ptr<ImageDocument> document, bool allowCmyk);

    std::unique_ptr<ImageDocument> m_document;
    const char* m_message = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    uint8_t m_colorPlanes = 0;
};
