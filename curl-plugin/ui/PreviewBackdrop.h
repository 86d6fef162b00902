#pragma once
#include <cstdint>

#include "framework/imaging/PlanarImage.h"

// What lies behind the sheet in the preview: the clipping zone (the area
// outside the filtered layer) and a checkerboard, the active layer, a
// document layer or a solid colour, painted into the window's background
// image inside the preview rectangle. It is repainted only when a switch or
// the page's position changed, or when a switch entry was cleared to force it.
class PreviewBackdrop {
public:
    enum Switch : uint8_t {
        kShowClipping = 0,
        kActiveLayer = 1,
        kDocumentLayer = 2,
        kSolid = 3,
        kSwitchCount = 4
    };

    // Everything one composition looks at.
    struct Scene {
        PixelRect preview = PixelRect::Unset();  // in the background image
        float pageOffsetX = 0.0f;  // the page's top-left inside the preview
        float pageOffsetY = 0.0f;
        int64_t scaleNumerator = 1;  // preview pixels per source pixel, as a ratio
        int64_t scaleDenominator = 1;
        int32_t filterLeft = 0;  // the page's corner in the filtered layer
        int32_t filterTop = 0;
        int32_t layerWidth = 0;  // the filtered layer's size
        int32_t layerHeight = 0;
        int32_t floatX = 0;  // where the filtered layer lies in the document
        int32_t floatY = 0;
        uint8_t switches[kSwitchCount] = {1, 0, 0, 0};
        uint32_t clippingColor = 0xFFE4E4FF;
        uint32_t solidColor = 0xFFFFFFFF;
        uint8_t opacity = 50;
        const PlanarImage* activeLayer = nullptr;
        const PlanarImage* documentLayer = nullptr;
        PixelRect documentLayerBounds = PixelRect::Unset();  // in document pixels
    };

    // False when nothing needed painting.
    [[nodiscard]] bool Compose(PlanarImage& background, const Scene& scene);
    // Forces the next composition by making an entry differ.
    void SetLastSwitch(Switch which, uint8_t value) { m_lastSwitches[which] = value; }
    // The area of the filtered layer in the background image, clipped to the preview.
    [[nodiscard]] static bool LayerArea(const Scene& scene, PixelRect& unclipped, PixelRect& clipped);

    static constexpr uint32_t kCheckerColorA = 0xFFFFFFFF;
    static constexpr uint32_t kCheckerColorB = 0xFFCCCCCC;

private:
    static int64_t Scale(const Scene& scene, int64_t value);
    static void BlendAt(PlanarImage& background, const PlanarImage& image, int64_t originX, int64_t originY,
                        const PixelRect& limit, uint8_t opacity);

    int32_t m_lastOffsetX = -1000000000;
    int32_t m_lastOffsetY = -1000000000;
    uint8_t m_lastSwitches[kSwitchCount] = {1, 0, 0, 0};
};
