/*
 * Exercises a file wrapper whose calls return -1 or false on failure and leave the reason in
 * GetError until it is cleared or replaced. Files live in a TempFolder, which gives the same file
 * a Linux path for the standard streams and another path for File. Disk faults come from
 * process-wide switches and from /dev/full, covering errors that appear at the write, at the flush
 * or only at the close. A last case covers the progress sink's cancel flag and user value.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/base/File.h"
#include "framework/base/ProgressSink.h"
#include "support/TempFolder.h"

namespace {

// The temporary stream closes at the end of the statement, so the bytes are in the file before a
// File opens it.
void WriteLinuxFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(File, OperationsWithoutAStreamFailWith37)
{
    File file;
    char buffer[4];
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Seek(0), -1);
    EXPECT_EQ(file.GetError(), kErrorFileNotOpen);
    // Cleared so that the code checked further down has to come from the calls in between and not
    // from Seek.
    file.ClearError();
    EXPECT_EQ(file.Tell(), -1);
    EXPECT_EQ(file.Read(buffer, 4), -1);
    EXPECT_EQ(file.Write(buffer, 4), -1);
    EXPECT_FALSE(file.Flush());
    EXPECT_EQ(file.GetLength(), -1);
    EXPECT_EQ(file.GetError(), kErrorFileNotOpen);
    EXPECT_TRUE(file.Close());
}

TEST(File, OpenModes)
{
    TempFolder folder;
    WriteLinuxFile(folder.LinuxPath("data.bin"), "0123456789");
    const struct {
        int mode;
        bool readable;
        bool writable;
    } modes[] = {
        {kFileRead, true, false},
        {kFileWrite, false, true},
        {kFileReadUpdate, true, true},
        {kFileWriteUpdate, true, true},
    };
    for (const auto& m : modes) {
        File file;
        // Creates the file first, because the two read modes fail on a missing one. The next Open
        // then runs on a File that is still open and carries an old error, and success must clear
        // that error.
        ASSERT_TRUE(file.Open(folder.PathOf("m" + std::to_string(m.mode)).c_str(), kFileWrite));
        file.SetError(kErrorFileRead);
        ASSERT_TRUE(file.Open(folder.PathOf("m" + std::to_string(m.mode)).c_str(), m.mode)) << m.mode;
        EXPECT_EQ(file.GetError(), kErrorNone);
        EXPECT_EQ(file.IsReadable() != 0, m.readable);
        EXPECT_EQ(file.IsWritable() != 0, m.writable);
    }

    File file;
    ASSERT_TRUE(file.Open(folder.PathOf("data.bin").c_str(), kFileRead));
    EXPECT_FALSE(file.Open(folder.PathOf("data.bin").c_str(), 5));
    EXPECT_EQ(file.GetError(), kErrorBadArgument);
    EXPECT_FALSE(file.IsOpen());  // the open file was closed first

    EXPECT_FALSE(file.Open(folder.PathOf("missing.bin").c_str(), kFileRead));
    EXPECT_EQ(file.GetError(), kErrorFileOpen);
    EXPECT_EQ(file.IsWritable(), 0);
    EXPECT_FALSE(file.Open(folder.PathOf("missing.bin").c_str(), kFileReadUpdate));
    EXPECT_EQ(file.GetError(), kErrorFileOpen);
}

TEST(File, ReadsShortAtTheEndThenFails)
{
    TempFolder folder;
    WriteLinuxFile(folder.LinuxPath("data.bin"), std::string(110, 'x'));
    File file;
    ASSERT_TRUE(file.Open(folder.PathOf("data.bin").c_str(), kFileRead));
    EXPECT_EQ(file.GetLength(), 110);
    EXPECT_EQ(file.Seek(100), 100);
    char buffer[100];
    // Plants an unrelated code as a marker: the short read returns 10 of 100 bytes and must not
    // change it, while the next read finds nothing, returns -1 and replaces it.
    file.SetError(kErrorFileSeek);
    EXPECT_EQ(file.Read(buffer, 100), 10);
    EXPECT_EQ(file.GetError(), kErrorFileSeek);  // untouched by a short read
    EXPECT_EQ(file.Read(buffer, 100), -1);
    EXPECT_EQ(file.GetError(), kErrorFileRead);
    // A request for zero bytes succeeds even at the end of the file.
    EXPECT_EQ(file.Read(buffer, 0), 0);
    EXPECT_EQ(file.Tell(), 110);

    EXPECT_EQ(file.Write(buffer, 1), -1);
    EXPECT_EQ(file.GetError(), kErrorFileAccess);
    EXPECT_EQ(file.Seek(-1), -1);
    EXPECT_EQ(file.GetError(), kErrorFileSeek);
}

TEST(File, ReadAndWriteAlternateOnAnUpdateStream)
{
    TempFolder folder;
    File file;
    ASSERT_TRUE(file.Open(folder.PathOf("rw.bin").c_str(), kFileWriteUpdate));
    EXPECT_EQ(file.WriteBytes("HEADbody", 8), 8);
    EXPECT_EQ(file.Seek(0), 0);
    char magic[4];
    EXPECT_EQ(file.Read(magic, 4), 4);
    EXPECT_EQ(std::string(magic, 4), "HEAD");
    // C streams need a flush or a seek between reading and writing, so File has to take care of
    // that itself. The write lands at offset 4, where the read stopped.
    EXPECT_EQ(file.Write("BODY", 4), 4);  // straight after a read
    EXPECT_EQ(file.GetLength(), 8);
    // Asking for the length must leave the position where it was.
    EXPECT_EQ(file.Tell(), 8);
    EXPECT_TRUE(file.Close());

    std::ifstream in(folder.LinuxPath("rw.bin"), std::ios::binary);
    std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(contents, "HEADBODY");
}

// The stand-in's disk-full and failing-close switches.
class FileFaults : public ::testing::Test {
protected:
    // The switches are not tied to one file, so a leftover setting would reach later tests.
    // TearDown also runs when an ASSERT ends the test early.
    void TearDown() override
    {
        qx_sys_set_write_limit(-1);
        qx_sys_set_close_fails(false);
    }
    TempFolder folder;
};

TEST_F(FileFaults, ShortWriteFailsWith33)
{
    // The limit counts across writes: 7 bytes leave 3, the second write uses those up and fails,
    // and then even a single byte is refused. A partial write gives -1, not the number of bytes
    // that fitted.
    qx_sys_set_write_limit(10);
    File file;
    ASSERT_TRUE(file.Open(folder.PathOf("full.bin").c_str(), kFileWrite));
    EXPECT_EQ(file.Write("0123456", 7), 7);
    EXPECT_EQ(file.Write("0123456", 7), -1);  // only 3 of 7 fit
    EXPECT_EQ(file.GetError(), kErrorFileWrite);
    file.ClearError();
    EXPECT_EQ(file.Write("x", 1), -1);
    EXPECT_EQ(file.GetError(), kErrorFileWrite);
}

TEST_F(FileFaults, FailingCloseIsReported)
{
    qx_sys_set_close_fails(true);
    File file;
    ASSERT_TRUE(file.Open(folder.PathOf("closing.bin").c_str(), kFileWrite));
    EXPECT_EQ(file.Write("data", 4), 4);
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(file.GetError(), kErrorFileWrite);
    // A failed close still gives up the stream, so the File counts as closed.
    EXPECT_FALSE(file.IsOpen());
}

// A full device takes small writes into the stream's buffer and fails when
// they reach it: the flush and the close must say so.
TEST(File, BufferedDataThatCannotBeWrittenFailsFlushAndClose)
{
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    File file;
    ASSERT_TRUE(file.Open(qx_sys_windows_path("/dev/full"), kFileWrite));
    EXPECT_EQ(file.Write("x", 1), 1);
    EXPECT_FALSE(file.Flush());
    EXPECT_EQ(file.GetError(), kErrorFileWrite);
    file.ClearError();
    // The earlier flush failure does not block the stream: the byte is accepted into the buffer,
    // and Close is what reports the loss.
    EXPECT_EQ(file.Write("y", 1), 1);
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(file.GetError(), kErrorFileWrite);
}

// Keeps the arguments of the latest call. The initial 255 lies outside 0 to 100, so a call that
// never arrived cannot pass for a real percentage.
class CountingSink : public ProgressSink {
public:
    bool OnProgress(uint8_t percent, void* userValue) override
    {
        last = percent;
        seen = userValue;
        return true;
    }
    uint8_t last = 255;
    void* seen = nullptr;
};

TEST(ProgressSink, CancelAndUserValue)
{
    CountingSink sink;
    // Calls go through the base class, as a long-running operation would make them, so OnProgress
    // is reached by virtual dispatch.
    ProgressSink& base = sink;
    EXPECT_FALSE(base.IsCancelled());
    int owner = 0;
    EXPECT_EQ(sink.SetUserValue(&owner), &owner);
    base.OnProgress(40, sink.GetUserValue());
    EXPECT_EQ(sink.last, 40);
    EXPECT_EQ(sink.seen, &owner);
    base.Cancel();
    EXPECT_TRUE(base.IsCancelled());
    sink.ResetCancel();
    EXPECT_FALSE(base.IsCancelled());
}

}  // namespace
