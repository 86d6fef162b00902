// QXRemover.bat: its lines, how the command processor reads them, and how
// it is written.
#include <string>

#include "platform/driver.h"
#include "platform/sys_fixture.h"
#include "setup/tobrin/RemoverBatch.h"

namespace {

using RemoverBatchTest = SysTest;

// Statements keep the order in which they were added. Finish comes last because it appends the
// line that deletes the batch itself, and the command processor reads a batch from disk while
// running it.
TEST_F(RemoverBatchTest, LinesDeleteFilesThenFoldersThenTheBatch)
{
    RemoverBatch batch;
    batch.AddFile("C:\\P\\Q\\help.pdf", false);
    // The true asks for the waiting form: del is repeated until the file is gone or the tries run
    // out.
    batch.AddFile("C:\\P\\Q\\Tobrin.exe", true);
    // The closing backslash is dropped for rmdir. The inner folder has to be added before its
    // parent, since rmdir removes only empty folders.
    batch.AddFolder("C:\\P\\Q\\");
    batch.AddFolder("C:\\P");
    batch.Finish("C:\\QXRemover.bat");
    // The batch counts in dots, one added to QXTRIES per pass. With a limit of 3 the comparison
    // would fail for "." and "..", match "..." and fall through to :Removed.
    const std::string tries(RemoverBatch::kMaxTries, '.');
    EXPECT_EQ(batch.GetText(),
              "del \"C:\\P\\Q\\help.pdf\"\r\n"
              "set QXTRIES=\r\n"
              ":Repeat\r\n"
              "del \"C:\\P\\Q\\Tobrin.exe\"\r\n"
              "if not exist \"C:\\P\\Q\\Tobrin.exe\" goto Removed\r\n"
              "set QXTRIES=%QXTRIES%.\r\n"
              "if not \"%QXTRIES%\"==\"" +
                  tries +
                  "\" goto Repeat\r\n"
                  ":Removed\r\n"
                  "rmdir \"C:\\P\\Q\"\r\n"
                  "rmdir \"C:\\P\"\r\n"
                  "del \"C:\\QXRemover.bat\"\r\n");
}

// The command processor reads '%' as the start of a variable and the file
// in the OEM code page: paths are written for it.
TEST_F(RemoverBatchTest, PathsAreWrittenAsTheCommandProcessorReadsThem)
{
    // The byte E9 is an e with acute accent in the ANSI code page and 82 is the same letter in the
    // OEM one. Each '%' is doubled, so a%b% becomes a%%b%%.
    EXPECT_EQ(RemoverBatch::BatchPath("C:\\100% Caf\xE9\\a%b%.txt"), "C:\\100%% Caf\x82\\a%%b%%.txt");
    EXPECT_EQ(RemoverBatch::BatchPath(""), "");

    const std::string folder = "C:\\100% Caf\xE9";
    MakeFolder("C/100% Caf\xE9");
    // Unescaped, this name would be replaced by the value of PATH; del would miss the file and the
    // folder, not being empty, would stay.
    Put("C/100% Caf\xE9/%PATH%.txt", "x");
    Put("C/keep.txt", "x");
    RemoverBatch batch;
    batch.AddFile((folder + "\\%PATH%.txt").c_str(), false);
    batch.AddFolder((folder + "\\").c_str());
    batch.Finish("C:\\QXRemover.bat");
    ASSERT_TRUE(batch.Write("C:\\QXRemover.bat"));
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    char command[] = "C:\\QXRemover.bat";
    // The batch starts in the root because a folder that is a process's current directory cannot
    // be removed.
    ASSERT_TRUE(CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, "\\", &startup, &process));
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    EXPECT_EQ(qx_sys_end_program(), 1);
    EXPECT_EQ(GetFileAttributesA(folder.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesA("C:\\QXRemover.bat"), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesA("C:\\keep.txt"), INVALID_FILE_ATTRIBUTES);
}

// The wait for the uninstaller's file gives up: a file that will not go
// (here a folder of that name, which del cannot delete) does not keep the
// batch looping, and the lines after it still run.
TEST_F(RemoverBatchTest, WaitingForAFileThatStaysEnds)
{
    // The journal is emptied so that the single run expected below is this batch's.
    qx::driver::ClearJournal();
    MakeFolder("C/P/Tobrin.exe");
    Put("C/P/other.txt", "x");
    RemoverBatch batch;
    batch.AddFile("C:\\P\\Tobrin.exe", true);
    batch.AddFile("C:\\P\\other.txt", false);
    batch.Finish("C:\\QXRemover.bat");
    ASSERT_TRUE(batch.Write("C:\\QXRemover.bat"));
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    char command[] = "C:\\QXRemover.bat";
    ASSERT_TRUE(CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, "\\", &startup, &process));
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    qx_sys_end_program();
    const auto runs = qx::driver::JournalOf(qx::driver::kBatchRun);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Field("outcome"), "deleted");
    const unsigned long long statements = std::stoull(runs[0].Field("statements"));
    // A full pass is four statements: del, if not exist, set, if not. With a limit of 100 that
    // makes 400, and the first set and the two later del lines give 403, between 400 and 500.
    EXPECT_GT(statements, 4ull * RemoverBatch::kMaxTries);
    EXPECT_LT(statements, 5ull * RemoverBatch::kMaxTries);
    EXPECT_EQ(GetFileAttributesA("C:\\P\\other.txt"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(RemoverBatchTest, AStaleBatchIsReplacedAndAFailedWriteLeavesNone)
{
    // The stale line would delete another file if Write appended to the old batch or left it in
    // place.
    Put("C/QXRemover.bat", "del \"C:\\victim.txt\"\r\n");
    RemoverBatch batch;
    batch.Finish("C:\\QXRemover.bat");
    ASSERT_TRUE(batch.Write("C:\\QXRemover.bat"));
    EXPECT_EQ(Get("C/QXRemover.bat"), "del \"C:\\QXRemover.bat\"\r\n");

    Put("C/QXRemover.bat", "del \"C:\\victim.txt\"\r\n");
    // Even when the new batch cannot be created the old one has to go, so that nothing stale is
    // left to run.
    qx_sys_fail_create("C:\\QXRemover.bat");
    EXPECT_FALSE(batch.Write("C:\\QXRemover.bat"));
    EXPECT_EQ(GetFileAttributesA("C:\\QXRemover.bat"), INVALID_FILE_ATTRIBUTES);
    qx_sys_fail_create(nullptr);

    // The text is 24 bytes long, so a limit of 5 cuts it off inside the path; the partial batch
    // must not stay.
    qx_sys_set_write_limit(5);
    EXPECT_FALSE(batch.Write("C:\\QXRemover.bat"));
    EXPECT_EQ(GetFileAttributesA("C:\\QXRemover.bat"), INVALID_FILE_ATTRIBUTES);
    qx_sys_set_write_limit(-1);

    // A write error may show only on closing, so a failed close counts as a failed Write.
    qx_sys_set_close_fails(true);
    EXPECT_FALSE(batch.Write("C:\\QXRemover.bat"));
    EXPECT_EQ(GetFileAttributesA("C:\\QXRemover.bat"), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
