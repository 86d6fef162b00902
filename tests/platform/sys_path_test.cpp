/*
 * Checks how Windows paths turn into Linux paths and back, along with the calls that depend on it:
 * the current folder, full path names, the drives and the temp folder. Single-letter folders under
 * the drives root act as drives, and Z: stands for the whole Linux file system. Relative paths
 * start from the folder given to SetCurrentDirectoryA, so tests that use them set it first.
 */
#include <unistd.h>

#include "sys_fixture.h"

using PathMapping = SysTest;

TEST_F(PathMapping, WindowsPathsMapIntoTheDrivesRoot)
{
    MakeFolder("C/Work");
    MakeFolder("D");
    Put("C/Mixed Case/File.TXT", "x");
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\Work"));

    struct Case {
        const char* windows;
        std::string linux;
    };
    // ".." stops at the root of the drive, and dots and spaces at the end of a name are dropped.
    // "D:rel" starts at the root of D because the current folder is on C. Parts that exist take
    // their spelling from the disk, the others keep the one given.
    const Case cases[] = {
        {"C:\\a\\b.txt", Disk("C/a/b.txt")},
        {"c:/a/b.txt", Disk("C/a/b.txt")},
        {"rel\\x", Disk("C/Work/rel/x")},
        {"\\top", Disk("C/top")},
        {"C:rel", Disk("C/Work/rel")},
        {"D:rel", Disk("D/rel")},
        {"Z:\\usr\\lib", "/usr/lib"},
        {"Z:\\", "/"},
        {"C:\\a\\..\\..\\b", Disk("C/b")},
        {"C:\\a\\.\\b. ", Disk("C/a/b")},
        {"c:\\MIXED CASE\\file.txt", Disk("C/Mixed Case/File.TXT")},
        {"c:\\mixed case\\New.txt", Disk("C/Mixed Case/New.txt")},
        {"C:\\missing\\Deeper\\Name", Disk("C/missing/Deeper/Name")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qx_sys_linux_path(c.windows), c.linux) << c.windows;
}

TEST_F(PathMapping, LinuxPathsHaveWindowsNames)
{
    MakeFolder("D/x");
    EXPECT_STREQ(qx_sys_windows_path(Disk("C/a/b").c_str()), "C:\\a\\b");
    // A drive's own folder becomes its root, with the closing backslash.
    EXPECT_STREQ(qx_sys_windows_path(Disk("D").c_str()), "D:\\");
    EXPECT_STREQ(qx_sys_windows_path("/usr/lib/x.so"), "Z:\\usr\\lib\\x.so");
    // Folders of the root that are not drive letters are reached through Z:.
    std::string viaZ = "Z:" + Disk("notadrive/x");
    for (char& c : viaZ)
        c = c == '/' ? '\\' : c;
    EXPECT_EQ(qx_sys_windows_path(Disk("notadrive/x").c_str()), viaZ);
}

TEST_F(PathMapping, PathsThatCannotBeMappedFail)
{
    struct Case {
        const char* path;
        DWORD error;
    };
    const Case cases[] = {
        {"\\\\server\\share\\f", ERROR_BAD_NETPATH},
        {"C:\\a|b", ERROR_INVALID_NAME},
        {"C:\\a\\b?c", ERROR_INVALID_NAME},
        {"C:\\a:b", ERROR_INVALID_NAME},
        {"", ERROR_PATH_NOT_FOUND},
        {"Q:\\nowhere", ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        // Cleared first, so that each code comes from the call under test.
        SetLastError(0);
        EXPECT_EQ(GetFileAttributesA(c.path), INVALID_FILE_ATTRIBUTES) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
}

TEST_F(PathMapping, CurrentFolderFollowsLinuxUntilSet)
{
    char buffer[MAX_PATH];
    char cwd[4096];
    // No folder has been set yet, so the process's Linux folder must come back under its Windows
    // name.
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
    EXPECT_STREQ(buffer, qx_sys_windows_path(cwd));
    EXPECT_EQ(length, strlen(buffer));

    MakeFolder("C/Program Files");
    Put("C/file", "x");
    EXPECT_TRUE(SetCurrentDirectoryA("c:\\PROGRAM FILES\\"));
    // "C:\PROGRAM FILES" has 16 characters: the closing backslash is dropped, but the spelling
    // stays as given and is not taken from the disk.
    EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), 16u);
    EXPECT_STREQ(buffer, "C:\\PROGRAM FILES");

    EXPECT_FALSE(SetCurrentDirectoryA("C:\\nowhere"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(SetCurrentDirectoryA("C:\\file"));
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);

    // Too small: the size needed, terminator included, and nothing written.
    char small[5] = "keep";
    // 16 characters and the terminator make 17. It also shows that the two refused changes above
    // left the current folder alone.
    EXPECT_EQ(GetCurrentDirectoryA(sizeof small, small), 17u);
    EXPECT_STREQ(small, "keep");
}

TEST_F(PathMapping, FullPathNameAndItsFilePart)
{
    MakeFolder("C/Work");
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\Work"));
    char buffer[MAX_PATH];
    LPSTR filePart = nullptr;

    // Worked out from the text alone: "sub" does not exist and is still cancelled by "..".
    EXPECT_EQ(GetFullPathNameA("sub\\..\\name.txt", sizeof buffer, buffer, &filePart), 16u);
    EXPECT_STREQ(buffer, "C:\\Work\\name.txt");
    EXPECT_STREQ(filePart, "name.txt");

    // The closing backslash is kept and means that there is no file part, so the pointer is set to
    // null. Drive D does not have to exist.
    EXPECT_EQ(GetFullPathNameA("d:\\x\\", sizeof buffer, buffer, &filePart), 5u);
    EXPECT_STREQ(buffer, "D:\\x\\");
    EXPECT_EQ(filePart, nullptr);

    // Four bytes are too few, so the answer is the size needed, the 16 characters and the
    // terminator.
    EXPECT_EQ(GetFullPathNameA("name.txt", 4, buffer, &filePart), 17u);
}

TEST_F(PathMapping, DrivesAndTheTempFolder)
{
    DWORD drives = GetLogicalDrives();
    // Bit 0 stands for A, so C is bit 2 and Z is bit 25.
    EXPECT_TRUE(drives & (1u << ('C' - 'A')));
    EXPECT_TRUE(drives & (1u << ('Z' - 'A')));
    EXPECT_FALSE(drives & (1u << ('D' - 'A')));
    MakeFolder("D");
    // The drives are looked up at each call, so a folder made in between appears at once.
    EXPECT_TRUE(GetLogicalDrives() & (1u << ('D' - 'A')));

    char buffer[MAX_PATH];
    EXPECT_EQ(GetTempPathA(sizeof buffer, buffer), 8u);
    EXPECT_STREQ(buffer, "C:\\Temp\\");
    // The test did not make this folder, so it has to be there by the time its name has been
    // handed out.
    EXPECT_EQ(GetFileAttributesA(buffer), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
}
