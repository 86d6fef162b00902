// Uninstall.conf as the setup writes it and the uninstaller trusts it: the
// digest against damage, and per-entry checks against a record that names
// anything outside the installation.
#include <filesystem>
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

// Counts that are no counts: nothing of theirs is taken, and they are
// reported as refused instead of passing for an empty list.
TEST_F(UninstallRecordTest, ANegativeCountIsRefused)
{
    MakeFolder("C/Program Files/Tarnell Quendle 2.0");
    UninstallRecord written;
    WriteShipped(written);
    ASSERT_TRUE(written.Write(kConf));
    const struct {
        const char* key;
        uint32_t files;
        uint32_t shortcuts;
    } cases[] = {{"TotalFiles", 0, 1}, {"TotalShortcuts", 4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Rewrite({}, {{"TotalFiles", 4}, {"TotalShortcuts", 1}, {c.key, -1}});
        UninstallRecord read;
        ASSERT_TRUE(read.Read(kConf));
        EXPECT_EQ(read.GetFileCount(), c.files);
        EXPECT_EQ(read.GetShortcutCount(), c.shortcuts);
        EXPECT_EQ(read.GetRefusedCount(), 1u);
    }
}

// The bounds of what is read: a log whose last folder has no line feed
// after it, and a record of exactly as many files as one may list.
TEST_F(UninstallRecordTest, TheLastLoggedFolderAndTheThousandthFileAreRead)
{
    MakeFolder("C/Program Files/Tarnell Quendle 2.0");
    UninstallRecord written;
    written.SetProduct("Tarnell Quendle 2.0");
    written.SetPathLog("C:\\Program Files\\Tarnell Quendle 2.0\\\nC:\\Program Files\\Tarnell Quendle 2.0\\sub\\");
    for (int32_t i = 0; i < UninstallRecord::kMaxFiles - 1; ++i)
        written.AddFile((std::string(kRecordedFolder) + "f" + std::to_string(i)).c_str());
    ASSERT_TRUE(written.Write(kConf));
    UninstallRecord read;
    ASSERT_TRUE(read.Read(kConf));
    ASSERT_EQ(read.GetFolderCount(), 2u);
    EXPECT_STREQ(read.GetFolder(1).CStr(), "C:\\Program Files\\Tarnell Quendle 2.0\\sub\\");
    ASSERT_EQ(read.GetFileCount(), uint32_t(UninstallRecord::kMaxFiles));
    EXPECT_STREQ(read.GetFile(UninstallRecord::kMaxFiles - 1).CStr(), kConf);
    EXPECT_EQ(read.GetRefusedCount(), 0u);
}

// A link below the installation's folder (a junction on the system, a
// symbolic link here) leads elsewhere whatever the path says: nothing
// reached through one is taken, nor a link itself. The installation's
// folder may itself be a link: what lies in it lies in its real place.
TEST_F(UninstallRecordTest, EntriesThroughALinkAreLeftOut)
{
    MakeFolder("C/Program Files/Tarnell Quendle 2.0");
    Put("C/Outside/victim.txt", "someone else's");
    Put("C/Outside/target.txt", "someone else's");
    MakeFolder("C/Outside/Empty");
    std::filesystem::create_directory_symlink(Disk("C/Outside"), Disk("C/Program Files/Tarnell Quendle 2.0/Presets"));
    std::filesystem::create_symlink(Disk("C/Outside/target.txt"),
                                    Disk("C/Program Files/Tarnell Quendle 2.0/linked.txt"));
    UninstallRecord written;
    WriteShipped(written);
    for (const char* name : {"Presets\\victim.txt", "linked.txt", "Presets"})
        written.AddFile((std::string(kRecordedFolder) + name).c_str());
    written.SetPathLog(
        "C:\\Program Files\\\nC:\\Program Files\\Tarnell Quendle 2.0\\\n"
        "C:\\Program Files\\Tarnell Quendle 2.0\\Presets\\\n"
        "C:\\Program Files\\Tarnell Quendle 2.0\\Presets\\Empty\\\n");
    ASSERT_TRUE(written.Write(kConf));
    UninstallRecord read;
    ASSERT_TRUE(read.Read(kConf));
    ASSERT_EQ(read.GetFileCount(), 4u);  // the three shipped files and the record
    EXPECT_STREQ(read.GetFile(3).CStr(), kConf);
    ASSERT_EQ(read.GetFolderCount(), 2u);
    EXPECT_STREQ(read.GetFolder(0).CStr(), "C:\\Program Files\\");
    EXPECT_STREQ(read.GetFolder(1).CStr(), kRecordedFolder);
    EXPECT_EQ(read.GetRefusedCount(), 5u);

    // The installation's folder itself a link: its files are its own, but
    // neither it (removing it would remove the link) nor a folder above it
    // (no longer on its way) is removed.
    std::filesystem::rename(Disk("C/Program Files/Tarnell Quendle 2.0"), Disk("C/Real"));
    std::filesystem::create_directory_symlink(Disk("C/Real"), Disk("C/Program Files/Tarnell Quendle 2.0"));
    ASSERT_TRUE(read.Read(kConf));
    EXPECT_EQ(read.GetFileCount(), 4u);
    EXPECT_EQ(read.GetFolderCount(), 0u);
    EXPECT_EQ(read.GetRefusedCount(), 7u);
}

// A link above the installation's folder (Program Files moved elsewhere)
// is the way to the folder's real place: the record is taken whole.
TEST_F(UninstallRecordTest, AnInstallationReachedThroughALinkIsTakenWhole)
{
    MakeFolder("C/Programs/Tarnell Quendle 2.0");
    std::filesystem::create_directory_symlink(Disk("C/Programs"), Disk("C/Program Files"));
    UninstallRecord written;
    WriteShipped(written);
    ASSERT_TRUE(written.Write(kConf));
    UninstallRecord read;
    ASSERT_TRUE(read.Read(kConf));
    EXPECT_EQ(read.GetFileCount(), 4u);
    EXPECT_EQ(read.GetFolderCount(), 1u);
    EXPECT_EQ(read.GetRefusedCount(), 0u);
}

// The setup writes no record that the uninstaller would refuse to read,
// and none through a link at its name.
TEST_F(UninstallRecordTest, ARecordTheReaderWouldRefuseIsNotWritten)
{
    const std::string deep = "C:\\" + std::string(244, 'q') + "\\";
    MakeFolder("C/" + std::string(244, 'q'));
    Put("C/Outside/conf", "someone else's");
    MakeFolder("C/T");
    std::filesystem::create_symlink(Disk("C/Outside/conf"), Disk("C/T/Uninstall.conf"));
    for (const std::string& path :
         {deep + "Uninstall.conf", std::string("C:\\Uninstall.conf"), std::string("C:\\T\\Uninstall.conf")}) {
        SCOPED_TRACE(path);
        UninstallRecord record;
        WriteShipped(record);
        EXPECT_FALSE(record.Write(path.c_str()));
        EXPECT_NE(record.GetError(), 0);
    }
    EXPECT_EQ(GetFileAttributesA((deep + "Uninstall.conf").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesA("C:\\Uninstall.conf"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(Get("C/Outside/conf"), "someone else's");
}

}  // namespace
