#pragma once
// Turns the host's filter record into the plain description of the image
// (HostImageInfo) at Start: mode, planes, transparency and selection by the
// filter case, rectangles and sizes, resolution, ruler units, channel names,
// colours, the ICC profile and whether other layers can be read. Also reads
// the host's text properties.
#include <cstdint>

#include "framework/base/MemoryBuffer.h"
#include "framework/base/String.h"
#include "framework/host/HostImageInfo.h"

class DocumentLayers;
class HostCall;
struct FilterRecord;

class HostImageInfoReader {
public:
    HostImageInfoReader(HostCall& call, DocumentLayers& layers) : m_call(call), m_layers(layers) {}

    // False with error 1 without a filter record, 48 for an image mode or
    // filter case the plug-ins do not support.
    [[nodiscard]] bool Read();
    HostImageInfo& GetInfo() { return m_info; }
    const HostImageInfo& GetInfo() const { return m_info; }

    // A text property of the host ('8BIM', key, index).
    [[nodiscard]] bool GetPropertyString(uint32_t key, int32_t index, String& out);

private:
    [[nodiscard]] bool ReadModeAndCase(const FilterRecord& r);
    void ReadSizes(const FilterRecord& r);
    void Reset();
    void ReadResolution();
    void ReadRulerUnits();
    void ReadChannelNames();
    void ReadIccProfile();

    HostCall& m_call;
    DocumentLayers& m_layers;
    MemoryBuffer m_iccBuffer;
    HostImageInfo m_info;
};
