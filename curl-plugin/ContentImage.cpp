#include "curl-plugin/ContentImage.h"

#include "framework/base/File.h"
#include "framework/base/ProgressSink.h"
#include "framework/imaging/JpegReader.h"
#include "framework/imaging/PngReader.h"
#include "framework/imaging/PsdCodec.h"

namespace {

constexpr const char* kCannotOpen = "Cannot open file...";
constexpr const char* kEmptyFile = "File corrupt... (0-length file)";
constexpr const char* kNoMemory = "Memory allocation problem...";
constexpr const char* kReadError = "Error reading data file...";
constexpr const char* kUnknownFormat = "Unknow file format or file corrupt...";
constexpr const char* kUnsupported = "Unsupported file type...";

} // namespace

ContentImage::ContentImage() = default;
ContentImage::~ContentImage() = default;

bool ContentImage::Fail(const char* message)
{
    m_message = message;
    return false;
}

bool ContentImage::Load(const char* path, ProgressSink* progress)
{
    m_message = nullptr;
    m_document.reset();
    MemoryBuffer bytes;
    if (const char* message = ReadWholeFile(path, bytes))
        return Fail(message);
    return Decode(bytes, progress);
}

const char* ContentImage::ReadWholeFile(const char* path, MemoryBuffer& bytes)
{
    File file;
    if (!file.Open(String(path), kFileRead))
        return kCannotOpen;
    const int32_t length = file.GetLength();
    if (length < 0)
        return kReadError;
    if (length == 0)
        return kEmptyFile;
    if (bytes.Allocate(static_cast<uint32_t>(length)) == nullptr)
        return kNoMemory;
    if (file.Read(bytes.GetData(), length) != length)
        return kReadError;
    return nullptr;
}

bool ContentImage::Decode(const MemoryBuffer& bytes, ProgressSink* progress)
{
    auto psd = std::make_unique<PsdCodec>();
    psd->SetProgressSink(progress);
    if (psd->ReadHeader(bytes.GetData(), bytes.GetSize()))
        return psd->Decode(bytes.GetData(), bytes.GetSize()) ? TakeDocument(std::move(psd), true)
                                                               : Fail(kUnknownFormat);
    auto png = std::make_unique<PngReader>();
    png->SetProgressSink(progress);
    if (png->ReadHeader(bytes.GetData(), bytes.GetSize()))
        return png->Decode(bytes.GetData(), bytes.GetSize()) ? TakeDocument(std::move(png), false)
                                                               : Fail(kUnknownFormat);
    auto jpeg = std::make_unique<JpegReader>();
    jpeg->SetProgressSink(progress);
    if (jpeg->ReadHeader(bytes.GetData(), bytes.GetSize()))
        return jpeg->Decode(bytes.GetData(), bytes.GetSize()) ? TakeDocument(std::move(jpeg), true)
                                                                : Fail(kUnknownFormat);
    return Fail(kUnknownFormat);
}

bool ContentImage::TakeDocument(std::unique_ptr<ImageDocument> document, bool allowCmyk)
{
    if (document->GetDepth() != 8)
        return Fail(kUnsupported);
    switch (document->GetColorMode()) {
    case kColorModeRgb:
        m_colorPlanes = 3;
        break;
    case kColorModeGrey:
        m_colorPlanes = 1;
        break;
    case kColorModeCmyk:
        if (!allowCmyk)
            return Fail(kUnsupported);
        m_colorPlanes = 4;
        break;
    default:
        return Fail(kUnsupported);
    }
    uint16_t width = 0;
    uint16_t height = 0;
    document->GetSize(width, height);
    m_width = width;
    m_height = height;
    m_document = std::move(document);
    if (m_width == 0 || m_height == 0)
        return Fail(kUnknownFormat);
    // Every plane the render reads must hold the whole image.
    const uint64_t planeSize = static_cast<uint64_t>(m_width) * m_height;
    for (int8_t i = 0; i < m_colorPlanes; ++i) {
        const MemoryBuffer* channel = m_document->GetChannel(i);
        if (channel == nullptr || channel->GetSize() < planeSize)
            return Fail(kUnknownFormat);
    }
    const MemoryBuffer* alpha = m_document->GetChannel(kAlphaChannel);
    if (alpha != nullptr && alpha->GetSize() < planeSize)
        return Fail(kUnknownFormat);
    return true;
}

const uint8_t* ContentImage::GetPlane(uint8_t index) const
{
    if (!m_document || index >= m_colorPlanes)
        return nullptr;
    return m_document->GetChannelData(static_cast<int8_t>(index));
}

const uint8_t* ContentImage::GetAlpha() const
{
    return m_document ? m_document->GetChannelData(-1) : nullptr;
}
