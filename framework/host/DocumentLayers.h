#pragma once
// Reads other layers of the host's document through the host's
// "Photoshop ChannelPorts Suite for Plug-ins" (version 2). A layer is named
// by its key: the host's sheet identifier of a pixel layer, or
// kMergedLayerKey for the document's merged composite. The suite is acquired
// on first need and released when this object goes, through the basic suite
// it came from (the record of that call is gone by then).
#include <cstdint>

#include "framework/host/HostImageInfo.h"
#include "hostapi/FilterRecord.h"

class HostCall;
class PlanarImage;

class DocumentLayers {
public:
    static constexpr int32_t kMergedLayerKey = -1;

    explicit DocumentLayers(HostCall& call) : m_call(call) {}
    ~DocumentLayers();
    DocumentLayers(const DocumentLayers&) = delete;
    DocumentLayers& operator=(const DocumentLayers&) = delete;

    // True when the suite is (already) acquired.
    [[nodiscard]] bool AcquireChannelPorts();
    // The bounds of the layer's first colour channel in document
    // coordinates; all four kUnsetCoord when it cannot be had.
    HostRect GetLayerBounds(int32_t key);
    // The layer's colour channels and its transparency over the rectangle
    // at full size into separate planes (width x height bytes each), colour
    // planes first and the transparency at planeCount - 1.
    [[nodiscard]] bool ReadLayerPlanes(int32_t key, uint8_t* const planes[5], uint32_t width, uint32_t height,
                                       uint8_t planeCount, int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The rectangle of the layer scaled to the RGBA image's size.
    [[nodiscard]] bool ReadLayerScaled(int32_t key, PlanarImage& image, int32_t left, int32_t top, int32_t right,
                                       int32_t bottom);
    // The document's layers for a chooser, bottom to top.
    const ReadLayerDesc* GetFirstLayer() const;

private:
    [[nodiscard]] bool FindLayer(int32_t key, ReadChannelDesc*& channels, ReadChannelDesc*& transparency) const;
    bool CanReadPort(ChannelReadPort port) const;

    HostCall& m_call;
    const ChannelPortsSuite2* m_channelPorts = nullptr;
    const BasicSuite* m_suiteSource = nullptr;
};
