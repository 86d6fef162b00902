/*
 * Decodes an image file and scales it into a content image the caller has already created. Load
 * reads the file and checks its colour mode, Place gathers its channels as an array of plane
 * pointers, and Resample or PlaceTiled writes the pixels. Those pointers borrow from the decoded
 * image or a temporary CMYK buffer, so both must live until resampling ends. Failures pass through
 * Fail, which leaves the message for the caller to fetch.
 */
#include "curl-plugin/ui/PreviewFileLoader.h"

#include <cstring>

#include "curl-plugin/ContentImage.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/imaging/ImageResampler.h"
#include "framework/imaging/PlanarImage.h"
#include "framework/windows/StatusLineProgress.h"

namespace {

constexpr const char* kNoMemory = "Memory allocation problem...";
constexpr const char* kTooSmall = "Image too small...";
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;
constexpr uint32_t kOpaqueBlack = 0xFF000000;

}  // namespace

PreviewFileLoader::PreviewFileLoader(int32_t sourceWidth, int32_t sourceHeight, StatusLineProgress* progress)
    : m_sourceWidth(sourceWidth), m_sourceHeight(sourceHeight), m_progress(progress)
{}

bool PreviewFileLoader::Fail(const char* message)
{
    // Only the pointer is kept, so the text must outlive its use by the caller.
    m_message = message;
    return false;
}

bool PreviewFileLoader::Load(const char* path, bool tile, PlanarImage& content)
{
    // Both are reset so that a reused loader does not show the message or the warning caption of
    // an earlier file.
    m_message = nullptr;
    m_caption = kErrorCaption;
    // The page size must be positive because PlaceTiled divides by it.
    if (content.IsEmpty() || m_sourceWidth <= 0 || m_sourceHeight <= 0)
        return Fail(kNoMemory);
    if (m_progress != nullptr)
        m_progress->SetText("Opening File: Reading");
    ContentImage image;
    if (!image.Load(path, m_progress))
        return Fail(image.GetMessage());
    // Refused here, when the file is chosen, as the final render would
    // refuse it: the preview never shows what Apply cannot render.
    if (m_documentColorPlanes != 0 && image.GetColorPlanes() != m_documentColorPlanes) {
        // Fail sets only the message, so the caption is changed separately.
        m_caption = kWarningCaption;
        return Fail(ContentImage::kColorModeMismatch);
    }
    return Place(image, tile, content);
}

bool PreviewFileLoader::Place(const ContentImage& image, bool tile, PlanarImage& content)
{
    const uint16_t width = static_cast<uint16_t>(image.GetWidth());
    const uint16_t height = static_cast<uint16_t>(image.GetHeight());
    const size_t planeSize = size_t(width) * height;
    // Slots that are not filled stay null; slot 3 is for alpha.
    uint8_t* planes[5] = {};
    MemoryBuffer cmyk;
    switch (image.GetColorPlanes()) {
    case 3:
        for (uint8_t c = 0; c < 3; ++c)
            planes[c] = const_cast<uint8_t*>(image.GetPlane(c));
        break;
    // Grey needs no copy: all three colour channels read the same plane.
    case 1: planes[0] = planes[1] = planes[2] = const_cast<uint8_t*>(image.GetPlane(0)); break;
    default: {
        // CMYK shows as its first three inks darkened by the fourth.
        const uint8_t* k = image.GetPlane(3);
        if (cmyk.Allocate(static_cast<uint32_t>(planeSize * 3)) == nullptr)
            return Fail(kNoMemory);
        for (uint8_t c = 0; c < 3; ++c) {
            const uint8_t* from = image.GetPlane(c);
            uint8_t* to = cmyk.GetData() + planeSize * c;
            // A fourth value of 0 gives black, and higher values keep more of the colour: 200 with
            // 128 gives 25600 >> 8 = 100.
            for (size_t i = 0; i < planeSize; ++i)
                to[i] = static_cast<uint8_t>((from[i] * k[i]) >> 8);
            planes[c] = to;
        }
    }
    }
    planes[3] = const_cast<uint8_t*>(image.GetAlpha());
    const bool alpha = planes[3] != nullptr;
    const uint8_t count = alpha ? 4 : 3;
    // Without alpha, only three planes are resampled, so this fill supplies the opaque fourth one.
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

// Stretches the whole source over the whole target, whatever their proportions. Planes from count
// upward are not written, so callers fill the target beforehand when there is no alpha.
bool PreviewFileLoader::Resample(uint8_t* const planes[5], uint8_t count, bool alpha, uint16_t width, uint16_t height,
                                 PlanarImage& target)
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

bool PreviewFileLoader::PlaceTiled(uint8_t* const planes[5], uint8_t count, bool alpha, uint16_t width, uint16_t height,
                                   PlanarImage& content)
{
    // The tile is the file at the page's preview scale.
    const uint64_t tileWidth = uint64_t(width) * content.GetWidth() / uint64_t(m_sourceWidth);
    // A file 600 high on a page of 3000 shown at 300 gives a tile 600 * 300 / 3000 = 60 high. The
    // division rounds down, so a tiny file can reach 0 and is refused.
    const uint64_t tileHeight = uint64_t(height) * content.GetHeight() / uint64_t(m_sourceHeight);
    if (tileWidth == 0 || tileHeight == 0)
        return Fail(kTooSmall);
    PlanarImage tileImage;
    // Checked before the casts, which would otherwise wrap a large tile to a small size.
    if (tileWidth > UINT16_MAX || tileHeight > UINT16_MAX ||
        !tileImage.Create(static_cast<uint16_t>(tileWidth), static_cast<uint16_t>(tileHeight), kRgba))
        return Fail(kNoMemory);
    // Gives the tile an opaque alpha plane when the file has none.
    tileImage.Fill(kOpaqueBlack, kAllPlanes);
    if (!Resample(planes, count, alpha, width, height, tileImage))
        return Fail(kNoMemory);
    if (!content.TileFrom(&tileImage, kUnsetCoord, kUnsetCoord, kUnsetCoord, kUnsetCoord, kUnsetCoord, kUnsetCoord,
                          kUnsetCoord, kUnsetCoord))
        return Fail(kNoMemory);
    return true;
}
