/*
 * Keeps started batches as records and runs them when the program ends. Add stores a record and
 * gives it an id, NewHandle ties a handle to an id, and Resolve followed by Find leads back from
 * handle to record. EndProgram clears the running state, which also lifts the file lock that
 * IsLocked reports, and then runs the waiting batches.
 */
#include "platform/ProcessTable.h"

#include <climits>
#include <cstdlib>

#include "platform/BatchInterpreter.h"
#include "platform/ModuleRegistry.h"
#include "platform/SysFiles.h"
#include "platform/SysSwitches.h"

namespace qxsys {

namespace {

std::string RealPath(const std::string& linuxPath)
{
    char resolved[PATH_MAX];
    return realpath(linuxPath.c_str(), resolved) ? std::string(resolved) : linuxPath;
}

}  // namespace

ProcessTable& ProcessTable::Instance()
{
    static ProcessTable& table = *new ProcessTable;
    return table;
}

// The reference holds only until the next Add, which may move the vector's contents; keep the id
// instead.
ProcessRecord& ProcessTable::Add(ProcessRecord record)
{
    record.id = m_nextId;
    m_nextId += 4;
    m_processes.push_back(std::move(record));
    return m_processes.back();
}

ProcessRecord* ProcessTable::Find(DWORD id)
{
    for (ProcessRecord& record : m_processes) {
        if (record.id == id)
            return &record;
    }
    return nullptr;
}

HANDLE ProcessTable::NewHandle(HandleKind kind, DWORD id)
{
    const uintptr_t value = m_nextHandle;
    m_nextHandle += 4;
    m_handles[value] = {kind, id};
    return reinterpret_cast<HANDLE>(value);
}

bool ProcessTable::Resolve(HANDLE handle, HandleKind& kind, DWORD& id) const
{
    auto found = m_handles.find(reinterpret_cast<uintptr_t>(handle));
    if (found == m_handles.end())
        return false;
    kind = found->second.first;
    id = found->second.second;
    return true;
}

bool ProcessTable::Close(HANDLE handle)
{
    // The record stays, so a batch still runs after its handles are closed.
    return m_handles.erase(reinterpret_cast<uintptr_t>(handle)) != 0;
}

void ProcessTable::StartProgram(const std::string& windowsPath)
{
    m_programFile = windowsPath;
    m_running = true;
}

std::string ProcessTable::LockedLinuxPath() const
{
    if (m_programFile.empty()) {
        ModuleRegistry& registry = ModuleRegistry::Instance();
        return RealPath(registry.LinuxPath(registry.MainModule()));
    }
    MappedPath mapped;
    return MapPath(m_programFile.c_str(), mapped) ? RealPath(mapped.linux) : std::string();
}

bool ProcessTable::IsLocked(const std::string& linuxPath) const
{
    if (!m_running)
        return false;
    const std::string locked = LockedLinuxPath();
    // Both sides are resolved, so a link to the module file counts as locked too.
    return !locked.empty() && RealPath(linuxPath) == locked;
}

int ProcessTable::EndProgram()
{
    m_running = false;
    int ran = 0;
    for (size_t i = 0; i < m_processes.size(); ++i) {
        if (m_processes[i].finished || m_processes[i].suspendCount > 0)
            continue;
        // The loop goes by index and works on a copy, so a batch that adds processes can't leave
        // it with a dangling record, and the added ones get their turn as well.
        ProcessRecord record = m_processes[i];
        BatchInterpreter batch(record.batchPath, record.arguments, record.currentFolder);
        const BatchInterpreter::Result result = batch.Run(SysSwitches::Instance().BatchStatementCap());
        m_processes[i].finished = true;
        m_processes[i].exitCode = result.exitCode;
        ++ran;
    }
    return ran;
}

void ProcessTable::Reset()
{
    // The next handle and id are not set back, so an old handle can't name a new process.
    m_processes.clear();
    m_handles.clear();
    m_ownPriorityClass = 0x20;
    m_ownThreadPriority = 0;
    m_programFile.clear();
    m_running = true;
}

}  // namespace qxsys
