#pragma once
// The processes the program started, their handles and priorities, and the
// program itself: whether it still runs, and which module file it runs
// from (locked meanwhile). See win_process.h for when batches run.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/WinPath.h"
#include "platform/wintypes.h"

namespace qxsys {

struct ProcessRecord {
    DWORD id = 0;
    std::string batchPath;  // full Windows path
    std::vector<std::string> arguments;
    WinPath currentFolder;
    DWORD priorityClass = 0x20;
    int threadPriority = 0;
    DWORD suspendCount = 0;
    bool finished = false;
    DWORD exitCode = 259;  // STILL_ACTIVE
};

class ProcessTable {
public:
    static ProcessTable& Instance();

    ProcessRecord& Add(ProcessRecord record);
    ProcessRecord* Find(DWORD id);

    enum class HandleKind {
        Process,
        Thread
    };
    HANDLE NewHandle(HandleKind kind, DWORD id);
    // False for a handle that is not open.
    [[nodiscard]] bool Resolve(HANDLE handle, HandleKind& kind, DWORD& id) const;
    [[nodiscard]] bool Close(HANDLE handle);

    // The program's own priorities.
    DWORD& OwnPriorityClass() { return m_ownPriorityClass; }
    int& OwnThreadPriority() { return m_ownThreadPriority; }

    // Which file the program runs from: a Windows path set by a test, else
    // the main module's own file.
    void StartProgram(const std::string& windowsPath);
    std::string ProgramFile() const { return m_programFile; }
    [[nodiscard]] bool ProgramRunning() const { return m_running; }
    // True when `linuxPath` is the running program's module file.
    bool IsLocked(const std::string& linuxPath) const;
    // The program has exited: its file is free and every resumed batch runs,
    // in the order they were started. Answers how many ran.
    int EndProgram();

    // Forgets every process and handle; the program runs again from its own file.
    void Reset();

private:
    ProcessTable() = default;
    std::string LockedLinuxPath() const;

    std::vector<ProcessRecord> m_processes;
    std::map<uintptr_t, std::pair<HandleKind, DWORD>> m_handles;
    uintptr_t m_nextHandle = 0x7000;
    DWORD m_nextId = 0x104;
    DWORD m_ownPriorityClass = 0x20;
    int m_ownThreadPriority = 0;
    std::string m_programFile;
    bool m_running = true;
};

}  // namespace qxsys
