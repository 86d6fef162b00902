#pragma once
#include <cstdint>

class ResourceContainer;

// What the preview's options menu sets and plugin.conf keeps under "UI":
// the real-time preview, the clipping zone and its colour, and the backdrop
// behind the sheet. The solid colour, the active layer and a document layer
// exclude one another as backdrops; the layers blend at the opacity.
// Colours are 0xAABBGGRR; the flags are 0 or 1.
struct PreviewOptions {
    uint8_t autoPreview = 0;
    uint8_t showClipping = 1;
    uint32_t clippingColor = 0xFFE4E4FF;
    uint8_t solidBackdrop = 0;
    uint32_t solidColor = 0xFFFFFFFF;
    uint8_t activeLayerBackdrop = 0;
    uint8_t documentLayerBackdrop = 0;
    uint8_t backdropOpacity = 50;

    // The switches, the colours' red, green and blue, the opacity; the layer
    // switches are not kept. A store that cannot take a value keeps its old one.
    void Save(ResourceContainer& store) const;
    // A missing or unreadable value keeps the current one; an opacity above
    // 100 is held to 100.
    void Load(ResourceContainer& store);

    // Turning a backdrop on turns the other two off.
    void UseSolidBackdrop(bool on);
    void UseActiveLayerBackdrop(bool on);
    void UseDocumentLayerBackdrop(bool on);
    bool HasLayerBackdrop() const { return activeLayerBackdrop != 0 || documentLayerBackdrop != 0; }
    void SetBackdropOpacity(uint32_t value) { backdropOpacity = static_cast<uint8_t>(value < 100 ? value : 100); }
};
