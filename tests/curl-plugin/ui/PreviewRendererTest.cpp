/*
 * Renders a curled page into the preview bitmap and checks when the mesh is rebuilt, where the
 * page lands and what a failed fold leaves behind. The fixture sets the page size and seeds the
 * fold before the first render. The job holds plain pointers to the fixture's bitmaps, so these
 * must live as long as the job is used.
 */
#include <gtest/gtest.h>

#include <limits>

#include "curl-plugin/ui/PreviewRenderer.h"
#include "framework/imaging/PlanarImage.h"

namespace {

// A 100 x 80 page in a 366 x 366 preview, both sides opaque grey.
class PreviewRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(target.Create(366, 366, kRgba));
        ASSERT_TRUE(front.Create(100, 80, kRgba));
        ASSERT_TRUE(back.Create(100, 80, kRgba));
        front.Fill(0xFF808080, 0x0F);
        back.Fill(0xFF404040, 0x0F);
        params.SetDefaults();
        renderer.SetPage(100, 80);
        ASSERT_TRUE(renderer.SeedFold(params));
        job.target = &target;
        job.frontSide = &front;
        job.backSide = &back;
    }
    uint8_t Alpha(int x, int y) { return target.GetPlane(3)[y * target.GetWidth() + x]; }

    PlanarImage target;
    PlanarImage front;
    PlanarImage back;
    CurlParams params;
    PreviewRenderer renderer;
    PreviewRenderer::Job job;
};

TEST_F(PreviewRendererTest, RebuildsTheMeshOnlyForFoldValues)
{
    PreviewRenderer::Outcome outcome;
    ASSERT_TRUE(renderer.Render(params, job, outcome));
    EXPECT_TRUE(outcome.meshRebuilt);  // the seeded raw values differ from the converted ones
    EXPECT_TRUE(outcome.rendered);
    // Shading does not shape the fold, so the mesh is kept; the level changed below does and
    // forces a rebuild.
    params.shading = 10.0f;
    ASSERT_TRUE(renderer.Render(params, job, outcome));
    EXPECT_FALSE(outcome.meshRebuilt);
    params.level = 40.0f;
    ASSERT_TRUE(renderer.Render(params, job, outcome));
    EXPECT_TRUE(outcome.meshRebuilt);
}

TEST_F(PreviewRendererTest, CentresASmallPageAndLeavesTheMarginTransparent)
{
    params.level = 0.0f;  // nothing turns: the flat page
    PreviewRenderer::Outcome outcome;
    ASSERT_TRUE(renderer.Render(params, job, outcome));
    // The offsets are half the free space: (366 - 100) / 2 = 133 and (366 - 80) / 2 = 143. The
    // page thus covers x from 133 to 232, and x = 100 lies in the margin.
    EXPECT_FLOAT_EQ(renderer.GetPageOffsetX(), 133.0f);
    EXPECT_FLOAT_EQ(renderer.GetPageOffsetY(), 143.0f);
    EXPECT_EQ(Alpha(183, 183), 255);
    EXPECT_EQ(Alpha(100, 183), 0);
    for (int i = 0; i < 366; ++i) {
        EXPECT_EQ(Alpha(i, 1), 0);
        EXPECT_EQ(Alpha(364, i), 0);
    }
}

TEST_F(PreviewRendererTest, AFoldThatCannotBeBuiltShowsNothing)
{
    PreviewRenderer::Outcome outcome;
    // This render leaves a page in the target, so the zero alpha below shows that the failed one
    // wiped it.
    ASSERT_TRUE(renderer.Render(params, job, outcome));
    params.angle = std::numeric_limits<float>::quiet_NaN();
    // Render still returns true for a fold it cannot build; only outcome.rendered tells the two
    // apart.
    ASSERT_TRUE(renderer.Render(params, job, outcome));
    EXPECT_FALSE(outcome.rendered);
    EXPECT_EQ(Alpha(183, 183), 0);
}

}  // namespace
