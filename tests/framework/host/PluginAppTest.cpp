// A plug-in's application object: the host's About road, a Start's main
// window, the About window over an opener, the shadow switch and the help
// file.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "framework/host/HostBridge.h"
#include "framework/host/PluginApp.h"
#include "support/IdleSteps.h"
#include "support/ShellRun.h"
#include "support/TempFolder.h"
#include "support/TestSkin.h"
#include "support/UiDriving.h"

using namespace uitest;

namespace {

// The skin is drawn at this size and the centring test computes the expected position from it.
constexpr int kAboutWidth = 240;
constexpr int kAboutHeight = 150;

// A filter object whose About call runs the plug-in application's About
// road, with the shadows the test chose.
class AboutBridge : public HostBridge {
public:
    // The application lives only as long as this call. Each About therefore decides its shadows
    // afresh, and none may remain as the global application afterwards.
    void OnAbout() override
    {
        PluginApp app(shadows);
        app.SetBridge(this);
        app.RunHostAbout();
    }

    // Read when OnAbout builds the application, so a test sets it before it starts the About call.
    PluginApp::Shadows shadows = PluginApp::Shadows::kByMarkerFile;
};

// Gives each test a temporary plug-in folder and a host window. The folder starts without a skin,
// so a test that wants the window to appear installs one first.
class AboutWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears the driver before the host's window is made, since a later reset would also
        // affect that window.
        qx::driver::Reset();
        bridge.folder = folder.WindowsFolder();
        run.OpenHostWindow();
    }
    void TearDown() override
    {
        // A test may stop early; no pointer to an application on its stack may stay global for the
        // next test.
        SkinApp::SetGlobal(nullptr);
        qx::driver::Reset();
    }

    // Builds the skin elsewhere and copies it into the plug-in folder under the one name the
    // application looks for.
    void InstallAboutSkin()
    {
        TestSkin skin(UniqueName("about"));
        ASSERT_TRUE(skin.Window("About", kAboutWidth, kAboutHeight,
                                [](int x, int y) { return Rgba(40 + x / 4, 60 + y / 3, 120, 255); }));
        ASSERT_TRUE(skin.Close());
        ASSERT_TRUE(folder.CopyIn(skin.LinuxPath(), PluginApp::kSkinFile));
    }

    // Runs the host's About call; `act` runs once the About window is up,
    // with its handle, and the steps after it follow turn by turn.
    int16_t RunAbout(const std::function<void(HWND)>& act)
    {
        // The step is queued before the call because RunAbout does not return until the window has
        // closed. It runs from inside that wait.
        IdleSteps steps;
        steps.Add([&] {
            about = FindVisible("About");
            ASSERT_NE(about, nullptr);
            // Kept now, because the window no longer exists when the test examines its owner and
            // place.
            aboutInfo = InfoOf(about);
            hostEnabledMeanwhile = IsWindowEnabled(hostWindow.Handle()) != FALSE;
            act(about);
        });
        const int16_t result = host.RunAbout();
        // Anything left over means the window closed, or never came, before the step could run.
        stepsLeft = steps.Left();
        return result;
    }

    TempFolder folder;
    FilterInFolder<AboutBridge> bridge;
    // The runner holds a reference to the bridge, and the two references below point into the
    // runner, so these members must stay in this order.
    ShellRun run{bridge};
    FilterHost& host = run.host;
    HostWindow& hostWindow = run.hostWindow;
    HWND about = nullptr;
    qx::driver::WindowInfo aboutInfo;
    // Starts true, so a test expecting a disabled host also fails when the step never ran.
    bool hostEnabledMeanwhile = true;
    size_t stepsLeft = 0;
};

TEST_F(AboutWindowTest, HostAboutShowsTheWindowCentredOverTheDisabledHostAndAClickEndsIt)
{
    InstallAboutSkin();
    const int16_t result = RunAbout([](HWND window) {
        RECT r{};
        GetWindowRect(window, &r);
        // Any point inside the window will do; this one is ten pixels in from its corner.
        qx::driver::Click(r.left + 10, r.top + 10);
    });
    EXPECT_EQ(result, kHostNoError);
    EXPECT_FALSE(hostEnabledMeanwhile);
    // Once the window is gone the host must be usable again and be the active window, or the user
    // is left with a dead application.
    EXPECT_TRUE(IsWindowEnabled(hostWindow.Handle()));
    EXPECT_EQ(GetActiveWindow(), hostWindow.Handle());
    EXPECT_FALSE(IsWindow(about));
    EXPECT_EQ(aboutInfo.owner, hostWindow.Handle());
    // Centred in the 1024 x 738 work area.
    EXPECT_EQ(aboutInfo.rect.left, (1024 - kAboutWidth) / 2);
    // With the height of 150 the top is (738 - 150) / 2 = 294; the left edge above is (1024 - 240)
    // / 2 = 392.
    EXPECT_EQ(aboutInfo.rect.top, (738 - kAboutHeight) / 2);
    EXPECT_EQ(SkinApp::GetGlobal(), nullptr);
}

// Each row opens a new About window and closes it in its own way. The host must get success every
// time, Escape included.
TEST_F(AboutWindowTest, ClicksAndKeysThatCloseIt)
{
    InstallAboutSkin();
    struct Case {
        const char* what;
        std::function<void(HWND)> act;
    };
    const Case cases[] = {
        {"right click",
         [](HWND w) {
             RECT r{};
             GetWindowRect(w, &r);
             qx::driver::Click(r.left + 50, r.top + 50, qx::driver::Button::Right);
         }},
        {"Enter", [](HWND) { qx::driver::Key(VK_RETURN); }},
        {"Escape", [](HWND) { qx::driver::Key(VK_ESCAPE); }},
        {"a letter", [](HWND) { qx::driver::Type("q"); }},
        {"a digit", [](HWND) { qx::driver::Type("7"); }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunAbout(c.act), kHostNoError) << c.what;
        EXPECT_FALSE(IsWindow(about)) << c.what;
        // Shows that the action was really carried out and the window did not close by itself.
        EXPECT_EQ(stepsLeft, 0u) << c.what;
    }
}

// Split into turns: each step checks the window only after the keys of the step before have been
// handled.
TEST_F(AboutWindowTest, ModifierKeysAloneAndAForeignKeyUpLeaveItOpen)
{
    InstallAboutSkin();
    bool openAfterModifiers = false;
    bool openAfterForeignKeyUp = false;
    IdleSteps steps;
    steps.Add([&] {
        about = FindVisible("About");
        ASSERT_NE(about, nullptr);
        qx::driver::KeyDown(VK_SHIFT);
        qx::driver::KeyUp(VK_SHIFT);
        qx::driver::KeyDown(VK_CONTROL);
        qx::driver::KeyUp(VK_CONTROL);
    });
    steps.Add([&] {
        openAfterModifiers = IsWindow(about) != FALSE;
        // The release of the Enter that chose "About" in a menu.
        qx::driver::KeyUp(VK_RETURN);
    });
    // If the stray key release had closed the window, this step would find the handle dead or
    // never run.
    steps.Add([&] {
        openAfterForeignKeyUp = IsWindow(about) != FALSE;
        // A whole press and release ends the call; without it RunAbout would wait on.
        qx::driver::Key(VK_SPACE);
    });
    EXPECT_EQ(host.RunAbout(), kHostNoError);
    EXPECT_TRUE(openAfterModifiers);
    EXPECT_TRUE(openAfterForeignKeyUp);
    EXPECT_FALSE(IsWindow(about));
}

TEST_F(AboutWindowTest, NoSkinOrNoAboutWindowInItCancelsAndShowsNothing)
{
    // No skin has been installed yet, so the application fails before it can look for a window.
    int16_t result = host.RunAbout();
    EXPECT_EQ(result, kHostUserCanceled) << "no resource.qxs4";

    TestSkin skin(UniqueName("about_other"));
    ASSERT_TRUE(skin.Window("Main", 100, 100, [](int, int) { return Rgba(1, 2, 3); }));
    ASSERT_TRUE(skin.Close());
    ASSERT_TRUE(folder.CopyIn(skin.LinuxPath(), PluginApp::kSkinFile));
    result = host.RunAbout();
    EXPECT_EQ(result, kHostUserCanceled) << "a skin without \"About\"";
    EXPECT_EQ(FindVisible("About"), nullptr);
    // The host's window must not stay disabled when no About window could be shown over it.
    EXPECT_TRUE(IsWindowEnabled(hostWindow.Handle()));
}

// The variables start opposite to the expected answers, so an action that never ran cannot pass.
TEST_F(AboutWindowTest, ShadowFollowsTheMarkerFileBesideThePluginOrIsAlwaysOn)
{
    InstallAboutSkin();
    bridge.shadows = PluginApp::Shadows::kAlways;
    bool shadowAlways = false;
    RunAbout([&](HWND) {
        // The switch is read while the window is up, since the application is gone when RunAbout
        // returns.
        shadowAlways = PluginApp::GetPluginApp()->GetShadowSwitch();
        qx::driver::Key(VK_RETURN);
    });
    EXPECT_TRUE(shadowAlways);

    bridge.shadows = PluginApp::Shadows::kByMarkerFile;
    bool shadowWithout = true;
    RunAbout([&](HWND) {
        shadowWithout = PluginApp::GetPluginApp()->GetShadowSwitch();
        qx::driver::Key(VK_RETURN);
    });
    // An empty file is enough: its presence beside the plug-in is what counts. The next About
    // notices it without any restart.
    std::FILE* marker = std::fopen((folder.Path() / HostBridge::kShadowSwitchFile).c_str(), "wb");
    ASSERT_NE(marker, nullptr);
    std::fclose(marker);
    bool shadowWith = false;
    RunAbout([&](HWND) {
        shadowWith = PluginApp::GetPluginApp()->GetShadowSwitch();
        qx::driver::Key(VK_RETURN);
    });
    EXPECT_FALSE(shadowWithout);
    EXPECT_TRUE(shadowWith);
}

// Opened from a help menu: modal over its opener, which it gives back.
TEST_F(AboutWindowTest, ModalOverAnOpenerThatIsReEnabledAfterwards)
{
    // Here the application is built by the test and not by OnAbout, so the test must do that work
    // itself: make it global, give it the bridge and open the skin.
    InstallAboutSkin();
    PluginApp app;
    SkinApp::GlobalScope scope(&app);
    app.SetBridge(&bridge);
    // Must come before OpenPluginSkin, which finds the skin file through the bridge's folder.
    bridge.SetPluginFolder(String(folder.WindowsFolder().c_str()));
    ASSERT_TRUE(app.OpenPluginSkin());
    SkinWindow opener;
    ASSERT_TRUE(opener.Create("Opener", 10, 10, 300, 200, false, nullptr, false));
    opener.Show();

    bool openerEnabledMeanwhile = true;
    IdleSteps steps;
    steps.Add([&] {
        about = FindVisible("About");
        ASSERT_NE(about, nullptr);
        openerEnabledMeanwhile = IsWindowEnabled(opener.GetHwnd()) != FALSE;
        RECT r{};
        GetWindowRect(about, &r);
        qx::driver::Click(r.left + 3, r.top + 3);
    });
    // Returns only after the click in the queued step has closed the window.
    AboutWindow::RunOver(&opener);
    EXPECT_FALSE(openerEnabledMeanwhile);
    EXPECT_TRUE(IsWindowEnabled(opener.GetHwnd()));
    EXPECT_FALSE(IsWindow(about));
    // Activity goes back to the opener and not to the host's window, which is also open.
    EXPECT_EQ(GetActiveWindow(), opener.GetHwnd());
    opener.Destroy();
}

TEST_F(AboutWindowTest, HelpFileOpensWithItsProgramOrSaysItCannot)
{
    PluginApp app;
    app.SetBridge(&bridge);
    bridge.SetPluginFolder(String(folder.WindowsFolder().c_str()));
    // The failed attempt shows a message box, and the queued IDOK closes it at once.
    qx::driver::QueueAnswer(qx::driver::kMessageBox, {IDOK, "", 0, 0, false});
    EXPECT_FALSE(app.ShowHelp());
    const auto boxes = qx::driver::JournalOf(qx::driver::kMessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Field("text"), "Cannot show 'help.pdf' file.");
    EXPECT_EQ(boxes[0].Field("caption"), "Error!");

    std::FILE* help = std::fopen((folder.Path() / PluginApp::kHelpFile).c_str(), "wb");
    ASSERT_NE(help, nullptr);
    std::fclose(help);
    EXPECT_TRUE(app.ShowHelp());
    const auto opened = qx::driver::JournalOf("ShellExecute");
    // The failed attempt also asked the system to open the file, so the successful one is the
    // second entry.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].Field("file"), folder.WindowsFolder() + "help.pdf");
    // Still the one box from the first attempt; success shows none.
    EXPECT_EQ(qx::driver::JournalOf(qx::driver::kMessageBox).size(), 1u);
}

}  // namespace

namespace {

// A Start's dialog road: the main window at its stored place over the
// host's window, the result 0 while it runs.
class MainWindowRoad : public AboutWindowTest {
protected:
    // Sets up by hand what a Start from the host would bring: folder, owner window and result.
    // There is no filter record, so only roads that do without one can be tested.
    void SetUp() override
    {
        AboutWindowTest::SetUp();
        bridge.SetPluginFolder(String(folder.WindowsFolder().c_str()));
        bridge.SetOwnerWindow(hostWindow.Handle());
        bridge.SetCallRecords(kFilterSelectorStart, nullptr, nullptr, &result);
    }
    void TearDown() override
    {
        // The store lies in the temporary folder, so it is closed before the base class winds
        // down.
        EXPECT_TRUE(bridge.CloseConfigStore());
        AboutWindowTest::TearDown();
    }

    void InstallMainSkin()
    {
        TestSkin skin(UniqueName("main"));
        ASSERT_TRUE(skin.Window("Main", 200, 120, [](int, int) { return Rgba(90, 90, 90); }));
        ASSERT_TRUE(skin.Close());
        ASSERT_TRUE(folder.CopyIn(skin.LinuxPath(), PluginApp::kSkinFile));
    }

    // Starts as an error, so both the 0 of a running window and the code of a failed one must have
    // been written by RunMainWindow.
    int16_t result = kHostBadParameters;
};

TEST_F(MainWindowRoad, OpensAtTheStoredPlaceOverTheHostWithResultZero)
{
    InstallMainSkin();
    ASSERT_TRUE(bridge.OpenConfigStore("plugin.conf"));
    // Saved before the window is built, because the place is looked up while opening.
    bridge.WriteWindowPos(String("Main"), String("ROOT"), 130, 70);
    SkinWindow window;
    RECT shown{};
    int16_t resultMeanwhile = 1;
    HWND owner = nullptr;
    IdleSteps steps;
    steps.Add([&] {
        GetWindowRect(window.GetHwnd(), &shown);
        // The result is taken while the window is still open: the 0 must be there during the run,
        // not just after it.
        resultMeanwhile = result;
        owner = InfoOf(window.GetHwnd()).owner;
        // Ends the message loop, and with it RunMainWindow below.
        window.Destroy();
    });
    PluginApp app;
    app.SetBridge(&bridge);
    EXPECT_EQ(app.RunMainWindow(window), 0);
    EXPECT_EQ(steps.Left(), 0u);
    EXPECT_EQ(shown.left, 130);
    EXPECT_EQ(shown.top, 70);
    EXPECT_EQ(resultMeanwhile, kHostNoError);
    EXPECT_EQ(owner, hostWindow.Handle());
    EXPECT_EQ(SkinApp::GetGlobal(), nullptr);
}

TEST_F(MainWindowRoad, NoSkinOrNoMainWindowInItIsNotBuilt)
{
    SkinWindow window;
    PluginApp app;
    app.SetBridge(&bridge);
    EXPECT_EQ(app.RunMainWindow(window), PluginApp::kNotBuilt);
    // The caller gets kNotBuilt, and the host's result turns from the error it held to a cancel.
    EXPECT_EQ(result, kHostUserCanceled) << "no resource.qxs4";

    // This skin opens, but holds only "About". A new application is used so that nothing of the
    // failed try carries over.
    InstallAboutSkin();
    PluginApp other;
    other.SetBridge(&bridge);
    EXPECT_EQ(other.RunMainWindow(window), PluginApp::kNotBuilt) << "a skin without \"Main\"";
    EXPECT_EQ(window.GetHwnd(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(hostWindow.Handle()));
}

}  // namespace
