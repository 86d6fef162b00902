/*
 * Checks PathUtils on the test system's drives: making folder trees with a log and a rollback,
 * finding what exists, and measuring free space. CreateFolderTree gives back a normalised path and
 * a log of the folders it made, one per line, and on failure it can remove those folders again.
 * The qx_sys_ calls make a folder's creation fail or hide a system function, which forces the
 * error paths and the fallbacks. Such a setting lasts until it is changed, so the order of the
 * steps within a test matters.
 */
#include <string>

#include "platform/sys_fixture.h"
#include "setup/PathUtils.h"

namespace {

using PathUtilsTest = SysTest;

// A plain file of that name does not count, so the checks cannot pass on a file left in a folder's
// place.
bool IsFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(PathUtilsTest, TreesAreNormalisedAndOnlyNewFoldersLogged)
{
    MakeFolder("C/Program Files");
    PathUtils paths;
    char out[MAX_PATH];
    // The old content must vanish: the log is started afresh by a call, not appended to.
    char log[26000] = "left over";
    // The drive letter is raised to upper case, blanks around a name go, doubled backslashes
    // become one and a closing backslash is added.
    ASSERT_TRUE(paths.CreateFolderTree("c:\\a\\ b \\\\c", out, sizeof out, log, sizeof log, true));
    EXPECT_STREQ(out, "C:\\a\\b\\c\\");
    EXPECT_STREQ(log, "C:\\a\\\nC:\\a\\b\\\nC:\\a\\b\\c\\\n");
    EXPECT_TRUE(IsFolder("C:\\a\\b\\c"));

    // "C:\Program Files" was there before, so only the last folder is new and the log has a single
    // line.
    ASSERT_TRUE(
        paths.CreateFolderTree("C:\\Program Files\\Tarnell Quendle 2.0\\", out, sizeof out, log, sizeof log, true));
    EXPECT_STREQ(out, "C:\\Program Files\\Tarnell Quendle 2.0\\");
    EXPECT_STREQ(log, "C:\\Program Files\\Tarnell Quendle 2.0\\\n");

    // Installing again over it: nothing new, nothing logged.
    ASSERT_TRUE(
        paths.CreateFolderTree("C:\\Program Files\\Tarnell Quendle 2.0", out, sizeof out, log, sizeof log, true));
    EXPECT_STREQ(log, "");
    // A bare root has nothing to create and still succeeds; a null log of size 0 means that no log
    // is wanted.
    EXPECT_TRUE(paths.CreateFolderTree("C:\\", out, sizeof out, nullptr, 0, true));
    EXPECT_STREQ(out, "C:\\");

    // Typed as the system takes them: the path given back names the folders
    // as the uninstaller finds them.
    for (const auto& [typed, normal] : {std::pair{"C:/a/b", "C:\\a\\b\\"},
                                        {"C:\\a\\.\\b", "C:\\a\\b\\"},
                                        {"C:\\a\\b. .\\", "C:\\a\\b\\"},
                                        {"C:\\a\\x.y.\\", "C:\\a\\x.y\\"}}) {
        ASSERT_TRUE(paths.CreateFolderTree(typed, out, sizeof out, log, sizeof log, true)) << typed;
        EXPECT_STREQ(out, normal) << typed;
    }
    // Only the last round is seen here, as each call rewrites the log. "C:\a" dates from the first
    // call, which leaves "x.y" as the one new folder, its inner dot kept and its trailing dot
    // dropped.
    EXPECT_STREQ(log, "C:\\a\\x.y\\\n");
}

TEST_F(PathUtilsTest, PathsThatAreNoDrivePathsAreRefused)
{
    Put("C/file.txt", "x");
    PathUtils paths;
    char out[MAX_PATH];
    // The list mixes paths without a drive root, a drive that is not there, a file standing where
    // a folder is needed, and components of two or more dots. A blank before the drive letter is
    // refused, although blanks around a folder's name are trimmed.
    for (const char* bad : {"\\\\server\\share\\x", " C:\\Test", "Q:\\x", "C:x", "relative\\x", "C:", "",
                            "C:\\file.txt\\sub", "C:\\file.txt", "C:\\a\\..\\b", "C:\\a\\...\\b"}) {
        EXPECT_FALSE(paths.CreateFolderTree(bad, out, sizeof out, nullptr, 0, true)) << bad;
    }
    EXPECT_FALSE(paths.CreateFolderTree(nullptr, out, sizeof out, nullptr, 0, true));
    const std::string tooLong = "C:\\" + std::string(120, 'x') + "\\" + std::string(140, 'y');
    EXPECT_FALSE(paths.CreateFolderTree(tooLong.c_str(), out, sizeof out, nullptr, 0, true));
    EXPECT_FALSE(IsFolder("C:\\" + std::string(120, 'x')));  // made, then removed again

    // With its backslash a folder's path may have 259 characters, not 260,
    // whether or not the normalised path is asked for.
    const std::string longest = "C:\\" + std::string(120, 'x') + "\\" + std::string(134, 'y');
    char log[26000];
    EXPECT_FALSE(paths.CreateFolderTree((longest + "y").c_str(), nullptr, 0, log, sizeof log, true));
    EXPECT_FALSE(IsFolder("C:\\" + std::string(120, 'x')));
    // A rollback empties the log as well, so it never lists folders that are gone.
    EXPECT_STREQ(log, "");
    ASSERT_TRUE(paths.CreateFolderTree(longest.c_str(), out, sizeof out, nullptr, 0, true));
    EXPECT_EQ(std::string(out).size(), size_t(MAX_PATH - 1));
}

TEST_F(PathUtilsTest, AFailureRemovesWhatThisCallMadeAndNothingElse)
{
    MakeFolder("C/Old");
    // "New" can still be made and only "Blocked" fails, so there is one folder to take back, while
    // "Old" was there before the call and must stay.
    qx_sys_fail_create("C:\\Old\\New\\Blocked");
    PathUtils paths;
    char out[MAX_PATH];
    char log[26000];
    EXPECT_FALSE(paths.CreateFolderTree("C:\\Old\\New\\Blocked\\x", out, sizeof out, log, sizeof log, true));
    EXPECT_TRUE(IsFolder("C:\\Old"));
    EXPECT_FALSE(IsFolder("C:\\Old\\New"));
    EXPECT_STREQ(log, "");

    // The last argument switches the rollback; with false the folders made before the failure
    // remain.
    EXPECT_FALSE(paths.CreateFolderTree("C:\\Old\\New\\Blocked\\x", out, sizeof out, log, sizeof log, false));
    EXPECT_TRUE(IsFolder("C:\\Old\\New"));  // no rollback asked

    // A log too small for a line still rolls its folder back.
    qx_sys_fail_create(nullptr);
    qx_sys_fail_create("C:\\Small\\b\\c");
    // The first line, "C:\Small\" and its newline, takes 10 characters and the NUL an 11th. The
    // next line does not fit and is left out whole. The rollback therefore cannot depend on the
    // log's text.
    char small[12];
    EXPECT_FALSE(paths.CreateFolderTree("C:\\Small\\b\\c", out, sizeof out, small, sizeof small, true));
    EXPECT_FALSE(IsFolder("C:\\Small"));
    qx_sys_fail_create(nullptr);
    ASSERT_TRUE(paths.CreateFolderTree("C:\\Small\\b\\c", out, sizeof out, small, sizeof small, true));
    EXPECT_STREQ(small, "C:\\Small\\\n");  // the later lines did not fit
}

TEST_F(PathUtilsTest, AtMostOneHundredFoldersAreMadeByOneCall)
{
    PathUtils paths;
    // Builds "C:" followed by n folders named "f". Even 101 of them come to 204 characters, so the
    // refusal below is due to the number of folders and not to the length.
    auto chain = [](int n) {
        std::string path = "C:";
        for (int i = 0; i < n; ++i)
            path += "\\f";
        return path;
    };
    char out[MAX_PATH];
    EXPECT_FALSE(paths.CreateFolderTree(chain(101).c_str(), out, sizeof out, nullptr, 0, true));
    EXPECT_FALSE(IsFolder("C:\\f"));
    ASSERT_TRUE(paths.CreateFolderTree(chain(100).c_str(), out, sizeof out, nullptr, 0, true));
    EXPECT_EQ(std::string(out), chain(100) + "\\");
    // The hundred exist now; one more is the only new one.
    EXPECT_TRUE(paths.CreateFolderTree(chain(101).c_str(), out, sizeof out, nullptr, 0, true));
}

TEST_F(PathUtilsTest, ExistenceWithAndWithoutTheShellLibrary)
{
    Put("C/here/file", "x");
    PathUtils paths;
    // The second round hides the shell function, and the fallback must give the same answers, for
    // files and folders alike and whatever the letter case.
    for (bool missing : {false, true}) {
        qx_sys_set_missing("PathFileExistsA", missing);
        EXPECT_TRUE(paths.Exists("C:\\here\\FILE"));
        EXPECT_TRUE(paths.Exists("C:\\here"));
        EXPECT_FALSE(paths.Exists("C:\\there"));
    }
    qx_sys_set_missing("SHLWAPI.DLL", true);
    EXPECT_TRUE(paths.Exists("C:\\here"));
    EXPECT_FALSE(paths.Exists(nullptr));

    char found[MAX_PATH];
    for (const char* path : {"C:\\here\\not\\yet", "C:/here/not/yet"}) {
        ASSERT_TRUE(paths.ExistingAncestor(path, found, sizeof found)) << path;
        // The ancestor comes back in the caller's own spelling, forward slashes included; it is
        // not normalised.
        EXPECT_STREQ(found, path[2] == '/' ? "C:/here" : "C:\\here");
    }
    EXPECT_FALSE(paths.ExistingAncestor("Q:\\x", found, sizeof found));
    // "C:\here" needs 8 bytes with its NUL, so 4 give a failure and not a shortened path, which
    // would name another place.
    EXPECT_FALSE(paths.ExistingAncestor("C:\\here\\not", found, 4));
    // At 308 characters the path itself exceeds MAX_PATH, but only the ancestor that is found has
    // to fit the buffer.
    const std::string longer = "C:\\here\\" + std::string(300, 'z');
    ASSERT_TRUE(paths.ExistingAncestor(longer.c_str(), found, sizeof found));
    EXPECT_STREQ(found, "C:\\here");
}

TEST_F(PathUtilsTest, FreeSpaceAboveFourGigabytesByBothRoutes)
{
    MakeFolder("D/Stuff");
    // 5 GiB are 5120 MB, and 123 more make 5243. The byte count does not fit 32 bits, so a
    // truncated calculation would show.
    const int64_t kFree = (int64_t{5} << 30) + (int64_t{123} << 20);  // 5243 MB
    qx_sys_set_free_space('D', kFree);
    PathUtils paths;
    // Only "D:\Stuff" exists; the space is still found for a folder that has yet to be made.
    EXPECT_EQ(paths.FreeSpaceMB("D:\\Stuff\\Tarnell Quendle 2.0\\"), 5243);
    qx_sys_set_missing("GetDiskFreeSpaceExA", true);
    EXPECT_EQ(paths.FreeSpaceMB("D:\\Stuff\\Tarnell Quendle 2.0\\"), 5243);
    // 3 TiB divided by 1 MiB is 3 << 20, or 3145728 MB, and both routes must agree on it.
    qx_sys_set_free_space('D', int64_t{3} << 40);  // 3 TiB
    EXPECT_EQ(paths.FreeSpaceMB("D:\\"), 3 << 20);
    qx_sys_set_missing("GetDiskFreeSpaceExA", false);
    EXPECT_EQ(paths.FreeSpaceMB("D:\\"), 3 << 20);
    // -1 marks a drive that cannot be measured, distinct from 0 for a full one.
    EXPECT_EQ(paths.FreeSpaceMB("Q:\\x"), -1);
}

}  // namespace
