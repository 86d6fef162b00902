/*
 * Tests how a program started with CreateProcessA behaves on this platform layer: a batch file is
 * accepted at once, but its statements wait until the starting program ends. Start creates the
 * process, Win32 calls then act on its handles, and either qx_sys_end_program or a real process
 * exit runs what was resumed. The tests read two journals as evidence: kProcess holds the process
 * calls in order, kBatchRun the batches that ran. The last test is separate and checks the
 * processor count and mask that GetSystemInfo reports.
 */
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/driver.h"
#include "sys_fixture.h"

namespace {

class Processes : public SysTest {
protected:
    void SetUp() override
    {
        // The journal is cleared after the base set-up, so nothing journalled there can shift the
        // entries that the tests read by index.
        SysTest::SetUp();
        qx::driver::ClearJournal();
    }

    // Starts a batch the way an uninstaller does: hidden, suspended, idle.
    BOOL Start(const char* commandLine, PROCESS_INFORMATION& info, DWORD flags = CREATE_SUSPENDED | IDLE_PRIORITY_CLASS)
    {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        // Without this flag CreateProcess ignores wShowWindow, and SW_HIDE would have no effect.
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;
        // CreateProcessA takes a writable command line, so the text is copied into a string that
        // owns its buffer.
        std::string line = commandLine;
        // With no application name given, the program is the first token of the command line,
        // which is why a path with spaces has to be quoted by the caller.
        return CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, flags, nullptr, "\\", &startup, &info);
    }
};

// Flattens each process entry to "call handle result" so a whole sequence compares as one vector.
// An entry without a handle leaves that place empty, hence the two spaces in "CreateProcess  1".
std::vector<std::string> Calls()
{
    std::vector<std::string> out;
    for (const qx::driver::JournalEntry& e : qx::driver::JournalOf(qx::driver::kProcess))
        out.push_back(e.Field("call") + " " + e.Field("handle") + " " + e.Field("result"));
    return out;
}

TEST_F(Processes, ABatchRunsOnlyAfterTheProgramHasExitedAndOnlyOnceResumed)
{
    Put("C/Program Files/Q/Tobrin.exe", "exe");
    Put("C/Program Files/Q/help.pdf", "pdf");
    // The batch loops on the program file until the delete succeeds, then removes the manual, the
    // folder and at last itself.
    Put("C/QXRemover.bat",
        ":Repeat\r\ndel \"C:\\Program Files\\Q\\Tobrin.exe\"\r\n"
        "if exist \"C:\\Program Files\\Q\\Tobrin.exe\" goto Repeat\r\n"
        "del \"C:\\Program Files\\Q\\help.pdf\"\r\nrmdir \"C:\\Program Files\\Q\"\r\ndel \"C:\\QXRemover.bat\"\r\n");
    // This batch is started suspended and is not resumed, so it must neither run nor disappear.
    Put("C/never.bat", "del \"C:\\Program Files\\Q\\help.pdf\"\r\n");
    // Makes the test process pass for Tobrin.exe: GetModuleFileNameA returns this path, and the
    // file counts as in use until the program ends.
    qx_sys_start_program("C:\\Program Files\\Q\\Tobrin.exe");
    char own[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, own, MAX_PATH), 0u);
    EXPECT_STREQ(own, "C:\\Program Files\\Q\\Tobrin.exe");
    // Windows does not remove a folder that is a process's current directory, so the test has to
    // leave this one again before the batch reaches its rmdir.
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\Program Files\\Q"));

    PROCESS_INFORMATION batch{}, never{};
    ASSERT_TRUE(Start("C:\\QXRemover.bat", batch));
    ASSERT_TRUE(Start("C:\\never.bat", never));
    EXPECT_TRUE(SetThreadPriority(batch.hThread, THREAD_PRIORITY_IDLE));
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL));
    EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS));
    // Closing the process handle neither ends the process nor touches the thread handle, which is
    // still good for the two calls below.
    EXPECT_TRUE(CloseHandle(batch.hProcess));
    // ResumeThread returns the suspend count from before the call: 1 after CREATE_SUSPENDED, then
    // 0 for a thread that is already released.
    EXPECT_EQ(ResumeThread(batch.hThread), 1u);
    EXPECT_EQ(ResumeThread(batch.hThread), 0u);
    EXPECT_TRUE(CloseHandle(batch.hThread));
    EXPECT_FALSE(CloseHandle(batch.hThread));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_TIME_CRITICAL);
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(HIGH_PRIORITY_CLASS));
    EXPECT_EQ(GetPriorityClass(never.hProcess), static_cast<DWORD>(IDLE_PRIORITY_CLASS));

    // Nothing has run yet, and the program's own file is in use.
    EXPECT_TRUE(qx::driver::JournalOf(qx::driver::kBatchRun).empty());
    EXPECT_FALSE(DeleteFileA("C:\\Program Files\\Q\\Tobrin.exe"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(qx_fopen("C:\\Program Files\\Q\\Tobrin.exe", "wb"), nullptr);

    // The process number differs from run to run, so it is taken from the first CreateProcess
    // entry and built into the expected handle names.
    const std::string batchId = qx::driver::JournalOf(qx::driver::kProcess)[0].Field("process");
    const std::vector<std::string> expected = {
        "CreateProcess  1",
        "CreateProcess  1",
        "SetThreadPriority thread " + batchId + " 1",
        "SetThreadPriority current thread 1",
        "SetPriorityClass current process 1",
        "CloseHandle process " + batchId + " 1",
        "ResumeThread thread " + batchId + " 1",
        "ResumeThread thread " + batchId + " 1",
        "CloseHandle thread " + batchId + " 1",
    };
    std::vector<std::string> calls = Calls();
    // The one extra entry is the second CloseHandle on the thread. Its text ends in a raw handle
    // value, so its prefix is checked and it is removed before the exact comparison. The Get calls
    // leave no entries.
    ASSERT_EQ(calls.size(), expected.size() + 1);
    EXPECT_EQ(calls.back().rfind("CloseHandle invalid 0x", 0), 0u);
    calls.pop_back();
    EXPECT_EQ(calls, expected);
    const qx::driver::JournalEntry create = qx::driver::JournalOf(qx::driver::kProcess)[0];
    EXPECT_EQ(create.Field("commandLine"), "C:\\QXRemover.bat");
    // CREATE_SUSPENDED (0x4) and IDLE_PRIORITY_CLASS (0x40) together give 0x44.
    EXPECT_EQ(create.Field("flags"), "0x44");
    EXPECT_EQ(create.Field("currentDirectory"), "\\");
    EXPECT_EQ(create.Field("showWindow"), "0");
    EXPECT_EQ(create.Field("startupFlags"), "0x1");

    // The program leaves the installation folder and exits: the resumed batch runs.
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
    EXPECT_EQ(qx_sys_end_program(), 1);
    const auto runs = qx::driver::JournalOf(qx::driver::kBatchRun);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Field("path"), "C:\\QXRemover.bat");
    EXPECT_EQ(runs[0].Field("outcome"), "deleted");
    // The batch has six lines, label included, so a count of 6 means the loop was passed once: the
    // program file could be deleted at the first try.
    EXPECT_EQ(runs[0].Field("statements"), "6");
    EXPECT_EQ(GetFileAttributesA("C:\\Program Files\\Q"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesA("C:\\QXRemover.bat"), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesA("C:\\never.bat"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Processes, OnlyBatchFilesStart)
{
    // The file exists, so the refusal below comes from its kind and not from a failed lookup.
    Put("C/app.exe", "x");
    PROCESS_INFORMATION info{};
    EXPECT_FALSE(Start("C:\\app.exe", info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
    EXPECT_FALSE(Start("C:\\missing.bat", info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // Z:'s root is the system's root, a folder like any other.
    EXPECT_FALSE(Start("Z:\\qx-missing-7f3a.bat", info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    Put("C/a b/run me.cmd", "exit /b 4\r\n");
    // Flags of 0 start the batch unsuspended, yet it still reports STILL_ACTIVE until the program
    // ends. The quotes keep the spaced path in one piece and are gone from the journalled
    // arguments.
    ASSERT_TRUE(Start("\"C:\\a b\\run me.cmd\" one \"two three\"", info, 0));
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_EQ(qx_sys_end_program(), 1);
    ASSERT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    // The 4 comes from "exit /b 4" in the batch, and the process handle stays usable for reading
    // it after the run.
    EXPECT_EQ(code, 4u);
    EXPECT_EQ(qx::driver::JournalOf(qx::driver::kBatchRun)[0].Field("arguments"), "one two three");
    EXPECT_FALSE(SetPriorityClass(info.hProcess, 12345));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(Processes, ALinuxProcessRunsItsBatchesWhenItExits)
{
    Put("C/leftover.txt", "x");
    Put("C/clean.bat", "del C:\\leftover.txt\r\ndel C:\\clean.bat\r\n");
    // A real child process is used so that its ordinary exit, and no call to qx_sys_end_program,
    // sets the batch off.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PROCESS_INFORMATION info{};
        if (!Start("C:\\clean.bat", info))
            _exit(2);
        ResumeThread(info.hThread);
        // std::exit runs the exit handlers, which _exit would skip. The file is looked up before
        // that, so code 0 proves the batch was still waiting.
        std::exit(GetFileAttributesA("C:\\leftover.txt") == INVALID_FILE_ATTRIBUTES ? 3 : 0);
    }
    int status = 0;
    // The file checks below are valid only once the child is gone, because the batch runs during
    // its exit.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);  // the batch had not run while the program ran
    EXPECT_EQ(GetFileAttributesA("C:\\leftover.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesA("C:\\clean.bat"), INVALID_FILE_ATTRIBUTES);
}

}  // namespace

TEST_F(Processes, TheSystemReportsItsProcessorsOrTheCountAHostSet)
{
    cpu_set_t own;
    ASSERT_EQ(sched_getaffinity(0, sizeof own, &own), 0);
    // Counts the processors this process may run on, which can be fewer than the machine has.
    const auto real = static_cast<DWORD>(CPU_COUNT(&own));
    struct Case {
        uint32_t set;
        DWORD processors;
        DWORD_PTR mask;
    };
    // The mask has one bit per processor: 4 processors give (1 << 4) - 1 = 0xF. From 64 on all
    // bits are set, since shifting a 64-bit value by 64 is undefined. A set count of 0 asks for
    // the real number.
    const Case cases[] = {
        {0, real, real >= 64 ? ~DWORD_PTR(0) : (DWORD_PTR(1) << real) - 1},
        {1, 1, 1},
        {48, 48, (DWORD_PTR(1) << 48) - 1},  // more than the machine has
        {200, 200, ~DWORD_PTR(0)},
    };
    for (const Case& c : cases) {
        qx_sys_set_processor_count(c.set);
        SYSTEM_INFO info{};
        GetSystemInfo(&info);
        EXPECT_EQ(info.dwNumberOfProcessors, c.processors) << c.set;
        EXPECT_EQ(info.dwActiveProcessorMask, c.mask) << c.set;
        EXPECT_EQ(info.dwPageSize, 4096u);
    }
    // The last case left a count of 200 in force, so seeing the real number again shows that the
    // reset drops it.
    qx_sys_reset();
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    EXPECT_EQ(info.dwNumberOfProcessors, real);
}
