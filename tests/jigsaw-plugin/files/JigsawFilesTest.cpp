/*
 * Runs DocumentFile and LastDataFile on real files in a temporary folder, while the qx_sys_
 * switches make the disk fail on demand. The sample blobs reach the disk through the class under
 * test or through WriteLinux, and plain reads with ReadLinux then show what was really stored. The
 * switches stay on until they are cleared, so a test that sets one relies on a reset in its own
 * body or in TearDown.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FilesTestSupport.h"
#include "framework/base/File.h"
#include "jigsaw-plugin/engine/LayoutSamples.h"
#include "jigsaw-plugin/files/DocumentFile.h"
#include "jigsaw-plugin/files/LastDataFile.h"
#include "platform/sys_control.h"
#include "platform/win32.h"
#include "support/TempFolder.h"

using jigsaw_files_test::ReadLinux;
using jigsaw_files_test::WriteLinux;
using jigsaw_test::BlobBytes;
using jigsaw_test::VariedLayout;
using jigsaw_test::VariedRecords;

namespace {

// A failed open gives kReadError from here, so that result does not prove DocumentFile::Read was
// reached.
DocumentFile::ReadResult ReadDocument(const TempFolder& folder, const std::string& name, MemoryBuffer& blob)
{
    File file;
    if (!file.Open(String(folder.PathOf(name).c_str()), kFileRead)) {
        return DocumentFile::ReadResult::kReadError;
    }
    return DocumentFile::Read(file, blob);
}

class JigsawFilesTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT has left the test early, so a fault set there does not reach the
    // next test. The values -1 and nullptr turn the switches off.
    void TearDown() override
    {
        qx_sys_set_write_limit(-1);
        qx_sys_fail_create(nullptr);
        qx_sys_fail_move_from(nullptr);
    }
    TempFolder folder;
};

}  // namespace

TEST_F(JigsawFilesTest, DocumentRoundTrip)
{
    const std::vector<uint8_t> blob = BlobBytes(VariedLayout(), true, VariedRecords(12));
    {
        // The inner scope ends the File's life before the bytes are read back from disk.
        File file;
        ASSERT_TRUE(file.Open(String(folder.PathOf("Untitled.vxdc").c_str()), kFileWrite));
        ASSERT_TRUE(DocumentFile::Write(file, blob.data(), uint32_t(blob.size())));
    }
    const std::vector<uint8_t> stored = ReadLinux(folder.LinuxPath("Untitled.vxdc"));
    // The stored file is the six magic bytes followed by the blob, unchanged and with nothing
    // after it.
    ASSERT_EQ(stored.size(), blob.size() + 6);
    EXPECT_EQ(std::string(stored.begin(), stored.begin() + 6), "QXVX20");
    MemoryBuffer read;
    ASSERT_EQ(ReadDocument(folder, "Untitled.vxdc", read), DocumentFile::ReadResult::kOk);
    EXPECT_EQ(std::vector<uint8_t>(read.GetData(), read.GetData() + read.GetSize()), blob);
    EXPECT_EQ(DocumentFile::MessageFor(DocumentFile::ReadResult::kOk), nullptr);

    // Twenty bytes hold the six magic bytes but not the whole blob, so Write has to notice the
    // short write and return false. TearDown lifts the limit.
    qx_sys_set_write_limit(20);
    File shortFile;
    ASSERT_TRUE(shortFile.Open(String(folder.PathOf("short.vxdc").c_str()), kFileWrite));
    EXPECT_FALSE(DocumentFile::Write(shortFile, blob.data(), uint32_t(blob.size())));
}

TEST_F(JigsawFilesTest, DamagedDocumentsAreRefusedWithTheirMessage)
{
    const std::vector<uint8_t> blob = BlobBytes(VariedLayout(), true, VariedRecords(5));
    std::vector<uint8_t> document = {'Q', 'X', 'V', 'X', '2', '0'};
    document.insert(document.end(), blob.begin(), blob.end());
    struct Case {
        std::vector<uint8_t> bytes;
        DocumentFile::ReadResult result;
        const char* message;
    };
    std::vector<uint8_t> otherMagic = document;
    // Only the last magic byte differs, so the length and the blob cannot be the reason for the
    // refusal.
    otherMagic[5] = '1';
    // The nine-byte case has the whole magic and just three bytes of blob, so a correct start
    // alone is not enough.
    const Case cases[] = {
        {{}, DocumentFile::ReadResult::kUnknownFormat, "Unknow file format or file corrupt..."},
        {std::vector<uint8_t>(document.begin(), document.begin() + 9), DocumentFile::ReadResult::kUnknownFormat,
         "Unknow file format or file corrupt..."},
        {otherMagic, DocumentFile::ReadResult::kUnknownFormat, "Unknow file format or file corrupt..."},
    };
    for (const Case& c : cases) {
        WriteLinux(folder.LinuxPath("bad.vxdc"), c.bytes);
        MemoryBuffer read;
        ASSERT_EQ(ReadDocument(folder, "bad.vxdc", read), c.result) << c.bytes.size();
        EXPECT_STREQ(DocumentFile::MessageFor(c.result), c.message);
        EXPECT_TRUE(read.IsEmpty()) << "a refused document gives nothing";
    }
    // None of the files above leads to these two results, so their messages are asked for
    // directly.
    EXPECT_STREQ(DocumentFile::MessageFor(DocumentFile::ReadResult::kReadError), "Error reading data file...");
    EXPECT_STREQ(DocumentFile::MessageFor(DocumentFile::ReadResult::kNoMemory), "Memory allocation problem...");

    // Truncations and byte flips (the blob's own sweep is in the engine's
    // tests): the file reads or is refused, and what it holds either parses
    // whole or is malformed.
    int parsed = 0;
    // A result of kOk does not mean the blob is well formed, so LayoutBlob::Read judges that
    // separately. Its true counts as one in `parsed`.
    const auto check = [&](const std::vector<uint8_t>& bytes) {
        WriteLinux(folder.LinuxPath("cut.vxdc"), bytes);
        MemoryBuffer read;
        const DocumentFile::ReadResult result = ReadDocument(folder, "cut.vxdc", read);
        if (result != DocumentFile::ReadResult::kOk) {
            EXPECT_NE(DocumentFile::MessageFor(result), nullptr);
            return;
        }
        LayoutBlob::Contents contents;
        parsed += LayoutBlob::Read(read.GetData(), read.GetSize(), contents);
    };
    // Each length from 0 to 40 is tried, then 47, 54 and so on. The whole document is never
    // passed, as the loop stops below its size.
    for (size_t length = 0; length < document.size(); length += length < 40 ? 1 : 7) {
        check(std::vector<uint8_t>(document.begin(), document.begin() + length));
    }
    // Offsets 0, 11, 22 and on: only the first hits the six magic bytes, the others change the
    // blob.
    for (size_t at = 0; at < document.size(); at += 11) {
        std::vector<uint8_t> flipped = document;
        flipped[at] ^= 0xA5;
        check(flipped);
    }
    // Without this the sweep would also pass if every damaged copy were refused and no blob ever
    // reached the parser.
    EXPECT_GT(parsed, 0);
}

TEST_F(JigsawFilesTest, LastDataIsReplacedWholeOrNotAtAll)
{
    LastDataFile lastData(jigsaw_files_test::FolderName(folder));
    MemoryBuffer read;
    EXPECT_FALSE(lastData.Read(read));
    EXPECT_EQ(lastData.GetError(), kErrorFileOpen);

    const std::vector<uint8_t> first = BlobBytes(VariedLayout(), false);
    // The two blobs differ, so the bytes on disk tell which write took effect.
    const std::vector<uint8_t> second = BlobBytes(VariedLayout(), true, VariedRecords(40));
    ASSERT_TRUE(lastData.Write(first.data(), uint32_t(first.size())));
    ASSERT_TRUE(lastData.Read(read));
    EXPECT_EQ(std::vector<uint8_t>(read.GetData(), read.GetData() + read.GetSize()), first);
    ASSERT_TRUE(lastData.Write(second.data(), uint32_t(second.size())));
    EXPECT_EQ(ReadLinux(folder.LinuxPath("last.data")), second);

    // A disk that fills up, a temporary file that cannot be made, a close
    // that fails: the previous layout stays and no temporary file is left.
    qx_sys_set_write_limit(100);
    // The failing writes all offer `first` while `second` is on disk, so a partial replacement
    // would show in the comparison below.
    EXPECT_FALSE(lastData.Write(first.data(), uint32_t(first.size())));
    qx_sys_set_write_limit(-1);
    qx_sys_fail_create("*last.data.tmp");
    EXPECT_FALSE(lastData.Write(first.data(), uint32_t(first.size())));
    qx_sys_fail_create(nullptr);
    qx_sys_set_close_fails(true);
    EXPECT_FALSE(lastData.Write(first.data(), uint32_t(first.size())));
    // TearDown does not reset this switch, so it is turned off here.
    qx_sys_set_close_fails(false);
    EXPECT_EQ(ReadLinux(folder.LinuxPath("last.data")), second);
    EXPECT_FALSE(std::filesystem::exists(folder.LinuxPath("last.data.tmp")));
    EXPECT_FALSE(std::filesystem::exists(folder.LinuxPath("last.data.old")));

    // The new file cannot take the old one's place: the old one comes back.
    qx_sys_fail_move_from("*last.data.tmp");
    EXPECT_FALSE(lastData.Write(first.data(), uint32_t(first.size())));
    qx_sys_fail_move_from(nullptr);
    EXPECT_EQ(ReadLinux(folder.LinuxPath("last.data")), second);
    EXPECT_FALSE(std::filesystem::exists(folder.LinuxPath("last.data.tmp")));
    EXPECT_FALSE(std::filesystem::exists(folder.LinuxPath("last.data.old")));

    WriteLinux(folder.LinuxPath("last.data"), {});
    // The buffer is given ten bytes first, so that IsEmpty shows Read dropped them; an empty file
    // is a success with no data.
    read.Allocate(10);
    ASSERT_TRUE(lastData.Read(read));
    EXPECT_TRUE(read.IsEmpty());
}
