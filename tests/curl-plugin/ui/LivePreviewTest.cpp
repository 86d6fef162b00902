#include <gtest/gtest.h>

#include <functional>

#include "curl-plugin/CurlParams.h"
#include "curl-plugin/ui/LivePreview.h"
#include "curl-plugin/ui/PreviewPage.h"
#include "framework/windows/StatusLine.h"
#include "framework/windows/StatusLineProgress.h"

namespace {

// A status line that runs a step whenever progress shows, as the messages
// the high-quality render's progress lets through would.
class SteppingLine : public StatusLine {
public:
    void ShowProgressText(const char* /*text*/, uint8_t /*percent*/) override
    {
        if (step)
            step();
    }
    void PumpPaintMessages() override {}
    bool TakeEscape() override { return false; }

    std::function<void()> step;
};

// A 100 x 80 grey page in a 366 x 366 preview, with the default curl.
class LivePreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(page.Create(100, 80, 366));
        page.GetSource().Fill(0xFF808080, 0x0F);
        params.SetDefaults();
        page.BuildSide(true, params.frontContent, 0xFF808080);
        page.BuildSide(false, params.backContent, 0xFF404040);
        preview.SetPage(page);
        ASSERT_TRUE(preview.CreateHqTarget(366, 366));
        ASSERT_TRUE(target.Create(366, 366, kRgba));
        ASSERT_TRUE(preview.SeedFold(params));
        hq.SetLine(&line);
    }

    PreviewPage page;
    CurlParams params;
    LivePreview preview;
    PlanarImage target;
    SteppingLine line;
    StatusLineProgress hq{StatusLineProgress::kShowOnly, "HQ Rendering..."};
};

TEST_F(LivePreviewTest, ARenderAskedForDuringTheHighQualityOneIsDroppedAndTheNextOneRuns)
{
    LivePreview::Result nested;
    int steps = 0;
    line.step = [&] {
        if (steps++ == 0)
            nested = preview.Render(params, page, target, true, hq);
    };
    const LivePreview::Result result = preview.Render(params, page, target, false, hq);
    ASSERT_GT(steps, 0);
    EXPECT_TRUE(nested.dropped);
    EXPECT_FALSE(nested.rendered);
    // The request does not stop the running render.
    EXPECT_TRUE(result.rendered);
    EXPECT_TRUE(preview.IsHqShown());
    EXPECT_EQ(preview.GetRenderCount(), 1u);

    line.step = nullptr;
    const LivePreview::Result next = preview.Render(params, page, target, true, hq);
    EXPECT_FALSE(next.dropped);
    EXPECT_TRUE(next.rendered);
    EXPECT_FALSE(preview.IsHqShown());
    EXPECT_EQ(preview.GetRenderCount(), 2u);
}

}  // namespace
