#include "framework/imaging/PsdCodec.h"

bool PsdCodec::AddImageLayer(const PsdLayerInfo& info, const PlanarImage& image)
{
    const int planes = PlanesOfMode(m_info.colorMode);
    // Planes or rows the image does not have would be read past its end.
    if (planes == 0 || image.GetPlaneCount() < planes || info.width < 0 || info.height < 0 ||
        info.width > image.GetWidth() || info.height > image.GetHeight()) {
        SetError(kErrorBadArgument);
        return false;
    }
    const uint8_t* pointers[5] = {};
    for (int i = 0; i < planes; ++i)
        pointers[i] = image.GetPlane(i);
    return AddLayer(info, pointers, image.GetWidth());
}
