// Tobrin through the stand-in's driver: the question, where Uninstall.conf
// is found, and what Yes removes at once and through the batch after the
// program has ended.
#ifndef QX_TOBRIN_CONTAINER
#error "QX_TOBRIN_CONTAINER is not defined: the build packed no Tobrin container (skin builder)"
#endif

#include <algorithm>
#include <memory>
#include <string>

#include "framework/container/ResourceContainer.h"
#include "framework/controls/Button.h"
#include "framework/controls/StaticText.h"
#include "framework/windows/SkinElementLocator.h"
#include "platform/driver.h"
#include "platform/sys_fixture.h"
#include "setup/RegistryAccess.h"
#include "setup/ShortcutMaker.h"
#include "setup/UninstallRecord.h"
#include "setup/tobrin/UninstallApp.h"
#include "support/IdleSteps.h"
#include "tests/setup/InstalledProduct.h"

namespace {

const std::string kInstalledFolder = "C:\\Program Files\\Tarnell Quendle 2.0\\";
const std::string kOther = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other";
const char* const kFiles[] = {"resource.qxs4", "help.pdf", "Tobrin.exe", "Quendle2.8bf"};

bool HasKey(const std::string& key)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

class UninstallTest : public SysTest {
protected:
    void SetUp() override
    {
        SysTest::SetUp();
        qx::driver::Reset();
    }

    void TearDown() override
    {
        m_app.reset();
        qx::driver::Reset();
        SysTest::TearDown();
    }

    // The installation the setup leaves in a folder (kInstalledFolder
    // unless given), with the program running from its Tobrin.exe; and
    // another product's entry and shortcut, and a file of the user's, that
    // must stay.
    void Installed(const std::string& folder = kInstalledFolder)
    {
        std::string disk = folder.substr(0, 1) + folder.substr(2);
        std::replace(disk.begin(), disk.end(), '\\', '/');
        MakeFolder(disk);
        UninstallRecord record;
        record.SetProduct("Tarnell Quendle 2.0");
        record.SetPathLog((folder + "\n").c_str());
        ShortcutMaker shortcuts;
        for (const char* file : kFiles) {
            Put(disk + file, file);
            record.AddFile((folder + file).c_str());
        }
        for (const auto& [file, link] :
             {std::pair{"help.pdf", "Quendle 2.0 User Guide"}, {"Tobrin.exe", "Uninstall"}}) {
            ASSERT_TRUE(shortcuts.CreateShortcut((folder + file).c_str(), "Tarnell Quendle 2.0", link, folder.c_str(),
                                                 nullptr, nullptr, 0));
            record.AddShortcut(ShortcutMaker::LinkFileName(link).c_str());
        }
        record.SetShortcutGroup("Tarnell Quendle 2.0");
        ASSERT_TRUE(record.Write((folder + "Uninstall.conf").c_str()));
        RegistryAccess registry;
        ASSERT_TRUE(registry.WriteString(kRegistryLocalMachine, (kUninstallEntry + "\\DisplayName").c_str(),
                                         "Tarnell Quendle 2.0 (Remove Only)"));
        ASSERT_TRUE(registry.WriteString(kRegistryLocalMachine, (kUninstallEntry + "\\UninstallString").c_str(),
                                         ("\"" + folder + "Tobrin.exe\"").c_str()));
        ASSERT_TRUE(
            registry.WriteString(kRegistryLocalMachine, (kOther + "\\UninstallString").c_str(), "C:\\Other\\un.exe"));
        Put(disk + "mine.txt", "the user's");
        Put("C/WINDOWS/win.ini", "[windows]");
        Put("C/Photo/photo.exe", "x");
        ASSERT_TRUE(
            shortcuts.CreateShortcut("C:\\Photo\\photo.exe", "Photo", "Photo", "C:\\Photo", nullptr, nullptr, 0));
        qx_sys_start_program((folder + "Tobrin.exe").c_str());
    }

    void MakeApp()
    {
        m_app = std::make_unique<UninstallApp>();
        SkinApp::SetGlobal(m_app.get());
        // By its Windows name: a Linux path would read as one on the current drive.
        ASSERT_TRUE(m_app->OpenSkinFromFile(qx_sys_windows_path(QX_TOBRIN_CONTAINER), true));
    }

    int Run(std::vector<IdleStep> steps)
    {
        return RunWithSteps(steps, [this] { return m_app->RunWindow(); });
    }

    std::string Text()
    {
        UninstallWindow& window = m_app->GetWindow();
        ControlRef<StaticText> text;
        text.Bind(window.GetControl(window.FindControl("Info_Text")));
        return text ? text->GetText().CStr() : "";
    }
    bool YesShown()
    {
        UninstallWindow& window = m_app->GetWindow();
        SkinControl* yes = window.GetControl(window.FindControl("Info_YES"));
        return yes && yes->IsEnabled();
    }
    void Click(const char* name)
    {
        POINT point{};
        ASSERT_TRUE(SkinElementLocator::FindScreenCentre(m_app->GetWindow(), name, point)) << name;
        qx::driver::Click(point.x, point.y);
    }
    size_t BatchesStarted()
    {
        size_t started = 0;
        for (const auto& entry : qx::driver::JournalOf(qx::driver::kProcess))
            started += entry.Field("call") == "CreateProcess" && entry.Field("result") == "1" ? 1 : 0;
        return started;
    }

    std::unique_ptr<UninstallApp> m_app;
};

TEST_F(UninstallTest, YesRemovesTheShortcutsAndTheEntryAndTheBatchTheRest)
{
    Installed();
    MakeApp();
    SetCurrentDirectoryA("C:\\WINDOWS");
    Run({{100, [&] {
              EXPECT_EQ(Text(), "Do you want to uninstall\nTarnell Quendle 2.0?");
              Click("Info_YES");
          }}});
    EXPECT_TRUE(m_app->GetWindow().IsDestroyed());
    // At once: the shortcuts the setup made, their group, the entry.
    EXPECT_FALSE(PathExists(kShortcutGroup));
    EXPECT_FALSE(HasKey(kUninstallEntry));
    EXPECT_TRUE(HasKey(kOther));
    EXPECT_TRUE(PathExists("C:\\Documents and Settings\\User\\Start Menu\\Programs\\Photo\\Photo.lnk"));
    // Started hidden, suspended and idle, the uninstaller raised; the batch
    // waits for the program's end.
    const auto calls = qx::driver::JournalOf(qx::driver::kProcess);
    ASSERT_GE(calls.size(), 1u);
    EXPECT_EQ(calls[0].Field("commandLine"), "C:\\QXRemover.bat");
    EXPECT_EQ(calls[0].Field("flags"), "0x44");
    EXPECT_EQ(calls[0].Field("currentDirectory"), "\\");
    EXPECT_EQ(calls[0].Field("showWindow"), "0");
    EXPECT_TRUE(PathExists(kInstalledFolder + "Tobrin.exe"));
    EXPECT_EQ(qx_sys_end_program(), 1);
    for (const char* name : kFiles)
        EXPECT_FALSE(PathExists(kInstalledFolder + name)) << name;
    EXPECT_FALSE(PathExists(kInstalledFolder + "Uninstall.conf"));
    EXPECT_FALSE(PathExists("C:\\QXRemover.bat"));
    // The user's file keeps the folder; everything else outside stays.
    EXPECT_EQ(Get("C/Program Files/Tarnell Quendle 2.0/mine.txt"), "the user's");
    EXPECT_TRUE(PathExists("C:\\WINDOWS\\win.ini"));
}

TEST_F(UninstallTest, WithoutAReadableRecordOnlyCancelIsOffered)
{
    const struct {
        const char* name;
        const char* text;
        bool damage;
    } cases[] = {{"no record", "Cannot open uninstall script...", false},
                 {"damaged record", "The uninstall script is damaged...", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qx_sys_reset();
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        qx_sys_set_drives_root(m_root.c_str());
        Installed();
        const std::string conf = "C/Program Files/Tarnell Quendle 2.0/Uninstall.conf";
        std::string bytes = Get(conf);
        if (c.damage) {
            bytes[bytes.size() / 2] ^= 1;
            Put(conf, bytes);
        } else {
            std::filesystem::remove(Disk(conf));
        }
        MakeApp();
        Run({{100, [&] {
                  EXPECT_EQ(Text(), c.text);
                  EXPECT_FALSE(YesShown());
                  Click("Info_Cancel");
              }}});
        EXPECT_EQ(qx_sys_end_program(), 0);
        EXPECT_TRUE(PathExists(kInstalledFolder + "help.pdf"));
        EXPECT_TRUE(HasKey(kUninstallEntry));
        m_app.reset();
    }
}

// The record beside the program comes first: one planted in the current
// folder does not take its place. Without one there, the current folder's
// is used (the uninstaller started from elsewhere in the installation's
// folder).
TEST_F(UninstallTest, TheRecordBesideTheProgramComesBeforeTheCurrentFolders)
{
    Installed();
    MakeFolder("C/Elsewhere");
    UninstallRecord planted;
    planted.SetProduct("Planted");
    ASSERT_TRUE(planted.Write("C:\\Elsewhere\\Uninstall.conf"));
    SetCurrentDirectoryA("C:\\Elsewhere");
    MakeApp();
    Run({{100, [&] {
              EXPECT_EQ(Text(), "Do you want to uninstall\nTarnell Quendle 2.0?");
              Click("Info_Cancel");
          }}});
    m_app.reset();

    qx_sys_start_program("C:\\Elsewhere\\Tobrin.exe");
    std::filesystem::remove(Disk("C/Elsewhere/Uninstall.conf"));
    SetCurrentDirectoryA(kInstalledFolder.c_str());
    MakeApp();
    Run({{100, [&] {
              EXPECT_EQ(Text(), "Do you want to uninstall\nTarnell Quendle 2.0?");
              Click("Info_Cancel");
          }}});
}

// A record rewritten with a valid digest to name what is not the
// installation's: none of it is touched.
TEST_F(UninstallTest, ATamperedRecordRemovesNothingOutsideTheInstallation)
{
    Installed();
    {
        ResourceContainer container;
        ASSERT_TRUE(container.Open((kInstalledFolder + "Uninstall.conf").c_str(), kReadWrite));
        ASSERT_TRUE(container.SetString("File_0", "C:\\WINDOWS\\win.ini"));
        ASSERT_TRUE(container.SetString("File_1", (kInstalledFolder + "..\\..\\WINDOWS\\win.ini").c_str()));
        ASSERT_TRUE(container.SetString("PathLog", "C:\\WINDOWS\\\nC:\\Photo\\\n"));
        ASSERT_TRUE(container.SetString("ShortcutGroup", "Photo"));
        ASSERT_TRUE(container.SetString("Shortcut_0", "Photo.lnk"));
        ASSERT_TRUE(container.SetString("Product", "Other"));
        ASSERT_TRUE(container.Close());
    }
    std::filesystem::remove(Disk("C/Photo/photo.exe"));
    MakeApp();
    Run({{100,
          [&] {
              EXPECT_EQ(Text(), "Do you want to uninstall\nOther?");
              Click("Info_YES");
          }},
         {100, [&] {
              EXPECT_EQ(Text(),
                        "4 entries of the uninstall script were refused.\n"
                        "Nothing outside the installation is touched.\n"
                        "The files go when this window closes.");
              Click("Info_Cancel");
          }}});
    qx_sys_end_program();
    EXPECT_TRUE(PathExists("C:\\WINDOWS\\win.ini"));
    EXPECT_TRUE(PathExists("C:\\WINDOWS"));
    EXPECT_TRUE(PathExists("C:\\Photo"));
    EXPECT_TRUE(PathExists("C:\\Documents and Settings\\User\\Start Menu\\Programs\\Photo\\Photo.lnk"));
    EXPECT_TRUE(HasKey(kOther));  // its uninstaller is not one of the record's files
    EXPECT_TRUE(PathExists(kInstalledFolder + "resource.qxs4"));  // File_0 was replaced
    EXPECT_FALSE(PathExists(kInstalledFolder + "Tobrin.exe"));
}

// Entries naming a folder inside the installation, with or without a
// trailing backslash: del would empty it of the user's files.
TEST_F(UninstallTest, ARecordedFolderIsNotEmptied)
{
    Installed();
    Put("C/Program Files/Tarnell Quendle 2.0/Presets/mine.cfg", "the user's");
    {
        ResourceContainer container;
        ASSERT_TRUE(container.Open((kInstalledFolder + "Uninstall.conf").c_str(), kReadWrite));
        ASSERT_TRUE(container.SetString("File_5", (kInstalledFolder + "Presets").c_str()));
        ASSERT_TRUE(container.SetString("File_6", (kInstalledFolder + "Presets\\").c_str()));
        ASSERT_TRUE(container.SetInt("TotalFiles", 7));
        ASSERT_TRUE(container.Close());
    }
    MakeApp();
    Run({{100, [&] { Click("Info_YES"); }}});
    EXPECT_EQ(qx_sys_end_program(), 1);
    EXPECT_EQ(Get("C/Program Files/Tarnell Quendle 2.0/Presets/mine.cfg"), "the user's");
    EXPECT_FALSE(PathExists(kInstalledFolder + "Tobrin.exe"));
}

// The batch is read in the OEM code page: a folder name it can hold goes
// with the rest; one with a character it has no place for (it would read
// as a '?' wildcard) removes nothing and says so, the entry and the
// shortcuts kept for another try.
TEST_F(UninstallTest, AFolderNameTheBatchCannotHoldRemovesNothing)
{
    const struct {
        const char* name;
        bool held;
    } cases[] = {{"Caf\xE9 Quendle", true}, {"Tools \x96 Quendle", false}, {"Quendle \x80", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qx_sys_reset();
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        qx_sys_set_drives_root(m_root.c_str());
        qx::driver::Reset();
        const std::string folder = std::string("C:\\Program Files\\") + c.name + "\\";
        Installed(folder);
        MakeApp();
        std::vector<IdleStep> steps{{100, [&] { Click("Info_YES"); }}};
        if (!c.held)
            steps.push_back({100, [&] {
                                 EXPECT_EQ(Text(),
                                           "Some names cannot be written to C:\\QXRemover.bat.\nNothing was removed.");
                                 EXPECT_FALSE(YesShown());
                                 Click("Info_Cancel");
                             }});
        Run(steps);
        EXPECT_EQ(BatchesStarted(), c.held ? 1u : 0u);
        EXPECT_EQ(qx_sys_end_program(), c.held ? 1 : 0);
        EXPECT_EQ(PathExists(folder + "Tobrin.exe"), !c.held);
        EXPECT_EQ(PathExists(folder + "Uninstall.conf"), !c.held);
        EXPECT_EQ(HasKey(kUninstallEntry), !c.held);
        EXPECT_EQ(PathExists(kShortcutGroup), !c.held);
        EXPECT_TRUE(PathExists(folder + "mine.txt"));
        m_app.reset();
    }
}

// The removal is not atomic: the batch is written and started before
// anything goes, and when it cannot be, nothing is removed.
TEST_F(UninstallTest, ABatchThatCannotBeWrittenRemovesNothing)
{
    Installed();
    Put("C/QXRemover.bat", "del \"C:\\WINDOWS\\win.ini\"\r\n");
    qx_sys_fail_create("*\\QXRemover.bat");  // in the drive's root and in the temporary folder
    MakeApp();
    Run({{100, [&] { Click("Info_YES"); }}, {100, [&] {
                                                 EXPECT_EQ(Text(),
                                                           "Cannot write C:\\QXRemover.bat.\nNothing was removed.");
                                                 EXPECT_FALSE(YesShown());
                                                 Click("Info_Cancel");
                                             }}});
    EXPECT_EQ(BatchesStarted(), 0u);
    EXPECT_EQ(qx_sys_end_program(), 0);
    EXPECT_FALSE(PathExists("C:\\QXRemover.bat"));  // the stale one went first
    EXPECT_TRUE(PathExists("C:\\WINDOWS\\win.ini"));
    EXPECT_TRUE(PathExists(kShortcutGroup));
    EXPECT_TRUE(HasKey(kUninstallEntry));
    EXPECT_TRUE(PathExists(kInstalledFolder + "Tobrin.exe"));
}

// A record in a drive's root would make the whole drive the installation:
// one planted there with a valid digest is not used, and nothing goes.
// A drive whose root takes no file: the batch goes to the temporary
// folder, outside every folder it removes, and still removes them all.
TEST_F(UninstallTest, ABatchTheDriveRootCannotTakeGoesToTheTemporaryFolder)
{
    const std::string folder = "D:\\Plug-Ins\\Tarnell Quendle 2.0\\";
    Installed(folder);
    qx_sys_fail_create("D:\\QXRemover.bat");
    MakeApp();
    Run({{100, [&] { Click("Info_YES"); }}});
    EXPECT_TRUE(m_app->GetWindow().IsDestroyed());
    const auto calls = qx::driver::JournalOf(qx::driver::kProcess);
    ASSERT_GE(calls.size(), 1u);
    EXPECT_EQ(calls[0].Field("commandLine"), "C:\\Temp\\QXRemover.bat");
    EXPECT_EQ(qx_sys_end_program(), 1);
    for (const char* name : kFiles)
        EXPECT_FALSE(PathExists(folder + name)) << name;
    EXPECT_FALSE(PathExists(folder + "Uninstall.conf"));
    EXPECT_FALSE(PathExists("C:\\Temp\\QXRemover.bat"));
    EXPECT_FALSE(PathExists("D:\\QXRemover.bat"));
    EXPECT_FALSE(HasKey(kUninstallEntry));
}

// A link inside the installation (a junction on the system, a symbolic
// link here) and a record that names what lies through it: nothing
// outside is deleted or removed, and the window says what was refused.
TEST_F(UninstallTest, NothingIsRemovedThroughALink)
{
    Installed();
    Put("C/Outside/victim.txt", "someone else's");
    Put("C/Outside/target.txt", "someone else's");
    MakeFolder("C/Outside/Empty");
    const std::string disk = "C/Program Files/Tarnell Quendle 2.0/";
    std::filesystem::create_directory_symlink(Disk("C/Outside"), Disk(disk + "Presets"));
    std::filesystem::create_symlink(Disk("C/Outside/target.txt"), Disk(disk + "linked.txt"));
    {
        ResourceContainer container;
        ASSERT_TRUE(container.Open((kInstalledFolder + "Uninstall.conf").c_str(), kReadWrite));
        ASSERT_TRUE(container.SetString("File_5", (kInstalledFolder + "Presets\\victim.txt").c_str()));
        ASSERT_TRUE(container.SetString("File_6", (kInstalledFolder + "linked.txt").c_str()));
        ASSERT_TRUE(container.SetInt("TotalFiles", 7));
        ASSERT_TRUE(container.SetString("PathLog",
                                        (kInstalledFolder + "\n" + kInstalledFolder + "Presets\\Empty\\\n").c_str()));
        ASSERT_TRUE(container.Close());
    }
    MakeApp();
    Run({{100, [&] { Click("Info_YES"); }}, {100, [&] {
                                                 EXPECT_EQ(Text(),
                                                           "3 entries of the uninstall script were refused.\n"
                                                           "Nothing outside the installation is touched.\n"
                                                           "The files go when this window closes.");
                                                 Click("Info_Cancel");
                                             }}});
    EXPECT_EQ(qx_sys_end_program(), 1);
    EXPECT_EQ(Get("C/Outside/victim.txt"), "someone else's");
    EXPECT_EQ(Get("C/Outside/target.txt"), "someone else's");
    EXPECT_TRUE(PathExists("C:\\Outside\\Empty"));
    for (const char* name : kFiles)
        EXPECT_FALSE(PathExists(kInstalledFolder + name)) << name;
}

TEST_F(UninstallTest, ARecordInADriveRootIsNotUsed)
{
    Installed();
    Put("C/WINDOWS/sys.dll", "system");
    Put("C/other.txt", "other");
    MakeFolder("C/EmptyDir");
    UninstallRecord planted;
    planted.SetProduct("Tarnell Quendle 2.0");
    planted.SetPathLog("C:\\EmptyDir\\\n");
    for (const std::string& file :
         {std::string("C:\\WINDOWS\\sys.dll"), std::string("C:\\other.txt"), kInstalledFolder + "Quendle2.8bf"})
        planted.AddFile(file.c_str());
    // Written elsewhere and moved: the setup writes no record in a root.
    ASSERT_TRUE(planted.Write("C:\\EmptyDir\\Uninstall.conf"));
    std::filesystem::rename(Disk("C/EmptyDir/Uninstall.conf"), Disk("C/Uninstall.conf"));
    qx_sys_start_program("C:\\Tobrin.exe");
    SetCurrentDirectoryA("C:\\");
    MakeApp();
    Run({{100, [&] {
              EXPECT_EQ(Text(), UninstallWindow::kRootText);
              EXPECT_FALSE(YesShown());
              Click("Info_Cancel");
          }}});
    EXPECT_EQ(qx_sys_end_program(), 0);
    EXPECT_EQ(Get("C/WINDOWS/sys.dll"), "system");
    EXPECT_EQ(Get("C/other.txt"), "other");
    EXPECT_TRUE(PathExists(kInstalledFolder + "Quendle2.8bf"));
    EXPECT_TRUE(PathExists("C:\\EmptyDir"));
    EXPECT_TRUE(HasKey(kUninstallEntry));
    EXPECT_FALSE(UninstallRecord().Read("C:\\Uninstall.conf"));
}

// Moved or renamed since the install, the installation's record names
// paths outside its folder: they are refused, nothing is removed, and the
// window says so instead of closing as if all went. Yes goes, leaving
// nothing of itself on the screen.
TEST_F(UninstallTest, AMovedInstallationSaysItsEntriesWereRefused)
{
    Installed();
    const std::string moved = "C:\\Program Files\\Quendle Old\\";
    std::filesystem::rename(Disk("C/Program Files/Tarnell Quendle 2.0"), Disk("C/Program Files/Quendle Old"));
    qx_sys_end_program();
    qx_sys_start_program((moved + "Tobrin.exe").c_str());
    MakeApp();
    Run({{100, [&] { Click("Info_YES"); }}, {100, [&] {
                                                 // Four files, the record itself and the logged folder.
                                                 EXPECT_EQ(Text(),
                                                           "6 entries of the uninstall script were refused.\n"
                                                           "Nothing outside the installation is touched.");
                                                 EXPECT_FALSE(YesShown());
                                                 UninstallWindow& window = m_app->GetWindow();
                                                 auto* yes = static_cast<Button*>(
                                                     window.GetControl(window.FindControl("Info_YES")));
                                                 ASSERT_NE(yes, nullptr);
                                                 EXPECT_EQ(yes->GetSprite().GetOpacity(), 0);
                                                 Click("Info_Cancel");
                                             }}});
    qx_sys_end_program();
    for (const char* name : kFiles)
        EXPECT_TRUE(PathExists(moved + name)) << name;
    EXPECT_TRUE(PathExists(moved + "Uninstall.conf"));
    EXPECT_TRUE(PathExists(kShortcutGroup + "\\Uninstall.lnk"));
    EXPECT_TRUE(HasKey(kUninstallEntry));
}

// The quoted path of an uninstaller in a folder of 243 characters passes
// 256 bytes: the entry is read whole, known as the record's and removed.
TEST_F(UninstallTest, TheEntryOfALongInstallationPathIsRemoved)
{
    const std::string name(243 - std::string("C:\\Program Files\\").size(), 'q');
    const std::string folder = "C:\\Program Files\\" + name + "\\";
    Installed(folder);
    MakeApp();
    Run({{100, [&] { Click("Info_YES"); }}});
    EXPECT_TRUE(m_app->GetWindow().IsDestroyed());
    EXPECT_FALSE(HasKey(kUninstallEntry));
    EXPECT_EQ(qx_sys_end_program(), 1);
    EXPECT_FALSE(PathExists(folder + "Tobrin.exe"));
}

TEST_F(UninstallTest, WhatCouldNotBeRemovedIsReported)
{
    Installed();
    qx_sys_deny_registry_delete("*Tarnell Quendle 2.0*");
    MakeApp();
    Run({{100, [&] { Click("Info_YES"); }},
         {100, [&] {
              EXPECT_EQ(Text(), "Could not remove the uninstall entry.\nThe files go when this window closes.");
              EXPECT_FALSE(YesShown());
              Click("Info_Cancel");
          }}});
    EXPECT_FALSE(PathExists(kShortcutGroup));
    EXPECT_TRUE(HasKey(kUninstallEntry));
    EXPECT_EQ(qx_sys_end_program(), 1);
    EXPECT_FALSE(PathExists(kInstalledFolder + "Tobrin.exe"));
}

}  // namespace
