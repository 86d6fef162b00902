// The checks on what Uninstall.conf names, and the uninstall entry's key.
#include <gtest/gtest.h>

#include <string>

#include "setup/InstallPaths.h"
#include "setup/UninstallKey.h"

namespace {

// Names from the configuration become parts of paths, so a separator, a colon, a control character
// or two dots in a row rule a name out. A single dot inside is fine, as in "2.0".
TEST(InstallPaths, NamesMayNotLeaveTheirFolder)
{
    for (const char* good : {"Tarnell", "Tarnell Quendle 2.0", "A.B", "x"})
        EXPECT_TRUE(InstallPaths::IsSafeName(good)) << good;
    for (const char* bad : {"", "..", "a..b", "a\\b", "a/b", "C:x", "\\Startup", "tab\there"})
        EXPECT_FALSE(InstallPaths::IsSafeName(bad)) << bad;
    EXPECT_FALSE(InstallPaths::IsSafeName(nullptr));
    // 260 characters leave no room for a NUL in a MAX_PATH buffer.
    EXPECT_FALSE(InstallPaths::IsSafeName(std::string(260, 'a').c_str()));
    EXPECT_TRUE(InstallPaths::IsLinkName("Read Me.lnk"));
    EXPECT_TRUE(InstallPaths::IsLinkName("Uninstall.LNK"));
    // The extension must close the name and have something before it: ".lnk" alone fails, and so
    // does "x.lnk.exe", where it stands in the middle. Its case does not matter, as
    // "Uninstall.LNK" shows.
    for (const char* bad : {".lnk", "Read Me", "a\\b.lnk", "*.lnk", "..\\x.lnk", "x.lnk.exe"})
        EXPECT_FALSE(InstallPaths::IsLinkName(bad)) << bad;
}

TEST(InstallPaths, OnlyPlainAbsoluteDrivePathsPass)
{
    for (const char* good : {"C:\\a\\b.txt", "c:\\Program Files\\Tarnell Quendle 2.0\\", "D:\\", "C:\\a b\\.x"})
        EXPECT_TRUE(InstallPaths::IsPlainDrivePath(good)) << good;
    // Besides relative and network paths this covers dot folders, also when padded with blanks,
    // empty components, wildcards, quotes, a second colon, forward slashes and control characters.
    for (const char* bad :
         {"", "C:", "C:x", "\\\\server\\share\\x", "\\a\\b", "a\\b", "1:\\a", "C:\\a\\..\\b", "C:\\a\\.\\b",
          "C:\\a\\ .. \\b", "C:\\a\\\\b", "C:\\*.*", "C:\\a?", "C:\\\"a\"", "C:\\a\\b:c", "C:/a", "C:\\a\nb"})
        EXPECT_FALSE(InstallPaths::IsPlainDrivePath(bad)) << bad;
    // 3 + 257 makes 260 characters, one more than MAX_PATH holds beside the NUL.
    EXPECT_FALSE(InstallPaths::IsPlainDrivePath(("C:\\" + std::string(257, 'a')).c_str()));
}

TEST(InstallPaths, InsideAndAboveCompareWholeFoldersIgnoringCase)
{
    const char* folder = "C:\\Program Files\\Tarnell\\";
    EXPECT_TRUE(InstallPaths::IsInside("c:\\program files\\TARNELL\\x.txt", folder));
    EXPECT_TRUE(InstallPaths::IsInside("C:\\Program Files\\Tarnell\\sub\\", folder));
    EXPECT_FALSE(InstallPaths::IsInside("C:\\Program Files\\Tarnell\\", folder));  // the folder itself
    EXPECT_FALSE(InstallPaths::IsInside("C:\\Program Files\\Tarnell2\\x", folder));  // a sibling with a longer name
    EXPECT_FALSE(InstallPaths::IsInside("C:\\x", "C:\\Program Files\\Tarnell"));  // a folder needs its backslash
    // Without the closing backslash a bare prefix comparison would take "TarnellOther" for
    // something inside "Tarnell".
    EXPECT_FALSE(InstallPaths::IsInside("C:\\Program Files\\TarnellOther\\x.txt", "C:\\Program Files\\Tarnell"));
    EXPECT_TRUE(InstallPaths::IsSelfOrAbove("C:\\Program Files\\", folder));
    EXPECT_TRUE(InstallPaths::IsSelfOrAbove(folder, folder));
    // "C:\Program" is a textual prefix of the folder but ends in the middle of a component, so it
    // is not above it.
    EXPECT_FALSE(InstallPaths::IsSelfOrAbove("C:\\Program", folder));
    EXPECT_FALSE(InstallPaths::IsSelfOrAbove("C:\\Program Files\\Tarnell\\sub\\", folder));
    // FolderOf keeps the last backslash, which is the form IsInside needs for its folder; a bare
    // file name gives an empty string.
    EXPECT_STREQ(InstallPaths::FolderOf("C:\\a\\b.txt").CStr(), "C:\\a\\");
    EXPECT_STREQ(InstallPaths::FolderOf("b.txt").CStr(), "");
    EXPECT_STREQ(InstallPaths::WithoutTrailingBackslash("C:\\a\\").CStr(), "C:\\a");
    EXPECT_STREQ(InstallPaths::WithoutTrailingBackslash("C:\\a").CStr(), "C:\\a");
}

// The batch is read in the OEM code page: an en dash, a euro sign or an oe
// ligature has no place there, an accented letter has.
TEST(InstallPaths, OnlyWhatTheOemCodePageHoldsFitsTheBatch)
{
    // \xE9 is the accented letter in the Windows code page. The percent sign passes as well, so it
    // is no reason to refuse a path.
    EXPECT_TRUE(InstallPaths::FitsBatch("C:\\100% Caf\xE9\\a.txt"));
    EXPECT_TRUE(InstallPaths::FitsBatch(""));
    // The euro literal is split before the 5 because a hex escape takes in every hex digit that
    // follows it.
    for (const char* bad : {"C:\\Tools \x96\\a.txt",
                            "C:\\Price \x80"
                            "5",
                            "C:\\C\x9C"
                            "ur\\"})
        EXPECT_FALSE(InstallPaths::FitsBatch(bad)) << bad;
}

// The setup and the uninstaller share one rule: a key either side would cut
// is never made.
TEST(UninstallKey, OneLimitForWritingAndDeleting)
{
    String key;
    ASSERT_TRUE(UninstallKey::For("Tarnell Quendle 2.0", key));
    EXPECT_STREQ(key.CStr(), "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarnell Quendle 2.0");
    // The name gets what the parent leaves of the limit. The sum comes out exactly because the
    // parent's text already ends in the separator. One character more must fail, not be cut, since
    // a cut key would name a different entry.
    const size_t room = UninstallKey::kMaxLength - std::string(UninstallKey::kParent).size();
    EXPECT_TRUE(UninstallKey::For(std::string(room, 'p').c_str(), key));
    EXPECT_EQ(key.GetLength(), UninstallKey::kMaxLength);
    String kept = key;
    EXPECT_FALSE(UninstallKey::For(std::string(room + 1, 'p').c_str(), key));
    EXPECT_STREQ(key.CStr(), kept.CStr());  // untouched on failure
    for (const char* bad : {"", "..", "Tarnell\\..\\..", "a\\b"})
        EXPECT_FALSE(UninstallKey::For(bad, key)) << bad;
}

}  // namespace
