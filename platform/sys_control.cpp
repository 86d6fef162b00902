// Test switches of the Windows stand-in's system side.
#include "platform/sys_control.h"

#include <string>

#include "platform/ComApartment.h"
#include "platform/PathMapper.h"
#include "platform/ProcessTable.h"
#include "platform/RegistryStore.h"
#include "platform/ShellAllocator.h"
#include "platform/ShellLink.h"
#include "platform/SysSwitches.h"

using namespace qxsys;

// The drives root is emptied too, so it has to be set again after a reset. The registry store is
// not touched here.
void qx_sys_reset()
{
    SysSwitches::Instance().Reset();
    PathMapper::Instance().SetDrivesRoot({});
    ProcessTable::Instance().Reset();
    ShellAllocator::Instance().Reset();
    ComApartment::Instance().Reset();
}

void qx_sys_set_drives_root(const char* linuxPath)
{
    PathMapper::Instance().SetDrivesRoot(linuxPath ? linuxPath : "");
}

const char* qx_sys_drives_root()
{
    return PathMapper::Instance().DrivesRoot().c_str();
}

const char* qx_sys_linux_path(const char* windowsPath)
{
    // The returned pointer refers to this one buffer, so it holds until the next call; copy the
    // text to keep it. A path that does not resolve gives an empty string, not null.
    static std::string result;
    PathMapper& mapper = PathMapper::Instance();
    WinPath path;
    DWORD error = 0;
    result = mapper.Resolve(windowsPath, path, error) ? mapper.ToLinux(path) : std::string();
    return result.c_str();
}

const char* qx_sys_windows_path(const char* linuxPath)
{
    static std::string result;
    // Plain leaves no trailing separator except on a root. The buffer is separate from the one in
    // qx_sys_linux_path, so a result of each can be held at once.
    result = PathMapper::Instance().ToWindows(linuxPath ? linuxPath : "").Plain();
    return result.c_str();
}

void qx_sys_set_missing(const char* name, bool missing)
{
    if (name)
        SysSwitches::Instance().SetMissing(name, missing);
}

bool qx_sys_is_missing(const char* name)
{
    // A null name counts as not missing and is not passed on.
    return name && SysSwitches::Instance().IsMissing(name);
}

void qx_sys_set_free_space(char drive, int64_t bytes)
{
    SysSwitches::Instance().SetFreeSpace(drive, bytes);
}

// Null withdraws the patterns added so far; the move and registry-delete switches below take null
// the same way.
void qx_sys_fail_create(const char* pattern)
{
    if (pattern)
        SysSwitches::Instance().AddCreateFailure(pattern);
    else
        SysSwitches::Instance().ClearCreateFailures();
}

void qx_sys_fail_move_from(const char* pattern)
{
    if (pattern)
        SysSwitches::Instance().AddMoveFailure(pattern);
    else
        SysSwitches::Instance().ClearMoveFailures();
}

void qx_sys_set_write_limit(int64_t bytes)
{
    // Negative values are folded into -1, so -5 is passed on as -1, while 0 goes through unchanged
    // as a value of its own.
    SysSwitches::Instance().SetWriteLimit(bytes < 0 ? -1 : bytes);
}

void qx_sys_set_processor_count(uint32_t count)
{
    SysSwitches::Instance().SetProcessorCount(count);
}

void qx_sys_set_close_fails(bool fails)
{
    SysSwitches::Instance().SetCloseFails(fails);
}

const char* qx_sys_last_load_error()
{
    return SysSwitches::Instance().LastLoadError().c_str();
}

const char* qx_sys_registry_file()
{
    static std::string path;
    // The path is copied into a static string because the pointer must outlive this call; the next
    // call replaces it.
    path = RegistryStore::Instance().FilePath();
    return path.c_str();
}

const char* qx_sys_registry_problem()
{
    return RegistryStore::Instance().Problem().c_str();
}

void qx_sys_deny_registry_delete(const char* pattern)
{
    if (pattern)
        SysSwitches::Instance().AddRegistryDeleteDenial(pattern);
    else
        SysSwitches::Instance().ClearRegistryDeleteDenials();
}

long qx_sys_shell_blocks()
{
    return static_cast<long>(ShellAllocator::Instance().LiveBlocks());
}

long qx_sys_shell_allocator_references()
{
    return ShellAllocator::Instance().References();
}

long qx_sys_com_objects()
{
    return ShellLink::LiveObjects();
}

int qx_sys_com_entries()
{
    return ComApartment::Instance().Entries();
}

void qx_sys_set_batch_statement_cap(uint64_t statements)
{
    SysSwitches::Instance().SetBatchStatementCap(statements);
}
