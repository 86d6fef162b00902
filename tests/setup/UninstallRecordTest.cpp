// Uninstall.conf as the setup writes it and the uninstaller trusts it: the
// digest against damage, and per-entry checks against a record that names
// anything outside the installation.
#include <string>
#include <vector>

#include "framework/base/ErrorCode.h"
#include "framework/container/ResourceContainer.h"
#include "platform/sys_fixture.h"
#include "setup/UninstallRecord.h"

namespace {

using UninstallRecordTest = SysTest;

const char* const kRecordedFolder = "C:\\Program Files\\Tarnell Quendle 2.0\\";
const char* const kConf = "C:\\Program Files\\Tarnell Quendle 2.0\\Uninstall.conf";

void WriteShipped(UninstallRecord& record)
{
    record.SetProduct("Tarnell Quendle 2.0");
    record.SetPathLog("C:\\Program Files\\Tarnell Quendle 2.0\\\n");
    for (const char* name : {"resource.qxs4", "help.pdf", "Tobrin.exe"})
        record.AddFile((std::string(kRecordedFolder) + name).c_str());
    record.SetShortcutGroup("Tarnell Quendle 2.0");
    record.AddShortcut("Uninstall.lnk");
}

// Replaces one value of a written record and writes the digest again, as a
// tamperer who knows the format would.
void Rewrite(const std::vector<std::pair<std::string, std::string>>& strings,
             const std::vector<std::pair<std::string, int32_t>>& ints = {})
{
    ResourceContainer container;
    ASSERT_TRUE(container.Open(kConf, kReadWrite));
    for (const auto& [key, value] : strings)
        ASSERT_TRUE(container.SetString(key.c_str(), value.c_str())) << key;
    for (const auto& [key, value] : ints)
        ASSERT_TRUE(container.SetInt(key.c_str(), value)) << key;
    ASSERT_TRUE(container.Close());
}

TEST_F(UninstallRecordTest, WrittenRecordReadsBackInItsOrder)
{
    MakeFolder("C/Program Files/Tarnell Quendle 2.0");
    UninstallRecord written;
    WriteShipped(written);
    ASSERT_TRUE(written.Write(kConf));

    ResourceContainer raw;
    ASSERT_TRUE(raw.Open(kConf, kReadOnly));
    int32_t total = 0;
    String last;
    ASSERT_TRUE(raw.GetInt("TotalFiles", total));
    EXPECT_EQ(total, 4);  // the three files and the record itself
    ASSERT_TRUE(raw.GetString("File_3", last));
    EXPECT_STREQ(last.CStr(), kConf);
    EXPECT_TRUE(raw.Close());

    UninstallRecord read;
    ASSERT_TRUE(read.Read(kConf));
    EXPECT_STREQ(read.GetInstalledFolder().CStr(), kRecordedFolder);
    EXPECT_STREQ(read.GetProduct().CStr(), "Tarnell Quendle 2.0");
    ASSERT_EQ(read.GetFileCount(), 4u);
    EXPECT_STREQ(read.GetFile(2).CStr(), "C:\\Program Files\\Tarnell Quendle 2.0\\Tobrin.exe");
    ASSERT_EQ(read.GetFolderCount(), 1u);
    EXPECT_STREQ(read.GetFolder(0).CStr(), kRecordedFolder);
    ASSERT_TRUE(read.HasShortcutGroup());
    ASSERT_EQ(read.GetShortcutCount(), 1u);
    EXPECT_STREQ(read.GetShortcut(0).CStr(), "Uninstall.lnk");
    EXPECT_EQ(read.GetRefusedCount(), 0u);
}

TEST_F(UninstallRecordTest, WithoutShortcutsThereIsNoGroup)
{
    MakeFolder("C/T");
    UninstallRecord written;
    written.SetProduct("P");
    ASSERT_TRUE(written.Write("C:\\T\\Uninstall.conf"));
    UninstallRecord read;
    ASSERT_TRUE(read.Read("C:\\T\\Uninstall.conf"));
    EXPECT_FALSE(read.HasShortcutGroup());
    EXPECT_EQ(read.GetFolderCount(), 0u);
    EXPECT_EQ(read.GetFileCount(), 1u);
}

TEST_F(UninstallRecordTest, FailuresToWriteLeaveNoRecord)
{
    MakeFolder("C/Program Files/Tarnell Quendle 2.0");
    const auto check = [&](const char* what) {
        UninstallRecord record;
        WriteShipped(record);
        EXPECT_FALSE(record.Write(kConf)) << what;
        EXPECT_NE(record.GetError(), 0) << what;
        EXPECT_EQ(GetFileAttributesA(kConf), INVALID_FILE_ATTRIBUTES) << what;
    };
    qx_sys_fail_create("*\\Uninstall.conf");
    check("cannot be created");
    qx_sys_fail_create(nullptr);
    qx_sys_set_write_limit(100);
    check("disk full");
    qx_sys_set_write_limit(-1);
    qx_sys_set_close_fails(true);
    check("close fails");
}

TEST_F(UninstallRecordTest, DamagedOrMissingRecordsAreNotRead)
{
    MakeFolder("C/Program Files/Tarnell Quendle 2.0");
    UninstallRecord record;
    EXPECT_FALSE(record.Read(kConf));
    WriteShipped(record);
    ASSERT_TRUE(record.Write(kConf));
    std::string bytes = Get("C/Program Files/Tarnell Quendle 2.0/Uninstall.conf");
    bytes[bytes.size() / 2] ^= 0x20;
    Put("C/Program Files/Tarnell Quendle 2.0/Uninstall.conf", bytes);
    UninstallRecord damaged;
    EXPECT_FALSE(damaged.Read(kConf));
    EXPECT_EQ(damaged.GetError(), kErrorDigestMismatch);
    EXPECT_EQ(damaged.GetFileCount(), 0u);
    EXPECT_FALSE(damaged.Read("Uninstall.conf"));  // a relative path has no folder to keep to
}

TEST_F(UninstallRecordTest, EntriesNamingAnythingOutsideTheInstallationAreLeftOut)
{
    MakeFolder("C/Program Files/Tarnell Quendle 2.0");
    UninstallRecord written;
    WriteShipped(written);
    ASSERT_TRUE(written.Write(kConf));
    Rewrite({{"File_0", "C:\\WINDOWS\\system.ini"},
             {"File_1", "C:\\Program Files\\Tarnell Quendle 2.0\\..\\..\\boot.ini"},
             {"File_2", "C:\\Program Files\\Tarnell Quendle 2.0\\*.*"},
             {"PathLog",
              "C:\\\nC:\\WINDOWS\\\nC:\\Program Files\\\nC:\\Program Files\\Tarnell Quendle 2.0\\sub\\\n"
              "C:\\Program Files\\Tarnell Quendle 2.0\n"},
             {"ShortcutGroup", "..\\Startup"},
             {"Product", ""}});
    UninstallRecord read;
    ASSERT_TRUE(read.Read(kConf));
    ASSERT_EQ(read.GetFileCount(), 1u);  // Uninstall.conf itself
    EXPECT_STREQ(read.GetFile(0).CStr(), kConf);
    ASSERT_EQ(read.GetFolderCount(), 2u);  // the one above and the one inside
    EXPECT_STREQ(read.GetFolder(0).CStr(), "C:\\Program Files\\");
    EXPECT_STREQ(read.GetFolder(1).CStr(), "C:\\Program Files\\Tarnell Quendle 2.0\\sub\\");
    EXPECT_FALSE(read.HasShortcutGroup());
    EXPECT_EQ(read.GetShortcutCount(), 0u);
    EXPECT_FALSE(read.HasProduct());
    EXPECT_EQ(read.GetRefusedCount(), 8u);

    Rewrite({{"Product", "Other\\..\\Product"}, {"ShortcutGroup", "Group"}, {"Shortcut_0", "..\\..\\x.lnk"}},
            {{"TotalFiles", 1000000}});
    ASSERT_TRUE(read.Read(kConf));
    EXPECT_FALSE(read.HasProduct());
    EXPECT_TRUE(read.HasShortcutGroup());
    EXPECT_EQ(read.GetShortcutCount(), 0u);
    EXPECT_EQ(read.GetFileCount(), 1u);  // the count is bounded; File_3 is within it
}

}  // namespace
