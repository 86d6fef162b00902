#include <gtest/gtest.h>

#include "curl-plugin/ui/PreviewBackdrop.h"

namespace {

// A 100 x 100 background, the preview at (10, 10)-(60, 60), a 40 x 40 layer at
// full scale whose page starts 20 pixels left of the preview's left edge.
class PreviewBackdropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(background.Create(100, 100, kRgba));
        background.Fill(0xFF123456, 0x0F);
        scene.preview = {10, 10, 60, 60};
        scene.pageOffsetX = -20.0f;
        scene.pageOffsetY = 5.0f;
        scene.layerWidth = 40;
        scene.layerHeight = 40;
    }
    uint32_t At(int x, int y)
    {
        const uint8_t* p = background.PixelAt(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
        const size_t plane = background.GetPlaneSize();
        return p[0] | p[plane] << 8 | p[2 * plane] << 16 | uint32_t(p[3 * plane]) << 24;
    }
    PlanarImage background;
    PreviewBackdrop backdrop;
    PreviewBackdrop::Scene scene;
};

TEST_F(PreviewBackdropTest, ChecksOnlyTheVisiblePartOfTheLayerInTheClippingColour)
{
    EXPECT_TRUE(backdrop.Compose(background, scene));
    EXPECT_TRUE(At(10, 20) == 0xFFFFFFFFu || At(10, 20) == 0xFFCCCCCCu);  // checkered layer area
    EXPECT_EQ(At(10, 12), 0xFFE4E4FFu);  // above the layer: clipping colour
    EXPECT_EQ(At(35, 30), 0xFFE4E4FFu);  // right of the layer (it ends at x = 30)
    EXPECT_EQ(At(9, 30), 0xFF123456u);  // outside the preview: untouched
    // Nothing changed: nothing painted.
    EXPECT_FALSE(backdrop.Compose(background, scene));
    scene.pageOffsetX = -19.0f;
    EXPECT_TRUE(backdrop.Compose(background, scene));
}

TEST_F(PreviewBackdropTest, WithoutClippingTheWholePreviewIsCheckeredAndSolidFillsIt)
{
    scene.switches[PreviewBackdrop::kShowClipping] = 0;
    ASSERT_TRUE(backdrop.Compose(background, scene));
    EXPECT_TRUE(At(35, 30) == 0xFFFFFFFFu || At(35, 30) == 0xFFCCCCCCu);
    scene.switches[PreviewBackdrop::kSolid] = 1;
    scene.solidColor = 0xFF00FF00;
    ASSERT_TRUE(backdrop.Compose(background, scene));
    EXPECT_EQ(At(59, 59), 0xFF00FF00u);
}

TEST_F(PreviewBackdropTest, ActiveLayerBlendsAtTheBackdropOpacityAndAClearedEntryForcesARepaint)
{
    PlanarImage layer;
    ASSERT_TRUE(layer.Create(40, 40, kRgba));
    layer.Fill(0xFF000000, 0x0F);
    layer.PixelAt(20, 0)[0] = 255;  // the clipped corner (10, 15) shows layer pixel (20, 0)
    scene.activeLayer = &layer;
    scene.switches[PreviewBackdrop::kActiveLayer] = 1;
    scene.opacity = 100;
    ASSERT_TRUE(backdrop.Compose(background, scene));
    EXPECT_NEAR(At(10, 15) & 0xFF, 0xFF, 1);
    EXPECT_EQ(At(11, 15) & 0xFF, 0u);
    scene.opacity = 0;
    EXPECT_FALSE(backdrop.Compose(background, scene));
    backdrop.SetLastSwitch(PreviewBackdrop::kActiveLayer, 0);
    ASSERT_TRUE(backdrop.Compose(background, scene));
    EXPECT_EQ(At(11, 15), 0xFFFFFFFFu);  // white under a transparent blend
}

TEST_F(PreviewBackdropTest, DocumentLayerLiesAtItsDocumentPosition)
{
    PlanarImage layer;
    ASSERT_TRUE(layer.Create(5, 5, kRgba));
    layer.Fill(0xFF0000FF, 0x0F);
    scene.documentLayer = &layer;
    scene.documentLayerBounds = {25, 30, 30, 35};
    scene.switches[PreviewBackdrop::kDocumentLayer] = 1;
    scene.opacity = 100;
    ASSERT_TRUE(backdrop.Compose(background, scene));
    // The layer area's corner is at (-10, 15); the document layer 25, 30 further.
    EXPECT_NEAR(At(15, 45) & 0xFF, 0xFF, 1);
    EXPECT_EQ(At(15, 45) >> 8 & 0xFF, 0u);
    EXPECT_EQ(At(14, 45), 0xFFFFFFFFu);
}

}  // namespace
