// The bridge's services for the plug-in's application object: skin, shadow
// switch, running over the host's window, and the help file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/container/ResourceContainer.h"
#include "framework/host/HostBridge.h"
#include "framework/windows/SkinApp.h"
#include "platform/driver.h"
#include "platform/sys_control.h"
#include "support/TempFolder.h"
#include "tools/filterhost/HostWindow.h"

namespace {

// An application whose Run notes how the host window looked meanwhile.
class ProbeApp : public SkinApp {
public:
    // The window's state has to be sampled here, because it is given back by the time RunAppModal
    // returns. The 7 only lets the caller recognise that this return value was passed on.
    int Run() override
    {
        ownerEnabledDuringRun = IsWindowEnabled(watched) != 0;
        ownerSeen = GetOwnerWindow();
        return 7;
    }

    HWND watched = nullptr;
    HWND ownerSeen = nullptr;
    // Starts as true, so the test's check for false passes only if Run was reached and found the
    // window disabled.
    bool ownerEnabledDuringRun = true;
};

class BridgeAppServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        qx::driver::Reset();
        bridge.SetPluginFolder(String(folder.WindowsFolder().c_str()));
    }
    void TearDown() override
    {
        // A test may have made its own local application the global one, and that object is gone
        // by now.
        SkinApp::SetGlobal(nullptr);
        qx::driver::Reset();
    }

    TempFolder folder;
    HostBridge bridge;
};

TEST_F(BridgeAppServices, SkinOpensFromTheFolderWithoutItsDigest)
{
    {
        ResourceContainer skin;
        ASSERT_TRUE(skin.Open(String(folder.PathOf("resource.qxs4").c_str()), kCreate));
        ASSERT_TRUE(skin.CreateFolder("UIResources"));
        ASSERT_TRUE(skin.Close());
    }
    // A wrong digest does not matter to a plug-in.
    {
        // Opening for both reading and writing keeps the existing content, where writing alone
        // would cut the file to nothing. The container is closed by then, so the byte at offset 10
        // is changed in the finished file.
        std::fstream file(folder.Path() / "resource.qxs4", std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(10);
        file.put('\x5A');
    }
    SkinApp app;
    // The handle is just a recognisable number. It must be set before OpenAppSkin, which passes it
    // on to the application.
    bridge.SetModuleInstance(reinterpret_cast<HINSTANCE>(0x1234));
    ASSERT_TRUE(bridge.OpenAppSkin(app, "resource.qxs4"));
    EXPECT_NE(app.GetSkinContainer(), nullptr);
    EXPECT_EQ(app.GetInstance(), reinterpret_cast<HINSTANCE>(0x1234));

    SkinApp missing;
    EXPECT_FALSE(bridge.OpenAppSkin(missing, "absent.qxs4"));
    EXPECT_NE(missing.GetError(), 0);
    SkinApp fromModule;
    bridge.SetModuleInstance(nullptr);
    // A null name asks for the skin in the module's resources and not for a file in the folder.
    EXPECT_FALSE(bridge.OpenAppSkin(fromModule, nullptr)) << "this program carries no qxs4 resource";
    EXPECT_EQ(fromModule.GetError(), kErrorNoSkinResource);
}

TEST_F(BridgeAppServices, ShadowsFollowTheMarkerFile)
{
    SkinApp app;
    bridge.DetectShadowSwitch(app);
    EXPECT_FALSE(app.GetShadowSwitch());
    // The temporary stream creates an empty file and closes it at the end of the statement. The
    // file's presence is enough, since nothing is written to it.
    std::ofstream(folder.Path() / "EnableWindowShadows.txt");
    bridge.DetectShadowSwitch(app);
    EXPECT_TRUE(app.GetShadowSwitch());
}

TEST_F(BridgeAppServices, RunsOverTheHostWindowAndGivesItBack)
{
    HostWindow host;
    ASSERT_NE(host.Create("host"), nullptr);
    ProbeApp app;
    app.watched = host.Handle();
    SkinApp::SetGlobal(&app);
    bridge.SetOwnerWindow(host.Handle());
    EXPECT_EQ(bridge.RunAppModal(app), 7);
    EXPECT_FALSE(app.ownerEnabledDuringRun);
    EXPECT_EQ(app.ownerSeen, host.Handle());
    EXPECT_TRUE(IsWindowEnabled(host.Handle()));

    // RunAppModal has to put back the state it found. Enabling the window unconditionally would
    // pass the first half of this test and fail here.
    EnableWindow(host.Handle(), FALSE);
    EXPECT_EQ(bridge.RunAppModal(app), 7);
    EXPECT_FALSE(IsWindowEnabled(host.Handle())) << "an owner disabled before stays disabled";
}

TEST_F(BridgeAppServices, HelpFileOpensWithTheShell)
{
    std::ofstream(folder.Path() / "help.pdf") << "%PDF";
    EXPECT_TRUE(bridge.OpenFolderFileWithShell("help.pdf"));
    EXPECT_FALSE(bridge.OpenFolderFileWithShell("missing.pdf"));
    const std::vector<qx::driver::JournalEntry> calls = qx::driver::JournalOf("ShellExecute");
    // The missing file is journalled too, so its failure is the shell's answer and not a check
    // made before the call.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].Field("verb"), "open");
    EXPECT_EQ(calls[0].Field("file"), folder.PathOf("help.pdf"));
}

}  // namespace
