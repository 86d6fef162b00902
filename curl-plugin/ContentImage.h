#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"

class ImageDocument;
class ImageReader;
class ProgressSink;

// An image file used as page content, the one loader of the preview and the
// final render: read whole into memory, its header read by the first reader
// that knows it (PSD, then PNG, then JPEG) and checked before anything is
// decoded (8 bits, a mode the reader allows, a size the planes can hold).
// On failure GetMessage gives the text the user is shown, or null.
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

    // A file whose colour planes differ from the document's (caption "Warning!").
    static constexpr const char* kColorModeMismatch =
        "Document and imgae in file are in different color modes.\nRendering will be canceled...";

    // The largest image taken: five planes of it must fit one 32-bit block.
    static constexpr uint64_t kMaxDecodedBytes = UINT32_MAX;

private:
    bool Fail(const char* message);
    [[nodiscard]] bool Decode(const MemoryBuffer& bytes, ProgressSink* progress);
    [[nodiscard]] bool CheckHeader(const ImageReader& reader, bool allowCmyk);
    [[nodiscard]] bool TakeDocument(std::unique_ptr<ImageReader> reader);

    std::unique_ptr<ImageDocument> m_document;
    const char* m_message = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    uint8_t m_colorPlanes = 0;
};
