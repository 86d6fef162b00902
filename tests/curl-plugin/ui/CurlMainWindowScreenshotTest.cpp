// Pictures of the main window in curl and in fold mode, written as PNG
// (build/screenshots/quendle2-main-*.png) so that a person can look at them.
#include "CurlMainWindowTestSupport.h"
#include "support/ShotFolder.h"

using namespace mainwin;

namespace {

// The share of preview pixels that differ from the first capture's.
double ChangedShare(const qx::driver::Image& a, const qx::driver::Image& b, const RECT& area)
{
    int changed = 0;
    int total = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x, ++total)
            changed += a.Pixel(x, y) != b.Pixel(x, y) ? 1 : 0;
    return total > 0 ? double(changed) / total : 0.0;
}

TEST_F(MainWindowTest, ScreenshotsOfCurlAndFoldMode)
{
    const RECT preview{42, 46, 408, 412};
    qx::driver::Image curl;
    qx::driver::Image fold;
    MainWindowSteps steps;
    // The pointer over the preview: its hint fades in on the status line.
    steps.Add([](CurlMainWindow& w) {
        const POINT p = ToScreen(w, 120, 380);
        qx::driver::MouseMove(p.x, p.y);
    });
    for (int tick = 0; tick < 13; ++tick)
        steps.Add([](CurlMainWindow&) { qx::driver::AdvanceClock(CurlMainWindow::kFadePeriod); });
    steps.Add([&](CurlMainWindow& w) {
        curl = qx::driver::CaptureWindow(w.GetHwnd());
        ClickControl(w, "Main_Fold", kControlRadioButton);
    });
    // The pointer over Defaults: its hint takes both lines of the status line.
    steps.Add([](CurlMainWindow& w) {
        const POINT p = CentreOf(w, "Main_Defaults", kControlButton);
        qx::driver::MouseMove(p.x, p.y);
    });
    for (int tick = 0; tick < 13; ++tick)
        steps.Add([](CurlMainWindow&) { qx::driver::AdvanceClock(CurlMainWindow::kFadePeriod); });
    steps.Add([&](CurlMainWindow& w) {
        EXPECT_EQ(w.GetPlugin()->GetParams().curlMode, kCurlModeFold);
        fold = qx::driver::CaptureWindow(w.GetHwnd());
        ClickControl(w, "Main_Cancel");
    });
    EXPECT_EQ(Run(steps), kHostUserCanceled);
    ASSERT_EQ(curl.width, 736);
    ASSERT_EQ(fold.width, 736);
    EXPECT_TRUE(WritePng(ShotFolder() / "quendle2-main-curl.png", curl));
    EXPECT_TRUE(WritePng(ShotFolder() / "quendle2-main-fold.png", fold));
    // The sheet is drawn in the preview, and the fold shows another sheet.
    EXPECT_GT(ChangedShare(curl, fold, preview), 0.02);
}

}  // namespace
