/*
 * Exercises the application object: running over an owner window, the global application pointer,
 * the clipboard, accelerators and a skin opened from a module's resources. HostWindow is a plain
 * Win32 window to act as owner, and ProbeApp replaces Run so that a test can see when it ran and
 * choose its result. The fixture's app is the global application when a test starts. A test that
 * sets another one directly puts app back at its end.
 */
#include <fstream>
#include <iterator>
#include <vector>

#include "WindowTestSupport.h"
#include "platform/sys_resources.h"
#include "support/TestSkin.h"

#include "framework/windows/AcceleratorRecord.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

namespace {

class HostWindow {
public:
    HostWindow()
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "host window";
        // Several tests make a host, so the name may be registered already. The result is not
        // looked at, since creating the window only needs the class to exist.
        RegisterClassA(&windowClass);
        hwnd = CreateWindowExA(0, "host window", "Host", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        ShowWindow(hwnd, SW_SHOW);
    }
    HWND hwnd;
};

// Records what Run saw and returns a chosen result.
class ProbeApp : public SkinApp {
public:
    int Run() override
    {
        ran = true;
        // No owner counts as not enabled, so the test also checks GetOwnerWindow to tell the two
        // apart.
        ownerEnabledDuringRun = GetOwnerWindow() && IsWindowEnabled(GetOwnerWindow());
        return result;
    }
    // Writes through the pointer while the object is going away, so the target must still exist
    // then. The default target is a member, which is still alive in the destructor's body.
    ~ProbeApp() override { *deleted = true; }

    int result = 0;
    bool ran = false;
    // Starts as true so that a Run that never came would fail the check for false.
    bool ownerEnabledDuringRun = true;
    bool* deleted = &ownDeleted;
    bool ownDeleted = false;
};

}  // namespace

class SkinAppTest : public WindowTest {};

TEST_F(SkinAppTest, RunOverAnOwnerDisablesItOnlyWhileRunning)
{
    HostWindow host;
    ProbeApp probe;
    SkinApp::SetGlobal(&probe);
    probe.result = 3;
    EXPECT_EQ(probe.RunOverOwner(nullptr, host.hwnd), 3);
    EXPECT_EQ(probe.GetOwnerWindow(), host.hwnd);
    EXPECT_FALSE(probe.ownerEnabledDuringRun);
    EXPECT_TRUE(IsWindowEnabled(host.hwnd));
    // Activation has to come back to the owner as well, not just its enabled state.
    EXPECT_EQ(GetActiveWindow(), host.hwnd);

    // An owner that was disabled already stays disabled.
    EnableWindow(host.hwnd, FALSE);
    EXPECT_EQ(probe.RunOverOwner(nullptr, host.hwnd), 3);
    EXPECT_FALSE(IsWindowEnabled(host.hwnd));
    SkinApp::SetGlobal(app.get());
}

TEST_F(SkinAppTest, FindOwnerWindowTakesTheLastActivePopup)
{
    HostWindow host;
    // A value that is not null, so that finding null afterwards proves the call wrote the result.
    HWND top = reinterpret_cast<HWND>(0x1);
    // No popup yet: the window itself, and no separate top-level window.
    EXPECT_EQ(SkinApp::FindOwnerWindow(host.hwnd, &top), host.hwnd);
    EXPECT_EQ(top, nullptr);

    // A dialog the host owns and last activated answers for the host; the
    // host is then the top-level window.
    const HWND popup =
        CreateWindowExA(0, "host window", "Dialog", WS_POPUP, 20, 20, 100, 80, host.hwnd, nullptr, nullptr, nullptr);
    ASSERT_NE(popup, nullptr);
    ShowWindow(popup, SW_SHOW);
    SetActiveWindow(popup);
    EXPECT_EQ(SkinApp::FindOwnerWindow(host.hwnd, &top), popup);
    EXPECT_EQ(top, host.hwnd);

    // A child window climbs to its top-level parent first.
    const HWND child =
        CreateWindowExA(0, "host window", "", WS_CHILD, 0, 0, 10, 10, host.hwnd, nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(SkinApp::FindOwnerWindow(child, &top), popup);
    EXPECT_EQ(top, host.hwnd);

    // Without a window the active one is asked.
    EXPECT_EQ(SkinApp::FindOwnerWindow(nullptr, &top), popup);
    EXPECT_EQ(top, host.hwnd);

    // Nothing active and nothing given: no owner at all.
    SetActiveWindow(nullptr);
    ASSERT_EQ(GetActiveWindow(), nullptr);
    // The last call left the host here; the marker is set again to show that null is written and
    // not merely left over.
    top = reinterpret_cast<HWND>(0x1);
    EXPECT_EQ(SkinApp::FindOwnerWindow(nullptr, &top), nullptr);
    EXPECT_EQ(top, nullptr);
    DestroyWindow(child);
    DestroyWindow(popup);
}

TEST_F(SkinAppTest, GlobalScopePutsThePreviousApplicationBack)
{
    ProbeApp outer;
    ProbeApp inner;
    {
        // The scope installs its application on construction and puts back the one it found on
        // destruction. Scopes therefore have to end in the reverse order of their making, as the
        // nested blocks do.
        SkinApp::GlobalScope first(&outer);
        EXPECT_EQ(SkinApp::GetGlobal(), &outer);
        {
            SkinApp::GlobalScope second(&inner);
            EXPECT_EQ(SkinApp::GetGlobal(), &inner);
        }
        EXPECT_EQ(SkinApp::GetGlobal(), &outer);
    }
    EXPECT_EQ(SkinApp::GetGlobal(), app.get());
}

TEST_F(SkinAppTest, EmptyClipboardTextOnlyEmptiesTheClipboard)
{
    ASSERT_TRUE(app->SetClipboardText(String("copied")));
    EXPECT_TRUE(app->HasClipboardText());
    EXPECT_EQ(qx::driver::ClipboardText(), "copied");
    String text;
    ASSERT_TRUE(app->GetClipboardText(text));
    EXPECT_STREQ(text.CStr(), "copied");

    // Setting an empty text succeeds, yet afterwards there is no text to get: the copied text is
    // gone and no empty string takes its place.
    ASSERT_TRUE(app->SetClipboardText(String("")));
    EXPECT_FALSE(app->HasClipboardText());
    EXPECT_FALSE(app->GetClipboardText(text));

    qx::driver::SetClipboardAvailable(false);
    EXPECT_FALSE(app->SetClipboardText(String("x")));
}

TEST_F(SkinAppTest, MissingSkinResourceIsError160)
{
    EXPECT_FALSE(app->OpenSkinFromResource(true));
    EXPECT_EQ(app->GetError(), kErrorNoSkinResource);
    EXPECT_EQ(app->GetSkinContainer(), nullptr);
    // With no skin loaded there is no accelerator table, and a lookup answers that nothing
    // matches.
    EXPECT_EQ(app->FindAccelerator('H', true, false, false), SkinApp::kNoAccelerator);
}

TEST_F(SkinAppTest, WinMainRunsAndDeletesTheGlobalApplication)
{
    SkinApp::SetGlobal(nullptr);
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), -1);  // no application: no Run

    bool deleted = false;
    // Made with new because WinMain deletes the global application; one on the stack would be
    // destroyed twice. The flag is a local of the test so that it can be read after the deletion.
    ProbeApp* probe = new ProbeApp;
    probe->deleted = &deleted;
    probe->result = 42;
    SkinApp::SetGlobal(probe);
    // The result of Run, 42, comes back as the result of WinMain, and the global pointer is
    // cleared along with the deletion.
    EXPECT_EQ(WinMain(reinterpret_cast<HINSTANCE>(0x1234), nullptr, nullptr, 0), 42);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(SkinApp::GetGlobal(), nullptr);
    SkinApp::SetGlobal(app.get());
}

TEST(AcceleratorRecordTest, ReadsTheLittleEndianCommand)
{
    // The command stands at offsets 6 and 7 with its low byte first, so 0x34, 0x12 reads as
    // 0x1234. The name starts at offset 8, and the zeros filling the rest of the array end it.
    uint8_t bytes[AcceleratorRecord::kSize] = {1, 0, 1, 1, 'H', 0, 0x34, 0x12, 'H', 'e', 'l', 'p'};
    const AcceleratorRecord record = AcceleratorRecord::Read(bytes);
    EXPECT_EQ(record.ctrl, 1);
    EXPECT_EQ(record.shift, 1);
    EXPECT_EQ(record.key, 'H');
    EXPECT_EQ(record.command, 0x1234);
    EXPECT_STREQ(record.name, "Help");
    uint8_t written[AcceleratorRecord::kSize];
    record.Write(written);
    // Compares the eight fixed bytes and the four letters of the name, not what follows them.
    EXPECT_EQ(std::memcmp(written, bytes, 12), 0);
}

TEST_F(SkinAppTest, SkinOpensFromTheModulesOwnResourceWithItsDigestChecked)
{
    TestSkin skin("resource");
    ASSERT_TRUE(skin.Window("Main", 8, 8, [](int, int) { return 0xFF808080u; }));
    ASSERT_TRUE(skin.Close());
    std::ifstream in(skin.LinuxPath(), std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Makes sure the byte damaged below, 20 from the end, lies inside the file.
    ASSERT_GT(bytes.size(), 40u);
    static const char anchor = 0;  // any address of this module
    // The entry points into the vector, so the vector must keep its storage until the entries are
    // unregistered. The same pointer lets the change made below reach the second open without
    // registering again.
    const QxResourceEntry entries[] = {{"qxs4", 0, "qxs4", 0, bytes.data(), bytes.size()}};
    qx_register_resources(&anchor, entries, 1);
    app->SetInstance(GetModuleHandleA(nullptr));
    ASSERT_TRUE(app->OpenSkinFromResource(true)) << app->GetError();
    ASSERT_NE(app->GetSkinContainer(), nullptr);
    RecordingWindow window;
    EXPECT_TRUE(window.CreateFromSkin("Main", 0, 0, nullptr));

    bytes[bytes.size() - 20] ^= 0x40;  // damage a record: the digest no longer matches
    // A fresh application, so neither the skin nor the error of the first one can affect the
    // result.
    SkinApp damaged;
    damaged.SetInstance(GetModuleHandleA(nullptr));
    EXPECT_FALSE(damaged.OpenSkinFromResource(true));
    EXPECT_EQ(damaged.GetError(), kErrorDigestMismatch);
    qx_unregister_resources(entries);
}
