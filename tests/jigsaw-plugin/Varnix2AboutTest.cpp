// Varnix2.8bf's About call through filterhost with the skin the build drew
// beside it: the About window comes up over the host's window until a click,
// and a picture of it is written for a person to look at
// (build/screenshots/varnix2-about.png).
#include "Varnix2Fixture.h"

#include "framework/host/PluginApp.h"
#include "support/EncodedImages.h"
#include "support/IdleSteps.h"
#include "support/ShotFolder.h"
#include "support/UiDriving.h"
#include "tools/filterhost/HostWindow.h"

namespace {

class Varnix2AboutTest : public Varnix2Fixture {
protected:
    void SetUp() override
    {
        Varnix2Fixture::SetUp();
        qx::driver::Reset();
        host.SetHostWindow(hostWindow.Create("host"));
        std::filesystem::copy_file(QX_VARNIX2_SKIN, Folder() / PluginApp::kSkinFile,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void TearDown() override
    {
        std::filesystem::remove(Folder() / PluginApp::kSkinFile);
        qx::driver::Reset();
        Varnix2Fixture::TearDown();
    }

    HostWindow hostWindow;
};

TEST_F(Varnix2AboutTest, TheAboutWindowShowsOverTheHostUntilAClick)
{
    qx::driver::Image shot;
    HWND about = nullptr;
    bool hostDisabled = false;
    IdleSteps steps;
    steps.Add([&] {
        about = uitest::FindVisible("About");
        ASSERT_NE(about, nullptr);
        hostDisabled = IsWindowEnabled(hostWindow.Handle()) == FALSE;
        shot = qx::driver::CaptureWindow(about);
        RECT r{};
        GetWindowRect(about, &r);
        qx::driver::MouseMove(r.left + 200, r.top + 100);  // moving does not close it
    });
    steps.Add([&] {
        ASSERT_TRUE(IsWindow(about));
        RECT r{};
        GetWindowRect(about, &r);
        qx::driver::Click(r.left + 200, r.top + 100);
    });
    EXPECT_EQ(host.RunAbout(), kHostNoError);
    EXPECT_EQ(steps.Left(), 0u);
    EXPECT_TRUE(hostDisabled);
    EXPECT_FALSE(IsWindow(about));
    EXPECT_TRUE(IsWindowEnabled(hostWindow.Handle()));
    ASSERT_EQ(shot.width, 440);
    ASSERT_EQ(shot.height, 270);
    // The window's accent band along its top edge is the skin's teal.
    const uint32_t band = shot.Pixel(220, 2);
    EXPECT_GT(int(band >> 8 & 0xFF), int(band & 0xFF));
    const std::filesystem::path folder = ShotFolder();
    EXPECT_TRUE(
        encoded::WriteRgbaPng((folder / "varnix2-about.png").string(), shot.width, shot.height, shot.rgba.data()));
}

TEST_F(Varnix2AboutTest, WithoutItsSkinTheAboutCallIsCancelled)
{
    std::filesystem::remove(Folder() / PluginApp::kSkinFile);
    EXPECT_EQ(host.RunAbout(), kHostUserCanceled);
    EXPECT_TRUE(qx::driver::ListWindows().size() <= 1);
}

}  // namespace
