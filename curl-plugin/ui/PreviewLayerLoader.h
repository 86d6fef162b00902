#pragma once
#include <cstdint>

class HostBridge;
class PlanarImage;

// Lays a document layer over a side's content image at preview scale: where
// it lies in the document (in place), or trimmed by its transparency and
// tiled or stretched to fit.
class PreviewLayerLoader {
public:
    enum class Placement : uint8_t {
        kInPlace,
        kTile,
        kResize
    };

    // sourceWidth, sourceHeight: the page at full size.
    PreviewLayerLoader(HostBridge& host, int32_t sourceWidth, int32_t sourceHeight);

    [[nodiscard]] bool Load(int32_t key, Placement placement, PlanarImage& content);

    // The page's top-left corner in document pixels (where the filtered
    // layer floats plus the prepared source's offset).
    static void PageOrigin(HostBridge& host, int64_t& x, int64_t& y);

private:
    [[nodiscard]] bool PlaceInDocument(const PlanarImage& layer, int32_t layerLeft, int32_t layerTop,
                                       PlanarImage& content);

    HostBridge& m_host;
    int32_t m_sourceWidth;
    int32_t m_sourceHeight;
};
