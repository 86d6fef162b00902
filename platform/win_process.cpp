// Processes of the Windows stand-in: batch files started by the program run
// after it has exited (see win_process.h).
#include "platform/win_process.h"

#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/HexText.h"
#include "platform/NameMatch.h"
#include "platform/PathMapper.h"
#include "platform/ProcessTable.h"
#include "platform/SysFiles.h"
#include "platform/SysSwitches.h"
#include "platform/driver.h"
#include "platform/sys_control.h"

using namespace qxsys;

namespace {

// Fixed values that stand for the caller itself. They have no ProcessRecord, so the calls below
// compare against them and use the program's own values.
const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));

// A Linux process that started batches runs them when it exits normally.
void EndProgramAtExit()
{
    // Skipped when no program is running, so a normal exit without one ends nothing.
    if (ProcessTable::Instance().ProgramRunning())
        ProcessTable::Instance().EndProgram();
}

// Registers the handler during static initialisation; the comma expression only gives the constant
// a value. Handlers of atexit run on a normal exit, not after _exit, abort or a fatal signal, so
// the batches would not be run then.
const bool g_exitHookInstalled = (std::atexit(&EndProgramAtExit), true);

// The processors this Linux process may run on.
DWORD OwnProcessors()
{
    cpu_set_t set;
    // The affinity mask comes first because it respects limits set on this process: pinned to 2 of
    // 8 processors, it counts 2. The call can fail, for instance when the machine has more
    // processors than cpu_set_t holds; then the online count is used, and at least 1.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<DWORD>(CPU_COUNT(&set));
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<DWORD>(online) : 1;
}

// The Linux folder a mapped file lies in: "/" for one in the system's root (Z:\).
std::string LinuxFolderOf(const std::string& linuxPath)
{
    const size_t slash = linuxPath.find_last_of('/');
    // "/tmp/x/a.bat" gives "/tmp/x". For "/a.bat" the slash is at 0 and substr would give an empty
    // string, hence the special case.
    return slash == 0 || slash == std::string::npos ? std::string("/") : linuxPath.substr(0, slash);
}

// Describes a handle for the journal. A thread handle shows the id of its process record, since
// CreateProcessA makes both handles with the same id; dwThreadId is one higher.
std::string HandleName(HANDLE handle)
{
    if (handle == kCurrentProcess)
        return "current process";
    if (handle == kCurrentThread)
        return "current thread";
    ProcessTable::HandleKind kind;
    DWORD id = 0;
    if (!ProcessTable::Instance().Resolve(handle, kind, id))
        return "invalid " + qxsys::HexText(reinterpret_cast<uintptr_t>(handle));
    return std::string(kind == ProcessTable::HandleKind::Process ? "process " : "thread ") + std::to_string(id);
}

void Journal(const std::string& call, HANDLE handle, const std::string& name, const std::string& value, bool result)
{
    qx::driver::JournalEntry entry;
    entry.kind = qx::driver::kProcess;
    entry.Set("call", call);
    entry.Set("handle", HandleName(handle));
    // An empty name leaves the extra field out, for calls that have nothing more to tell.
    if (!name.empty())
        entry.Set(name, value);
    entry.Set("result", result ? "1" : "0");
    qx::driver::Record(entry);
}

// The record behind a process or thread handle of a started batch.
ProcessRecord* RecordOf(HANDLE handle, ProcessTable::HandleKind wanted)
{
    ProcessTable& table = ProcessTable::Instance();
    ProcessTable::HandleKind kind;
    DWORD id = 0;
    // The kind must match as well, so a process handle passed to a thread call is refused although
    // it leads to a record. Callers must be ready for nullptr.
    if (!table.Resolve(handle, kind, id) || kind != wanted)
        return nullptr;
    return table.Find(id);
}

bool ValidPriorityClass(DWORD value)
{
    // Compares whole values, so two classes combined, such as 0x20 | 0x80 = 0xA0, are refused.
    switch (value) {
    case NORMAL_PRIORITY_CLASS:
    case IDLE_PRIORITY_CLASS:
    case HIGH_PRIORITY_CLASS:
    case REALTIME_PRIORITY_CLASS:
    case 0x4000:  // below normal
    case 0x8000:  // above normal
        return true;
    default: return false;
    }
}

bool ValidThreadPriority(int value)
{
    // Accepts -2 to 2 and the two outer values -15 and 15; 3, for example, is refused.
    return (value >= -2 && value <= 2) || value == THREAD_PRIORITY_IDLE || value == THREAD_PRIORITY_TIME_CRITICAL;
}

// Splits a command line as the system's startup code does: quotes group,
// and are dropped.
std::vector<std::string> SplitCommandLine(const std::string& text)
{
    std::vector<std::string> parts;
    std::string part;
    // "any" records that a part has begun, even one without characters. The line "C:\My
    // Tools\a.bat" x "" gives three parts, the last one empty, while a run of blanks gives none.
    bool quoted = false, any = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (any)
                parts.push_back(part);
            part.clear();
            any = false;
        } else {
            part += c;
            any = true;
        }
    }
    // The last part has no blank after it to close it. A quote left open also ends here, with
    // everything after it in one part.
    if (any)
        parts.push_back(part);
    return parts;
}

bool IsBatchName(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of("\\/");
    // A dot before the last separator belongs to a folder name: in "C:\v1.bat\run" the dot is at 5
    // and the slash at 9, so the file has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    const std::string extension = path.substr(dot);
    return EqualNoCase(extension, ".bat") || EqualNoCase(extension, ".cmd");
}

// Ends a failed CreateProcessA; it returns FALSE so that the caller can return it directly. The
// error is set after the journal entry is recorded, so recording cannot overwrite it.
BOOL FailCreate(qx::driver::JournalEntry& entry, DWORD error)
{
    entry.Set("result", "0");
    entry.Set("error", std::to_string(error));
    qx::driver::Record(entry);
    SetLastError(error);
    return FALSE;
}

}  // namespace

// Checks the request and files a ProcessRecord for the batch; nothing is run here. The order of
// the checks decides which error the caller sees. The security attributes and the environment are
// ignored.
BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                    BOOL inheritHandles, DWORD creationFlags, LPVOID, LPCSTR currentDirectory,
                    LPSTARTUPINFOA startupInfo, LPPROCESS_INFORMATION processInformation)
{
    (void)g_exitHookInstalled;
    // Filled in before any check, so that refused calls are journalled with their arguments too. A
    // null string is written as an empty one.
    qx::driver::JournalEntry entry;
    entry.kind = qx::driver::kProcess;
    entry.Set("call", "CreateProcess");
    entry.Set("application", applicationName ? applicationName : "");
    entry.Set("commandLine", commandLine ? commandLine : "");
    entry.Set("inheritHandles", inheritHandles ? "1" : "0");
    entry.Set("flags", qxsys::HexText(creationFlags));
    entry.Set("currentDirectory", currentDirectory ? currentDirectory : "");
    entry.Set("startupFlags", startupInfo ? qxsys::HexText(startupInfo->dwFlags) : "");
    entry.Set("showWindow", startupInfo ? std::to_string(startupInfo->wShowWindow) : "");
    if (!processInformation || !startupInfo || (!applicationName && !commandLine))
        return FailCreate(entry, ERROR_INVALID_PARAMETER);

    std::vector<std::string> parts = SplitCommandLine(commandLine ? commandLine : "");
    std::string program = applicationName ? std::string(applicationName) : (parts.empty() ? "" : parts[0]);
    if (program.empty())
        return FailCreate(entry, ERROR_INVALID_PARAMETER);
    // The first word counts as the program's name and is dropped, even when applicationName names
    // the program: with "go.bat 1 2" the arguments are 1 and 2. An empty command line needs its
    // own case, since begin() + 1 would lie past the end.
    std::vector<std::string> arguments(parts.empty() ? parts.end() : parts.begin() + 1, parts.end());

    MappedPath file;
    // The folder is checked before the file, which separates ERROR_PATH_NOT_FOUND from
    // ERROR_FILE_NOT_FOUND.
    if (!MapPath(program.c_str(), file) || !IsLinuxFolder(LinuxFolderOf(file.linux)))
        return FailCreate(entry, ERROR_PATH_NOT_FOUND);
    if (GetFileAttributesA(file.windows.Plain().c_str()) == INVALID_FILE_ATTRIBUTES)
        return FailCreate(entry, ERROR_FILE_NOT_FOUND);
    // Tested after the file is known to exist, so a missing "x.exe" gives ERROR_FILE_NOT_FOUND and
    // only an existing one gives ERROR_BAD_EXE_FORMAT.
    if (!IsBatchName(program))
        return FailCreate(entry, ERROR_BAD_EXE_FORMAT);

    ProcessRecord record;
    record.batchPath = file.windows.Plain();
    record.arguments = arguments;
    // The batch starts in the program's current folder as it is now, unless the caller names
    // another; later changes of folder should not be expected to reach it.
    record.currentFolder = PathMapper::Instance().CurrentFolder();
    if (currentDirectory) {
        MappedPath folder;
        if (!MapPath(currentDirectory, folder) || !IsLinuxFolder(folder.linux))
            return FailCreate(entry, ERROR_DIRECTORY);
        record.currentFolder = folder.windows;
        record.currentFolder.trailingSeparator = false;
    }
    // Keeps only the priority bits; CREATE_SUSPENDED and the console flags fall away. No bit set
    // means normal priority.
    DWORD priority = creationFlags & (NORMAL_PRIORITY_CLASS | IDLE_PRIORITY_CLASS | HIGH_PRIORITY_CLASS |
                                      REALTIME_PRIORITY_CLASS | 0x4000 | 0x8000);
    record.priorityClass = priority ? priority : NORMAL_PRIORITY_CLASS;
    record.suspendCount = (creationFlags & CREATE_SUSPENDED) ? 1 : 0;

    ProcessTable& table = ProcessTable::Instance();
    // From here on the handles lead to the record through its id. Both carry the same id, so
    // resuming the thread changes the record that the process handle shows.
    const DWORD id = table.Add(record).id;
    processInformation->dwProcessId = id;
    processInformation->dwThreadId = id + 1;
    processInformation->hProcess = table.NewHandle(ProcessTable::HandleKind::Process, id);
    processInformation->hThread = table.NewHandle(ProcessTable::HandleKind::Thread, id);
    entry.Set("result", "1");
    entry.Set("process", std::to_string(id));
    qx::driver::Record(entry);
    return TRUE;
}

DWORD ResumeThread(HANDLE thread)
{
    ProcessRecord* record = RecordOf(thread, ProcessTable::HandleKind::Thread);
    if (!record) {
        Journal("ResumeThread", thread, "", "", false);
        SetLastError(ERROR_INVALID_HANDLE);
        return static_cast<DWORD>(-1);
    }
    const DWORD previous = record->suspendCount;
    // The count is unsigned and must not go below 0, where it would wrap. A batch created
    // suspended gives 1 on the first call and 0 on later ones.
    if (record->suspendCount > 0)
        --record->suspendCount;
    Journal("ResumeThread", thread, "previousCount", std::to_string(previous), true);
    return previous;
}

HANDLE GetCurrentProcess()
{
    return kCurrentProcess;
}

HANDLE GetCurrentThread()
{
    return kCurrentThread;
}

DWORD GetCurrentProcessId()
{
    // A fixed number, the same in every run, so it cannot tell two Linux processes apart.
    return 0x100;
}

BOOL SetPriorityClass(HANDLE process, DWORD priorityClass)
{
    ProcessRecord* record = RecordOf(process, ProcessTable::HandleKind::Process);
    // A null record is fine for the pseudo-handle; it then means the program itself, which is how
    // the assignment below chooses its target.
    const bool known = process == kCurrentProcess || record;
    const bool ok = known && ValidPriorityClass(priorityClass);
    // The conditional yields a reference, so the value is stored either in the batch's record or
    // in the program's own setting.
    if (ok)
        (record ? record->priorityClass : ProcessTable::Instance().OwnPriorityClass()) = priorityClass;
    Journal("SetPriorityClass", process, "class", qxsys::HexText(priorityClass), ok);
    // A bad handle is reported ahead of a bad class when both are wrong.
    if (!ok)
        SetLastError(known ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return ok ? TRUE : FALSE;
}

DWORD GetPriorityClass(HANDLE process)
{
    if (process == kCurrentProcess)
        return ProcessTable::Instance().OwnPriorityClass();
    ProcessRecord* record = RecordOf(process, ProcessTable::HandleKind::Process);
    if (!record)
        SetLastError(ERROR_INVALID_HANDLE);
    return record ? record->priorityClass : 0;
}

BOOL SetThreadPriority(HANDLE thread, int priority)
{
    ProcessRecord* record = RecordOf(thread, ProcessTable::HandleKind::Thread);
    const bool known = thread == kCurrentThread || record;
    // Same pattern as SetPriorityClass: a null record with a known handle means the program's own
    // thread.
    const bool ok = known && ValidThreadPriority(priority);
    if (ok)
        (record ? record->threadPriority : ProcessTable::Instance().OwnThreadPriority()) = priority;
    Journal("SetThreadPriority", thread, "priority", std::to_string(priority), ok);
    if (!ok)
        SetLastError(known ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return ok ? TRUE : FALSE;
}

int GetThreadPriority(HANDLE thread)
{
    if (thread == kCurrentThread)
        return ProcessTable::Instance().OwnThreadPriority();
    ProcessRecord* record = RecordOf(thread, ProcessTable::HandleKind::Thread);
    if (!record)
        SetLastError(ERROR_INVALID_HANDLE);
    // 0 and negative numbers are real priorities, so failure needs a value outside the valid
    // range.
    return record ? record->threadPriority : THREAD_PRIORITY_ERROR_RETURN;
}

void GetSystemInfo(LPSYSTEM_INFO info)
{
    if (!info)
        return;
    // A count set by the host goes first; 0 means none was set, and the real processors are
    // counted.
    const uint32_t configured = SysSwitches::Instance().ProcessorCount();
    const DWORD processors = configured > 0 ? configured : OwnProcessors();
    constexpr DWORD kMaskBits = sizeof(DWORD_PTR) * 8;
    *info = {};
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
    info->dwPageSize = 4096;
    info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(0x10000);
    info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(0x7FFEFFFF);
    // One bit for each processor: 4 give (1 << 4) - 1 = 0xF. Shifting by the full width of the
    // type is undefined, so from 64 processors on, with a 64-bit DWORD_PTR, the mask is all ones.
    info->dwActiveProcessorMask = processors >= kMaskBits ? ~DWORD_PTR(0) : (DWORD_PTR(1) << processors) - 1;
    info->dwNumberOfProcessors = processors;
    info->dwProcessorType = PROCESSOR_INTEL_PENTIUM;
    info->dwAllocationGranularity = 65536;
    info->wProcessorLevel = 6;
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode)
{
    ProcessRecord* record = RecordOf(process, ProcessTable::HandleKind::Process);
    if (!record || !exitCode) {
        // The handle is judged first: a null exitCode counts as the error only when the record was
        // found.
        SetLastError(record ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *exitCode = record->exitCode;
    return TRUE;
}

BOOL CloseHandle(HANDLE handle)
{
    if (handle == kCurrentProcess || handle == kCurrentThread) {
        Journal("CloseHandle", handle, "", "", true);
        return TRUE;
    }
    // The name is taken before closing, because a closed handle may no longer resolve and would be
    // journalled as invalid.
    const std::string name = HandleName(handle);
    const bool ok = ProcessTable::Instance().Close(handle);
    qx::driver::JournalEntry entry;
    entry.kind = qx::driver::kProcess;
    entry.Set("call", "CloseHandle");
    entry.Set("handle", name);
    entry.Set("result", ok ? "1" : "0");
    qx::driver::Record(entry);
    if (!ok)
        SetLastError(ERROR_INVALID_HANDLE);
    return ok ? TRUE : FALSE;
}

void qx_sys_start_program(const char* windowsPath)
{
    ProcessTable::Instance().StartProgram(windowsPath ? windowsPath : "");
}

int qx_sys_end_program()
{
    return ProcessTable::Instance().EndProgram();
}
