#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/PixelRect.h"

class CurlPlugin;
class PlanarImage;
class ProgressSink;

// Reads the host's pixels through the filter object into RGBA pictures: the
// filtered area with the selection mask as its alpha, and the whole active
// layer with its transparency. Grey and CMYK documents come out as RGB.
class HostPlaneReader : public BaseObject {
public:
    explicit HostPlaneReader(CurlPlugin& plugin) : m_plugin(plugin) {}

    // The filtered area at full size. An area without pixels or over 65535 on
    // a side fails with kErrorBadArgument; a colour mode the plug-in does not
    // take also fails the host's call.
    [[nodiscard]] bool ReadFilterArea(PlanarImage& image);
    // The active layer at width x height, reporting 20 to 90 percent.
    [[nodiscard]] bool ReadActiveLayer(PlanarImage& image, uint16_t width, uint16_t height, ProgressSink& progress);

private:
    // The area's colour planes into the image's red, green and blue (the
    // grey plane waits in the alpha plane, which the caller then fills);
    // the number of colour planes the mode has, 0 on failure.
    uint8_t ReadColor(const PixelRect& area, PlanarImage& image, ProgressSink* progress);

    CurlPlugin& m_plugin;
};
