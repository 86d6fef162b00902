/*
 * Paints the preview's backdrop from the bottom up: first the clipping colour or checkerboard,
 * then at most one of active layer, document layer or solid colour. Compose takes the filtered
 * layer's area from LayerArea and compares its offset and the switches with the last painted ones.
 * A change of colour, opacity or layer image alone is not noticed, so the caller must first use
 * SetLastSwitch to make an entry differ.
 */
#include "curl-plugin/ui/PreviewBackdrop.h"

#include <algorithm>
#include <cstring>

#include "framework/base/Arith.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBackdropCheckerCell = 8;

}  // namespace

int64_t PreviewBackdrop::Scale(const Scene& scene, int64_t value)
{
    // Without a usable ratio the value stays unscaled. Otherwise it is multiplied before dividing
    // and cut toward zero: at 1/3, 100 gives 33 and -100 gives -33.
    if (scene.scaleDenominator <= 0)
        return value;
    return value * scene.scaleNumerator / scene.scaleDenominator;
}

bool PreviewBackdrop::LayerArea(const Scene& scene, PixelRect& unclipped, PixelRect& clipped)
{
    // The page starts filterLeft pixels inside the layer, so the layer starts that much further
    // left. With a page offset of 20, filterLeft 100 and a ratio of 1/2, dx is 20 - 50 = -30.
    const int64_t dx = TruncToInt(scene.pageOffsetX) - Scale(scene, scene.filterLeft);
    const int64_t dy = TruncToInt(scene.pageOffsetY) - Scale(scene, scene.filterTop);
    // A layer that scales to nothing still covers one pixel.
    const int64_t width = std::max<int64_t>(Scale(scene, scene.layerWidth), 1);
    const int64_t height = std::max<int64_t>(Scale(scene, scene.layerHeight), 1);
    // Half the 32-bit range leaves headroom for later 32-bit differences such as those in Compose.
    const int64_t left = std::clamp<int64_t>(scene.preview.left + dx, INT32_MIN / 2, INT32_MAX / 2);
    const int64_t top = std::clamp<int64_t>(scene.preview.top + dy, INT32_MIN / 2, INT32_MAX / 2);
    unclipped.left = static_cast<int32_t>(left);
    unclipped.top = static_cast<int32_t>(top);
    unclipped.right = static_cast<int32_t>(std::min<int64_t>(left + width, INT32_MAX / 2));
    unclipped.bottom = static_cast<int32_t>(std::min<int64_t>(top + height, INT32_MAX / 2));
    clipped.left = std::max(unclipped.left, scene.preview.left);
    clipped.top = std::max(unclipped.top, scene.preview.top);
    clipped.right = std::min(unclipped.right, scene.preview.right);
    clipped.bottom = std::min(unclipped.bottom, scene.preview.bottom);
    // Only the clipped rectangle is reset; the unclipped one stays valid because Compose takes its
    // offsets from it even when nothing is visible.
    if (clipped.IsEmpty()) {
        clipped = PixelRect::Unset();
        return false;
    }
    return true;
}

// The origin may lie outside the limit. With originX -30 and a limit starting at 0, the blend
// starts at image column 30 and background column 0.
void PreviewBackdrop::BlendAt(PlanarImage& background, const PlanarImage& image, int64_t originX, int64_t originY,
                              const PixelRect& limit, uint8_t opacity)
{
    // The image placed with its top-left at the origin, limited to the area.
    const int64_t left = std::max<int64_t>(limit.left, originX);
    const int64_t top = std::max<int64_t>(limit.top, originY);
    const int64_t right = std::min<int64_t>(limit.right, originX + image.GetWidth());
    const int64_t bottom = std::min<int64_t>(limit.bottom, originY + image.GetHeight());
    if (left >= right || top >= bottom)
        return;
    // Both images exist and the area is clipped to them; a blend cannot fail.
    (void)background.AlphaBlend(&image, static_cast<int32_t>(left - originX), static_cast<int32_t>(top - originY),
                                static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                                static_cast<int32_t>(bottom), opacity);
}

bool PreviewBackdrop::Compose(PlanarImage& background, const Scene& scene)
{
    PixelRect area = PixelRect::Unset();
    PixelRect clipped = PixelRect::Unset();
    const bool hasArea = LayerArea(scene, area, clipped);
    const int32_t dx = area.left - scene.preview.left;
    const int32_t dy = area.top - scene.preview.top;
    const bool switchesSame = std::memcmp(scene.switches, m_lastSwitches, kSwitchCount) == 0;
    const bool offsetSame = dx == m_lastOffsetX && dy == m_lastOffsetY;
    if (switchesSame && offsetSame)
        return false;
    // Stored before painting, so a repeated call with the same switches and offset returns false.
    std::memcpy(m_lastSwitches, scene.switches, kSwitchCount);
    m_lastOffsetX = dx;
    m_lastOffsetY = dy;

    const PixelRect& p = scene.preview;
    // With clipping shown, the checkerboard covers only the layer's area, and whatever keeps the
    // clipping colour lies outside the layer.
    if (scene.switches[kShowClipping] != 0) {
        background.Fill(scene.clippingColor, kAllPlanes, p.left, p.top, p.right, p.bottom);
        if (hasArea)
            background.FillChecker(kBackdropCheckerCell, kBackdropCheckerCell, kCheckerColorA, kCheckerColorB,
                                   clipped.left, clipped.top, clipped.right, clipped.bottom);
    } else {
        background.FillChecker(kBackdropCheckerCell, kBackdropCheckerCell, kCheckerColorA, kCheckerColorB, p.left,
                               p.top, p.right, p.bottom);
    }

    // The order settles which switch wins if several are set: active layer, then document layer,
    // then solid. A chosen layer without an image does not fall through to the next; the base
    // stays visible.
    if (scene.switches[kActiveLayer] != 0) {
        if (hasArea && scene.activeLayer != nullptr && !scene.activeLayer->IsEmpty()) {
            // White replaces the checkers here, so a partial blend mixes with white.
            background.Fill(kWhite, kAllPlanes, clipped.left, clipped.top, clipped.right, clipped.bottom);
            BlendAt(background, *scene.activeLayer, area.left, area.top, clipped, scene.opacity);
        }
    } else if (scene.switches[kDocumentLayer] != 0) {
        if (hasArea && scene.documentLayer != nullptr && !scene.documentLayer->IsEmpty()) {
            background.Fill(kWhite, kAllPlanes, clipped.left, clipped.top, clipped.right, clipped.bottom);
            // Each layer pixel at its document position relative to the filtered layer.
            const int64_t x =
                int64_t(area.left) + Scale(scene, scene.documentLayerBounds.left) - Scale(scene, scene.floatX);
            // At a ratio of 1/2, a layer top of 300 and a floatY of 100 put the image 150 - 50 =
            // 100 pixels below the area's top.
            const int64_t y =
                int64_t(area.top) + Scale(scene, scene.documentLayerBounds.top) - Scale(scene, scene.floatY);
            BlendAt(background, *scene.documentLayer, x, y, clipped, scene.opacity);
        }
    } else if (scene.switches[kSolid] != 0) {
        // While clipping is shown, the solid colour stays inside the layer's area so that the zone
        // around it remains visible.
        if (scene.switches[kShowClipping] == 0)
            background.Fill(scene.solidColor, kAllPlanes, p.left, p.top, p.right, p.bottom);
        else if (hasArea)
            background.Fill(scene.solidColor, kAllPlanes, clipped.left, clipped.top, clipped.right, clipped.bottom);
    }
    return true;
}
