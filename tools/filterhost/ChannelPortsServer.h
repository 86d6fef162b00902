#pragma once
// The host's side of the ChannelPorts suite: a description of the document
// (merged channels and layers, each channel with a read port) and the
// suite's functions over those ports. Ports of the merged image and of the
// target point into the server's own copies; those of the other layers into
// the document, which must outlive the server's description.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "hostapi/ChannelPorts.h"
#include "tools/filterhost/HostDocument.h"

struct HostChannelPort {
    const uint8_t* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    // Bounds in document coordinates.
    int32_t left = 0;
    int32_t top = 0;
};

class ChannelPortsServer {
public:
    // Describes the document: the merged composite and transparency, and
    // every layer bottom to top (the target layer at its place, as
    // shownTarget: the document's target with its transparency plane).
    [[nodiscard]] bool Build(const HostDocument& document, const HostImage& shownTarget);
    ReadImageDocumentDesc* DocumentInfo() { return m_built ? &m_document : nullptr; }

    static const ChannelPortsSuite2* Suite();

    // Reads one port as the suite does, for the host's own checks.
    static SuiteError ReadPixels(ChannelReadPort port, int32_t level, HostRect32* rect,
                                 const PixelMemoryDesc* destination);
    static SuiteError ReadScaled(ChannelReadPort port, HostRect32* readRect, const ChannelScaling* scaling,
                                 const PixelMemoryDesc* destination);

private:
    ReadChannelDesc* AddChannel(const HostImage& image, int plane, int32_t left, int32_t top, const char* name);
    ReadChannelDesc* AddColorChannels(const HostImage& image, int32_t left, int32_t top);
    ReadLayerDesc* AddLayer(const HostImage& image, const std::string& name, int32_t sheetId, bool pixelBased,
                            int32_t left, int32_t top);
    const char* KeepName(const std::string& name);

    bool m_built = false;
    HostImage m_merged;
    HostImage m_target;
    std::vector<std::unique_ptr<HostChannelPort>> m_ports;
    std::vector<std::unique_ptr<ReadChannelDesc>> m_channels;
    std::vector<std::unique_ptr<ReadLayerDesc>> m_layers;
    std::deque<std::string> m_names;
    ReadImageDocumentDesc m_document = {};
};
