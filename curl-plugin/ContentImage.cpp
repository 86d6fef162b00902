/*
 * Loads an image file into memory and keeps the reader that decoded it as the document, whose
 * planes are then handed out by pointer. Load reads the whole file, and Decode offers the bytes to
 * the PSD, PNG and JPEG readers in turn until one accepts the header. The header's size and colour
 * mode are checked before the costly decode, and the decoded planes are checked against that size
 * afterwards. Failures return false and leave a fixed text in m_message, which stays null when a
 * decode was cancelled.
 */
#include "curl-plugin/ContentImage.h"

#include <cstring>

#include "curl-plugin/PageTexture.h"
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

// The readers in the order they are tried.
constexpr int kReaderCount = 3;

// The index order is shared with the tables in HasSignature and Decode; a change here must be made
// in those too.
std::unique_ptr<ImageReader> MakeReader(int index)
{
    switch (index) {
    case 0: return std::make_unique<PsdCodec>();
    case 1: return std::make_unique<PngReader>();
    default: return std::make_unique<JpegReader>();
    }
}

// Whether the bytes begin like a file of the reader at that place.
bool HasSignature(int reader, const MemoryBuffer& bytes)
{
    static const uint8_t psd[] = {'8', 'B', 'P', 'S'};
    static const uint8_t png[] = {0x89, 'P', 'N', 'G'};
    static const uint8_t jpeg[] = {0xFF, 0xD8};
    const uint8_t* const signatures[kReaderCount] = {psd, png, jpeg};
    const uint32_t sizes[kReaderCount] = {4, 4, 2};
    return bytes.GetSize() >= sizes[reader] && std::memcmp(bytes.GetData(), signatures[reader], sizes[reader]) == 0;
}

// The text for a reader's refusal of a file of its own format: none for a
// cancelled decode, the memory message for an image too large to hold.
const char* RefusalMessage(uint16_t error)
{
    switch (error) {
    case kErrorNone: return nullptr;
    case kErrorUnsupportedImage: return kUnsupported;
    case kErrorOutOfMemory: return kNoMemory;
    default: return kUnknownFormat;
    }
}

}  // namespace

ContentImage::ContentImage() = default;
ContentImage::~ContentImage() = default;

// Returns false so that a caller can record the message and leave in one statement. Only the
// pointer is kept, so the text must outlive the object, as the literals above do.
bool ContentImage::Fail(const char* message)
{
    m_message = message;
    return false;
}

// The old message and document are dropped first, so a file that cannot be read does not leave the
// previous picture in place.
bool ContentImage::Load(const char* path, ProgressSink* progress)
{
    m_message = nullptr;
    m_document.reset();
    MemoryBuffer bytes;
    if (const char* message = ReadWholeFile(path, bytes))
        return Fail(message);
    return Decode(bytes, progress);
}

// Returns null on success, otherwise the message to show. An empty file gets its own text before
// anything is allocated, and a short read counts as a failure.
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
    // By reader index: CMYK is accepted from PSD and JPEG but not from PNG.
    const bool allowCmyk[kReaderCount] = {true, false, true};
    const char* refusal = kUnknownFormat;
    for (int i = 0; i < kReaderCount; ++i) {
        std::unique_ptr<ImageReader> reader = MakeReader(i);
        reader->SetProgressSink(progress);
        if (reader->ReadHeader(bytes.GetData(), bytes.GetSize())) {
            // Once a reader accepts the header its outcome is final: a failure from here on does
            // not pass the bytes to the next reader.
            if (!CheckHeader(*reader, allowCmyk[i]))
                return false;
            if (!reader->Decode(bytes.GetData(), bytes.GetSize()))
                return Fail(RefusalMessage(reader->GetError()));
            return TakeDocument(std::move(reader));
        }
        // A file of this format whose header is sound but asks for what a
        // document cannot hold (another mode, a larger size); a damaged one
        // stays unknown.
        if (HasSignature(i, bytes) && reader->GetError() != kErrorCorruptImage)
            refusal = RefusalMessage(reader->GetError());
    }
    return Fail(refusal);
}

// Stores the plane count and size that TakeDocument and GetPlane rely on, so it must run before
// them. A count of 0 marks a refused mode. The checks run from size to depth and mode to memory,
// and the first to fail picks the message. The memory product is taken in 64 bits, since 65535 x
// 65535 times even two planes would overflow 32.
bool ContentImage::CheckHeader(const ImageReader& reader, bool allowCmyk)
{
    switch (reader.GetColorMode()) {
    case kColorModeRgb: m_colorPlanes = 3; break;
    case kColorModeGrey: m_colorPlanes = 1; break;
    case kColorModeCmyk: m_colorPlanes = allowCmyk ? 4 : 0; break;
    default: m_colorPlanes = 0; break;
    }
    uint16_t width = 0;
    uint16_t height = 0;
    reader.GetSize(width, height);  // no size leaves 0, refused below
    m_width = width;
    m_height = height;
    if (m_width == 0 || m_height == 0)
        return Fail(kUnknownFormat);
    if (reader.GetDepth() != 8 || m_colorPlanes == 0)
        return Fail(kUnsupported);
    // Refused only for its size.
    if (static_cast<uint64_t>(m_width) * m_height * PageTexture::kMaxPlanes > kMaxDecodedBytes)
        return Fail(kNoMemory);
    return true;
}

bool ContentImage::TakeDocument(std::unique_ptr<ImageReader> reader)
{
    uint16_t width = 0;
    uint16_t height = 0;
    reader->GetSize(width, height);  // no size leaves 0, refused below
    // The decode must yield the size the header promised, because the limits were checked against
    // that one.
    if (width != m_width || height != m_height)
        return Fail(kUnknownFormat);
    m_document = std::move(reader);
    // Every plane the render reads must hold the whole image.
    const uint64_t planeSize = static_cast<uint64_t>(m_width) * m_height;
    for (int8_t i = 0; i < m_colorPlanes; ++i) {
        const MemoryBuffer* channel = m_document->GetChannel(i);
        if (channel == nullptr || channel->GetSize() < planeSize)
            return Fail(kUnknownFormat);
    }
    // Alpha is optional, so a missing channel is fine, but one that exists must cover the whole
    // image like the colour planes.
    const MemoryBuffer* alpha = m_document->GetChannel(kAlphaChannel);
    if (alpha != nullptr && alpha->GetSize() < planeSize)
        return Fail(kUnknownFormat);
    return true;
}

// Null without a document or for a plane the mode lacks: a grey image has only index 0. The
// pointer belongs to the document and does not outlast the next Load.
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
