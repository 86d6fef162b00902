#pragma once
#include <cstdint>

#include "curl-plugin/ui/PreviewBackdrop.h"
#include "framework/imaging/PlanarImage.h"

class CurlPlugin;
class PreviewPage;
class StatusLineProgress;

// The pictures a layer backdrop shows, read from the host through the filter
// object at the preview's scale: the active layer, read once, and the
// document layer chosen last, with its bounds in document pixels.
class BackdropLayers {
public:
    // The active layer read at full size and scaled down, with its stages on
    // the status line; true at once when it was read before.
    [[nodiscard]] bool BuildActiveLayer(CurlPlugin& plugin, const PreviewPage& page, StatusLineProgress& progress);

    // Whether a document layer was chosen yet.
    bool HasDocumentLayer() const { return m_documentKey != kNoLayer; }
    // The layer's trimmed bounds read at the preview's scale; false, with the
    // layer chosen before kept, when the layer has no bounds or pixels.
    [[nodiscard]] bool ReadDocumentLayer(CurlPlugin& plugin, int32_t key, const PreviewPage& page);

    const PlanarImage& GetActiveLayer() const { return m_active; }
    const PlanarImage& GetDocumentLayer() const { return m_document; }
    const PixelRect& GetDocumentBounds() const { return m_documentBounds; }

private:
    static constexpr int32_t kNoLayer = -2;

    PlanarImage m_active;
    int32_t m_documentKey = kNoLayer;
    PlanarImage m_document;
    PixelRect m_documentBounds = PixelRect::Unset();
};
