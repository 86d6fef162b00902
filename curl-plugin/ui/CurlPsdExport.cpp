/*
 * Turns a rendered sheet into a one-layer PSD document and has PsdCodec write it to the caller's
 * file. Plane count and size are checked first, so a sheet that cannot be stored is refused before
 * the codec is given the file. Document and layer then share the sheet's width and height.
 */
#include "curl-plugin/ui/CurlPsdExport.h"

#include <algorithm>
#include <cstring>

#include "curl-plugin/PageTexture.h"
#include "framework/host/HostImageInfo.h"
#include "framework/imaging/PsdCodec.h"

namespace {

constexpr const char* kLayerName = "Quendle 2.0";
constexpr uint32_t kGlobalAngle = 130;
// Width and height are stored as int16_t, so 32767 is the largest extent that survives the casts
// below.
constexpr int32_t kMaxPsdExtent = INT16_MAX;

}  // namespace

uint8_t CurlPsdExport::ColorModeFor(uint8_t planeCount)
{
    // The count includes alpha: 1 + 1 is grey, 3 + 1 is RGB, 4 + 1 is CMYK. A count of 3 matches
    // nothing and gives 0.
    switch (planeCount) {
    case 2: return kColorModeGrey;
    case 4: return kColorModeRgb;
    case 5: return kColorModeCmyk;
    default: return 0;
    }
}

CurlPsdExport::Result CurlPsdExport::Write(File& file, const PageTexture& rendered, const HostImageInfo& info,
                                           ProgressSink* sink)
{
    // The sheet is expected to have alpha even if the document has none: RGB without transparency
    // counts 3 + 1 = 4, and with transparency its planeCount of 4 stands.
    const uint8_t n = static_cast<uint8_t>(info.planeCount + (info.hasTransparency ? 0 : 1));
    const uint8_t mode = ColorModeFor(n);
    if (mode == 0 || rendered.GetPlaneCount() != n)
        return Result::kUnsupportedPlanes;
    const int32_t width = rendered.GetWidth();
    const int32_t height = rendered.GetHeight();
    if (width <= 0 || height <= 0 || width > kMaxPsdExtent || height > kMaxPsdExtent)
        return Result::kWriteFailed;

    PsdCodec codec;
    codec.SetProgressSink(sink);
    PsdDocumentInfo document;
    document.width = static_cast<int16_t>(width);
    document.height = static_cast<int16_t>(height);
    document.colorMode = mode;
    // One resolution is stored for both axes, the larger: 72 by 300 gives 300.
    document.resolution = std::max(info.horizontalResolution, info.verticalResolution);
    document.globalAngle = kGlobalAngle;
    if (info.iccProfile != nullptr && info.iccProfileSize > 0) {
        document.iccProfile = info.iccProfile;
        document.iccProfileSize = static_cast<uint32_t>(info.iccProfileSize);
    }
    PsdLayerInfo layer;
    layer.width = document.width;
    layer.height = document.height;
    layer.visible = 1;
    layer.opacity = 255;
    std::strncpy(layer.name, kLayerName, sizeof layer.name - 1);
    // Five slots are enough, since n can only be 2, 4 or 5 here.
    const uint8_t* planes[5] = {};
    for (uint8_t k = 0; k < n; ++k)
        planes[k] = rendered.GetPlane(k);

    if (!codec.SetOutput(&file) || !codec.SetDocumentInfo(document) || !codec.AddLayer(layer, planes, width) ||
        !codec.Write())
        return Result::kWriteFailed;
    return Result::kOk;
}
