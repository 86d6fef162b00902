/*
 * Fetches layer pixels from the host and keeps them as RGBA pictures at the preview's scale. The
 * active layer goes through a full-size read and an area resample here, while a document layer is
 * asked from the host at its final size already. Both work in local images first and touch the
 * members late, so a failed read costs nothing that was held before.
 */
#include "curl-plugin/ui/BackdropLayers.h"

#include "curl-plugin/filter/CurlPlugin.h"
#include "curl-plugin/ui/HostPlaneReader.h"
#include "curl-plugin/ui/PreviewPage.h"
#include "framework/base/Arith.h"
#include "framework/host/HostImageInfo.h"
#include "framework/imaging/ImageResampler.h"
#include "framework/windows/StatusLineProgress.h"

bool BackdropLayers::BuildActiveLayer(CurlPlugin& plugin, const PreviewPage& page, StatusLineProgress& progress)
{
    // A picture with a width marks the work as done; there is no other flag.
    if (m_active.GetWidth() != 0)
        return true;
    const HostImageInfo& info = *plugin.GetImageInfo();
    // The reader takes 16-bit extents, so a larger image is refused rather than cut by the casts
    // below.
    if (info.imageWidth <= 0 || info.imageHeight <= 0 || info.imageWidth > UINT16_MAX || info.imageHeight > UINT16_MAX)
        return false;
    progress.SetText("Backdrop: Initializing");
    progress.OnProgress(0, nullptr);
    PlanarImage layer;
    HostPlaneReader reader(plugin);
    if (!reader.ReadActiveLayer(layer, static_cast<uint16_t>(info.imageWidth), static_cast<uint16_t>(info.imageHeight),
                                progress))
        return false;
    // Both extents use the width's ratio, which keeps the proportions: with a page 400 wide from a
    // source 2000 wide, an image of 4000 x 3000 becomes 800 x 600.
    const uint16_t width = ScaledExtent(info.imageWidth, page.GetWidth(), page.GetSourceWidth());
    const uint16_t height = ScaledExtent(info.imageHeight, page.GetWidth(), page.GetSourceWidth());
    PlanarImage scaled;
    if (!scaled.Create(width, height, kRgba))
        return false;
    progress.OnProgress(100, nullptr);
    progress.SetText("Backdrop: Processing");
    ImageResampler resampler;
    resampler.SetProgressSink(&progress);
    if (!resampler.SetSourceImage(&layer) || !resampler.SetDestinationImage(&scaled) || !resampler.ResampleArea(false))
        return false;
    return m_active.Create(width, height, kRgba) && m_active.Blit(&scaled, 0, 0);
}

bool BackdropLayers::ReadDocumentLayer(CurlPlugin& plugin, int32_t key, const PreviewPage& page)
{
    const HostRect bounds = plugin.GetLayerBounds(key);
    if (bounds.IsUnset())
        return false;
    const int64_t sourceWidth = page.GetSourceWidth();
    const int64_t sourceHeight = page.GetSourceHeight();
    if (sourceWidth <= 0 || sourceHeight <= 0)
        return false;
    // The right edge is widened before the subtraction so that far-off bounds cannot overflow 32
    // bits. A layer 500 wide on a source 2000 wide takes 100 of a page 400 wide.
    const uint16_t width = ScaledExtent(page.GetWidth(), int64_t(bounds.right) - bounds.left, sourceWidth);
    const uint16_t height = ScaledExtent(page.GetHeight(), int64_t(bounds.bottom) - bounds.top, sourceHeight);
    PlanarImage image;
    if (!image.Create(width, height, kRgba) ||
        !plugin.ReadLayerScaled(key, image, bounds.left, bounds.top, bounds.right, bounds.bottom))
        return false;
    // Reached only once the host has delivered the pixels.
    m_document.Clear();
    if (!m_document.Create(image.GetWidth(), image.GetHeight(), kRgba) || !m_document.Blit(&image, 0, 0))
        return false;
    m_documentKey = key;
    m_documentBounds.left = bounds.left;
    m_documentBounds.top = bounds.top;
    m_documentBounds.right = bounds.right;
    m_documentBounds.bottom = bounds.bottom;
    return true;
}
