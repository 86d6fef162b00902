/*
 * Feeds percent values and key presses to a CutProgress and checks what reaches the progress bar
 * and when a cancel is seen. OpenCutter builds the skin, the window and the bar, then gives the
 * progress a window and the address of that window's abort flag, so a test calls it before
 * anything else. From there OnProgress drives the bar, while IsCancelled lets waiting keys reach
 * the probe and then reads the flag they may have set.
 */
#include "jigsaw-plugin/ui/CutProgress.h"

#include "framework/controls/ControlTestSupport.h"
#include "framework/controls/ProgressBar.h"
#include "framework/windows/InputCodes.h"

using namespace ctl;

namespace {

// The Cutter as far as its progress needs it: Escape sets its abort flag.
class CutterProbe : public LogWindow {
public:
    bool OnKeyDown(uint8_t key, uint8_t) override
    {
        keys += 1;
        if (key == kKeyEscape) {
            abort = 1;
        }
        return true;
    }
    uint8_t abort = 0;
    int keys = 0;
};

class CutProgressTest : public ControlTest {
protected:
    void OpenCutter()
    {
        const std::string base = std::string("UIResources>Progresses>") + CutProgress::kBarName + ">";
        ASSERT_TRUE(skin->Window("Cutter", 300, 120, [](int, int) { return kBackground; }));
        ASSERT_TRUE(skin->Image(base + "Normal", {10, 10, 110, 14}, 4, [](int, int) { return kRed; }));
        ASSERT_TRUE(
            skin->Image(base + "Data", {10, 10, 110, 14}, 1, [](int x, int) { return uint32_t(x * 255 / 100); }));
        OpenWindow();
        cutter = std::make_unique<CutterProbe>();
        ASSERT_TRUE(cutter->CreateFromSkin("Cutter", 420, 300, window.get()));
        cutter->Show();
        SetActiveWindow(cutter->GetHwnd());
        SetFocus(cutter->GetHwnd());
        qx::driver::Pump();
        const int32_t id = cutter->AddControl(CutProgress::kBarName, kControlProgressBar);
        ASSERT_GE(id, 0);
        bar = static_cast<ProgressBar*>(cutter->GetControl(id));
        // Drops what the setup recorded, so that a later Take holds the test's own messages alone.
        cutter->Take();
        progress.SetUserValue(cutter.get());
        progress.SetAbortFlag(&cutter->abort);
    }
    void TearDown() override
    {
        // The Cutter was created with the base fixture's window as its parent, so it goes first.
        cutter.reset();
        ControlTest::TearDown();
    }
    std::unique_ptr<CutterProbe> cutter;
    ProgressBar* bar = nullptr;
    CutProgress progress;
};

}  // namespace

TEST_F(CutProgressTest, BarShowsEveryFifthPercentOnly)
{
    OpenCutter();
    for (int p = 1; p <= 100; ++p) {
        progress.OnProgress(uint8_t(p), cutter.get());
        progress.OnProgress(uint8_t(p), cutter.get());  // the same value again changes nothing
    }
    std::string expected;
    for (int p = 5; p <= 100; p += 5) {
        // Twenty entries are left of 200 calls: 5, 10 and so on to 100. A call with 7 adds none.
        expected += (expected.empty() ? "" : "|") + std::string("256 Cutter_CuttingProgress ") + std::to_string(p);
    }
    EXPECT_EQ(cutter->Take(), expected);
    EXPECT_EQ(progress.GetLastPercent(), 100);
    EXPECT_DOUBLE_EQ(bar->GetValue(), 100.0);
}

TEST_F(CutProgressTest, AskingLetsTheCutterTakeItsKeysThenReadsTheAbortFlag)
{
    OpenCutter();
    EXPECT_FALSE(progress.IsCancelled());
    qx::driver::Key(VK_UP);
    EXPECT_FALSE(progress.IsCancelled());
    EXPECT_EQ(cutter->keys, 1) << "the Cutter handles its keys while asked";
    qx::driver::Key(VK_ESCAPE);
    EXPECT_TRUE(progress.IsCancelled());
    EXPECT_EQ(cutter->abort, 1);

    // Neither a window nor a flag was set here, so the answer must come without reading through
    // the flag pointer.
    CutProgress detached;
    EXPECT_FALSE(detached.IsCancelled()) << "no Cutter, no flag: nothing to cancel";
}
