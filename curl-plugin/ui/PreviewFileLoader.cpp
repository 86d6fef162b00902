#include "curl-plugin/ui/PreviewFileLoader.h"

#include <cstring>

#include "curl-plugin/ContentImage.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/imaging/ImageResampler.h"
#include "framework/imaging/JpegReader.h"
#include "framework/imaging/PlanarImage.h"
#include "framework/imaging/PngReader.h"
#include "framework/imaging/PsdCodec.h"
#include "framework/windows/StatusLineProgress.h"

namespace {

constexpr const char* kNoMemory = "Memory allocation problem...";
constexpr const char* kUnknownFormat = "Unknow file format or file corrupt...";
constexpr const char* kUnsupported = "Unsupported file type...";
constexpr const char* kTooSmall = "Image too small...";
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;
constexpr uint32_t kOpaqueBlack = 0xFF000000;
// Whether the bytes begin like a file of the reader at that place in the
// trial order (PSD, PNG, JPEG).
bool HasSignature(int reader, const MemoryBuffer& bytes)
{
    static const uint8_t psd[] = {'8', 'B', 'P', 'S'};
    static const uint8_t png[] = {0x89, 'P', 'N', 'G'};
    static const uint8_t jpeg[] = {0xFF, 0xD8};
    const uint8_t* const signatures[3] = {psd, png, jpeg};
    const uint32_t sizes[3] = {4, 4, 2};
    return bytes.GetSize() >= sizes[reader] && std::memcmp(bytes.GetData(), signatures[reader], sizes[reader]) == 0;
}

// The largest decoded document the preview takes: five planes of it must
// fit one 32-bit block.
constexpr uint64_t kMaxDecodedBytes = UINT32_MAX;

} // namespace

PreviewFileLoader::PreviewFileLoader(int32_t sourceWidth, int32_t sourceHeight, StatusLineProgress* progress)
    : m_sourceWidth(sourceWidth), m_sourceHeight(sourceHeight), m_progress(progress)
{
}

bool PreviewFileLoader::Fail(const char* message)
{
    m_message = message;
    return false;
}

bool PreviewFileLoader::Load(const char* path, bool tile, PlanarImage& content)
{
    m_message = nullptr;
    if (content.IsEmpty() || m_sourceWidth <= 0 || m_sourceHeight <= 0)
        return Fail(kNoMemory);
    MemoryBuffer bytes;
    if (const char* message = ContentImage::ReadWholeFile(path, bytes))
        return Fail(message);
    if (m_progress != nullptr)
        m_progress->SetText("Opening File: Reading");

    PsdCodec psd;
    PngReader png;
    JpegReader jpeg;
    ImageReader* const readers[3] = {&psd, &png, &jpeg};
    const bool cmykAllowed[3] = {true, false, true};
    ImageReader* reader = nullptr;
    bool allowCmyk = false;
    bool recognisedButRefused = false;
    for (int i = 0; i < 3 && reader == nullptr; ++i) {
        readers[i]->SetProgressSink(m_progress);
        if (readers[i]->ReadHeader(bytes.GetData(), bytes.GetSize())) {
            reader = readers[i];
            allowCmyk = cmykAllowed[i];
        } else if (readers[i]->GetError() == kErrorUnsupportedImage && HasSignature(i, bytes)) {
            // The format is known but the header asks for more than a
            // document holds (sides beyond 65535, other depths or modes).
            recognisedButRefused = true;
        }
    }
    if (reader == nullptr)
        return Fail(recognisedButRefused ? kUnsupported : kUnknownFormat);
    const uint8_t mode = reader->GetColorMode();
    if (reader->GetDepth() != 8 ||
        !(mode == kColorModeRgb || mode == kColorModeGrey || (allowCmyk && mode == kColorModeCmyk)))
        return Fail(kUnsupported);
    uint16_t width = 0;
    uint16_t height = 0;
    reader->GetSize(width, height);
    if (width == 0 || height == 0 || uint64_t(width) * height * 5 > kMaxDecodedBytes)
        return Fail(kUnsupported);
    if (!reader->Decode(bytes.GetData(), bytes.GetSize()))
        return false;
    bytes.Free();
    return Place(*reader, tile, content);
}

bool PreviewFileLoader::Place(ImageDocument& document, bool tile, PlanarImage& content)
{
    uint16_t width = 0;
    uint16_t height = 0;
    document.GetSize(width, height);
    const size_t planeSize = size_t(width) * height;
    uint8_t* planes[5] = {};
    MemoryBuffer cmyk;
    switch (document.GetColorMode()) {
    case kColorModeRgb:
        for (int8_t c = 0; c < 3; ++c)
            planes[c] = document.GetChannelData(c);
        break;
    case kColorModeGrey:
        planes[0] = planes[1] = planes[2] = document.GetChannelData(0);
        break;
    default: {
        // CMYK shows as its first three inks darkened by the fourth.
        const uint8_t* k = document.GetChannelData(3);
        if (k == nullptr || cmyk.Allocate(static_cast<uint32_t>(planeSize * 3)) == nullptr)
            return Fail(k == nullptr ? kUnknownFormat : kNoMemory);
        for (int8_t c = 0; c < 3; ++c) {
            const uint8_t* from = document.GetChannelData(c);
            if (from == nullptr)
                return Fail(kUnknownFormat);
            uint8_t* to = cmyk.GetData() + planeSize * c;
            for (size_t i = 0; i < planeSize; ++i)
                to[i] = static_cast<uint8_t>((from[i] * k[i]) >> 8);
            planes[c] = to;
        }
    }
    }
    for (int c = 0; c < 3; ++c) {
        if (planes[c] == nullptr)
            return Fail(kUnknownFormat);
    }
    planes[3] = document.GetChannelData(kAlphaChannel);
    const bool alpha = planes[3] != nullptr;
    const uint8_t count = alpha ? 4 : 3;
    if (!alpha)
        content.Fill(kOpaqueWhite, kAllPlanes);
    if (m_progress != nullptr)
        m_progress->SetText("Opening File: Processing");
    if (tile)
        return PlaceTiled(planes, count, alpha, width, height, content);

    if (!Resample(planes, count, alpha, width, height, content))
        return Fail(kNoMemory);
    return true;
}

bool PreviewFileLoader::Resample(uint8_t* const planes[5], uint8_t count, bool alpha, uint16_t width,
                                 uint16_t height, PlanarImage& target)
{
    ImageResampler resampler;
    resampler.SetProgressSink(m_progress);
    uint8_t* to[5] = {};
    for (int c = 0; c < count; ++c)
        to[c] = target.GetPlane(c);
    return resampler.SetSource(planes, width, count, alpha ? 1 : 0, width, height) &&
           resampler.SetDestination(to, target.GetWidth(), count, alpha ? 1 : 0, target.GetWidth(),
                                    target.GetHeight()) &&
           resampler.ResampleArea(false);
}

bool PreviewFileLoader::PlaceTiled(uint8_t* const planes[5], uint8_t count, bool alpha, uint16_t width,
                                   uint16_t height, PlanarImage& content)
{
    // The tile is the file at the page's preview scale.
    const uint64_t tileWidth = uint64_t(width) * content.GetWidth() / uint64_t(m_sourceWidth);
    const uint64_t tileHeight = uint64_t(height) * content.GetHeight() / uint64_t(m_sourceHeight);
    if (tileWidth == 0 || tileHeight == 0)
        return Fail(kTooSmall);
    PlanarImage tileImage;
    if (tileWidth > UINT16_MAX || tileHeight > UINT16_MAX ||
        !tileImage.Create(static_cast<uint16_t>(tileWidth), static_cast<uint16_t>(tileHeight), kRgba))
        return Fail(kNoMemory);
    tileImage.Fill(kOpaqueBlack, kAllPlanes);
    if (!Resample(planes, count, alpha, width, height, tileImage))
        return Fail(kNoMemory);
    if (!content.TileFrom(&tileImage, kUnsetCoord, kUnsetCoord, kUnsetCoord, kUnsetCoord, kUnsetCoord,
                          kUnsetCoord, kUnsetCoord, kUnsetCoord))
        return Fail(kNoMemory);
    return true;
}
