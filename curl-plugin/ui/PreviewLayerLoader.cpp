/*
 * Has the host read a document layer at preview scale and lays it over the content image. Load
 * checks the bounds, creates a temporary RGBA image for the scaled layer and looks for its opaque
 * box. In-place layers then go through PlaceInDocument, which positions them by PageOrigin, while
 * tiled and stretched ones use only the box. A layer with no opaque pixels counts as success and
 * leaves the content transparent.
 */
#include "curl-plugin/ui/PreviewLayerLoader.h"

#include <algorithm>

#include "framework/base/Arith.h"
#include "framework/host/HostBridge.h"
#include "framework/imaging/ImageResampler.h"
#include "framework/imaging/OpaqueBounds.h"
#include "framework/imaging/PlanarImage.h"

PreviewLayerLoader::PreviewLayerLoader(HostBridge& host, int32_t sourceWidth, int32_t sourceHeight)
    : m_host(host), m_sourceWidth(sourceWidth), m_sourceHeight(sourceHeight)
{}

void PreviewLayerLoader::PageOrigin(HostBridge& host, int64_t& x, int64_t& y)
{
    const HostImageInfo* info = host.GetImageInfo();
    // Widened before adding, so the sum cannot overflow 32 bits.
    x = int64_t(info->floatX) + info->filterRect.left;
    y = int64_t(info->floatY) + info->filterRect.top;
}

bool PreviewLayerLoader::PlaceInDocument(const PlanarImage& layer, int32_t layerLeft, int32_t layerTop,
                                         PlanarImage& content)
{
    // The layer pixel that lands on the page's top-left corner.
    int64_t originX = 0;
    int64_t originY = 0;
    PageOrigin(m_host, originX, originY);
    // A positive result is the number of layer columns left of the page; a negative one is the gap
    // before the layer starts. With content 400 wide, a page of 4000, originX 120 and layerLeft
    // 1120, it is 400 * -1000 / 4000 = -100, so destX is 100 and fromX 0.
    const int64_t sx = int64_t(content.GetWidth()) * (originX - layerLeft) / m_sourceWidth;
    const int64_t sy = int64_t(content.GetHeight()) * (originY - layerTop) / m_sourceHeight;
    // Cleared before the overlap test, so a layer wholly off the page leaves an empty page, not
    // the previous content.
    content.Fill(kTransparentWhite, kAllPlanes);
    const int64_t destX = sx < 0 ? -sx : 0;
    const int64_t destY = sy < 0 ? -sy : 0;
    const int64_t fromX = sx < 0 ? 0 : sx;
    const int64_t fromY = sy < 0 ? 0 : sy;
    // No overlap is a valid result, not a failure. The test also keeps the later casts to 32 bits
    // in range.
    if (destX >= content.GetWidth() || destY >= content.GetHeight() || fromX >= layer.GetWidth() ||
        fromY >= layer.GetHeight())
        return true;
    return content.Blit(&layer, static_cast<int32_t>(fromX), static_cast<int32_t>(fromY), static_cast<int32_t>(destX),
                        static_cast<int32_t>(destY), content.GetWidth(), content.GetHeight());
}

bool PreviewLayerLoader::Load(int32_t key, Placement placement, PlanarImage& content)
{
    // The page size is a divisor below and in PlaceInDocument.
    if (content.IsEmpty() || m_sourceWidth <= 0 || m_sourceHeight <= 0)
        return false;
    const HostRect bounds = m_host.GetLayerBounds(key);
    // Four unset coordinates mean there are no bounds to work with for this key.
    if (bounds.left == kUnsetCoord && bounds.top == kUnsetCoord && bounds.right == kUnsetCoord &&
        bounds.bottom == kUnsetCoord)
        return false;
    const int64_t layerWidth = int64_t(bounds.right) - bounds.left;
    const int64_t layerHeight = int64_t(bounds.bottom) - bounds.top;
    if (layerWidth <= 0 || layerHeight <= 0)
        return false;
    PlanarImage layer;
    // The layer gets the page's own reduction: for a page of 4000 shown at 400, a layer 1000 wide
    // comes out about 100 wide.
    if (!layer.Create(ScaledExtent(content.GetWidth(), layerWidth, m_sourceWidth),
                      ScaledExtent(layerHeight, content.GetHeight(), m_sourceHeight), kRgba) ||
        !m_host.ReadLayerScaled(key, layer, bounds.left, bounds.top, bounds.right, bounds.bottom))
        return false;
    PixelRect box;
    if (!FindOpaqueBounds(layer.GetPlane(3), layer.GetWidth(), layer.GetHeight(), box)) {
        content.Fill(kTransparentWhite, kAllPlanes);
        return true;
    }
    // The opaque box is not used here, since trimming would shift the layer from its document
    // position.
    if (placement == Placement::kInPlace) {
        // The scaled layer keeps the document's scale, so its pixel offsets are
        // those of the layer's own corner at preview scale.
        const int32_t left = bounds.left;
        const int32_t top = bounds.top;
        return PlaceInDocument(layer, left, top, content);
    }
    if (placement == Placement::kTile)
        return content.TileFrom(&layer, box.left, box.top, box.right, box.bottom, kUnsetCoord, kUnsetCoord, kUnsetCoord,
                                kUnsetCoord);
    ImageResampler resampler;
    uint8_t* planes[5] = {};
    uint8_t* target[5] = {};
    // Index of the box's first pixel in each plane: with a layer 100 wide, top 5 and left 10 give
    // 510.
    const size_t offset = size_t(box.top) * layer.GetWidth() + box.left;
    for (int p = 0; p < 4; ++p) {
        planes[p] = layer.GetPlane(p) + offset;
        target[p] = content.GetPlane(p);
    }
    // The row step stays the full layer width while the source size is the box, so each row skips
    // the trimmed margins.
    return resampler.SetSource(planes, layer.GetWidth(), 4, 1, static_cast<uint16_t>(box.Width()),
                               static_cast<uint16_t>(box.Height())) &&
           resampler.SetDestination(target, content.GetWidth(), 4, 1, content.GetWidth(), content.GetHeight()) &&
           resampler.ResampleArea(false);
}
