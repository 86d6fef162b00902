/*
 * Creates and deletes Start menu shortcuts through ShortcutMaker and checks what is left on the
 * simulated system. Links are read back through the shell's own COM interfaces, not by parsing the
 * file, so the tests see the fields as the shell does. Failures are provoked by hiding an
 * interface or refusing to create files, and each such setting is undone before the next check.
 * The COM counters must be back at zero after a call, whether it succeeded or not.
 */
#include <string>

#include "platform/sys_fixture.h"
#include "setup/ShortcutMaker.h"

namespace {

using ShortcutMakerTest = SysTest;

const char* const kPrograms = "C:\\Documents and Settings\\User\\Start Menu\\Programs";

// The fields of a link file as the shell reads them back.
struct ReadLink {
    std::string target, workingFolder, description, arguments, icon;
    // Starts at -1 so that an index that was never read differs from the 0 and 2 the tests pass
    // in.
    int iconIndex = -1;
};

// Each step runs only if the ones before it succeeded, and every path reaches the releases and
// CoUninitialize at the end. The interfaces must be released before COM is closed.
bool Read(const std::string& path, ReadLink& out)
{
    CoInitialize(nullptr);
    IPersistFile* file = nullptr;
    IShellLinkA* link = nullptr;
    bool ok = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistFile,
                               reinterpret_cast<void**>(&file)) == S_OK;
    WCHAR wide[MAX_PATH];
    ok = ok && MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH) > 0;
    ok = ok && file->Load(wide, STGM_READ) == S_OK;
    // Asks the same object for its second interface, so the getters below return what Load has
    // read. This adds a reference of its own, hence the two releases.
    ok = ok && file->QueryInterface(IID_IShellLinkA, reinterpret_cast<void**>(&link)) == S_OK;
    if (ok) {
        char text[MAX_PATH];
        link->GetPath(text, MAX_PATH, nullptr, 0);
        out.target = text;
        link->GetWorkingDirectory(text, MAX_PATH);
        out.workingFolder = text;
        link->GetDescription(text, MAX_PATH);
        out.description = text;
        link->GetArguments(text, MAX_PATH);
        out.arguments = text;
        link->GetIconLocation(text, MAX_PATH, &out.iconIndex);
        out.icon = text;
    }
    if (link)
        link->Release();
    if (file)
        file->Release();
    CoUninitialize();
    return ok;
}

TEST_F(ShortcutMakerTest, ShortcutsLandInTheGroupWithTheirLinkName)
{
    ShortcutMaker maker;
    const char* target = "C:\\Program Files\\Tarnell Quendle 2.0\\ReadMe.txt";
    const char* folder = "C:\\Program Files\\Tarnell Quendle 2.0\\";
    ASSERT_TRUE(maker.CreateShortcut(target, "Tarnell", "Read Me", folder, nullptr, nullptr, 0));
    ASSERT_TRUE(maker.CreateShortcut(target, "Tarnell", "Again.LNK", folder, "/x", "C:\\i.ico", 2));
    // Checked before Read is called, since Read enters COM itself.
    EXPECT_EQ(qx_sys_com_entries(), 0);
    EXPECT_EQ(qx_sys_com_objects(), 0);

    ReadLink link;
    ASSERT_TRUE(Read(std::string(kPrograms) + "\\Tarnell\\Read Me.lnk", link));
    EXPECT_EQ(link.target, target);
    EXPECT_EQ(link.workingFolder, folder);
    EXPECT_EQ(link.description, "");
    EXPECT_EQ(link.arguments, "");
    EXPECT_EQ(link.icon, "");
    ASSERT_TRUE(Read(std::string(kPrograms) + "\\Tarnell\\Again.LNK", link));
    EXPECT_EQ(link.arguments, "/x");
    EXPECT_EQ(link.icon, "C:\\i.ico");
    EXPECT_EQ(link.iconIndex, 2);
    // A name that already ends in the extension, in whatever case, must not get a second one.
    EXPECT_EQ(GetFileAttributesA((std::string(kPrograms) + "\\Tarnell\\Again.LNK.lnk").c_str()),
              INVALID_FILE_ATTRIBUTES);

    // The buffer goes in holding the parent folder and comes back with the group's path; its size
    // limits the result.
    char buffer[MAX_PATH] = "C:\\Menu";
    MakeFolder("C/Menu");
    EXPECT_TRUE(maker.EnsureGroupFolder(buffer, sizeof buffer, "Group"));
    EXPECT_STREQ(buffer, "C:\\Menu\\Group");
    char full[MAX_PATH] = "C:\\Menu\\";
    EXPECT_TRUE(maker.EnsureGroupFolder(full, sizeof full, "Group"));  // already there
    // The joined path needs 25 characters and a terminator, so 16 bytes cannot hold it and the
    // call must fail.
    char tight[16] = "C:\\Menu";
    EXPECT_FALSE(maker.EnsureGroupFolder(tight, sizeof tight, "A Long Group Name"));
}

TEST_F(ShortcutMakerTest, FailuresArePassedBackAndNamesStayInsideTheProgramsFolder)
{
    ShortcutMaker maker;
    qx_sys_set_missing("IShellLinkA", true);
    EXPECT_FALSE(maker.CreateShortcut("C:\\t.txt", "Tarnell", "T", "C:\\", nullptr, nullptr, 0));
    EXPECT_EQ(qx_sys_com_entries(), 0);
    qx_sys_set_missing("IShellLinkA", false);
    qx_sys_fail_create("*.lnk");
    EXPECT_FALSE(maker.CreateShortcut("C:\\t.txt", "Tarnell", "T", "C:\\", nullptr, nullptr, 0));
    qx_sys_fail_create(nullptr);

    // These names climb upwards, start at a root, are empty or consist of dots and spaces. Each is
    // tried both as a group and as a link name within a valid group.
    for (const char* bad : {"..", "..\\..\\WINDOWS", "Tarnell\\..\\..", "C:\\WINDOWS", "\\WINDOWS", "", ". ."}) {
        EXPECT_FALSE(ShortcutMaker::IsInsideName(bad)) << bad;
        EXPECT_FALSE(maker.DeleteGroup(bad)) << bad;
        EXPECT_FALSE(maker.CreateShortcut("C:\\t.txt", "Tarnell", bad, "C:\\", nullptr, nullptr, 0)) << bad;
    }
    EXPECT_FALSE(maker.DeleteGroup(nullptr));
    // Two dots inside a longer name are harmless, and a backslash may nest one group in another.
    for (const char* good : {"Tarnell", "Tarnell Quendle 2.0", "Vendor\\Product", "a..b"})
        EXPECT_TRUE(ShortcutMaker::IsInsideName(good)) << good;
}

TEST_F(ShortcutMakerTest, DeletingAGroupLeavesItsSubFolders)
{
    ShortcutMaker maker;
    ASSERT_TRUE(maker.CreateShortcut("C:\\a.txt", "Tarnell", "A", "C:\\", nullptr, nullptr, 0));
    ASSERT_TRUE(maker.CreateShortcut("C:\\b.txt", "Tarnell", "B", "C:\\", nullptr, nullptr, 0));
    const std::string group = std::string(kPrograms) + "\\Tarnell";
    ASSERT_TRUE(CreateDirectoryA((group + "\\Extras").c_str(), nullptr));
    // The links are deleted, yet the result is false because the sub-folder keeps the group's
    // folder from being removed.
    EXPECT_FALSE(maker.DeleteGroup("Tarnell"));
    EXPECT_EQ(GetFileAttributesA((group + "\\A.lnk").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesA((group + "\\Extras").c_str()), INVALID_FILE_ATTRIBUTES);

    ASSERT_TRUE(RemoveDirectoryA((group + "\\Extras").c_str()));
    // Gives the group a link again, so the successful delete has both a file and a folder to
    // remove.
    ASSERT_TRUE(maker.CreateShortcut("C:\\a.txt", "Tarnell", "A", "C:\\", nullptr, nullptr, 0));
    EXPECT_TRUE(maker.DeleteGroup("Tarnell"));
    EXPECT_EQ(GetFileAttributesA(group.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(maker.DeleteGroup("Tarnell"));
}

}  // namespace
