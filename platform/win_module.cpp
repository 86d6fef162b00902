// Modules and module resources of the Windows stand-in.
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/ModuleRegistry.h"
#include "platform/NameMatch.h"
#include "platform/NoMemory.h"
#include "platform/PathMapper.h"
#include "platform/ProcessTable.h"
#include "platform/SysFiles.h"
#include "platform/SysSwitches.h"
#include "platform/UiDesktop.h"
#include "platform/win32.h"

using namespace qxsys;

namespace {

// Two kinds of module pass through these calls: system modules, whose exports come from a table of
// function pointers and which never reach dlopen, and shared objects, whose handle is the address
// of their link_map. The ModuleRegistry singleton knows both, along with the resources that
// modules register, and SysSwitches can make a system module or export appear missing. A resource
// is reached in steps: FindResourceA returns the entry's address as a handle, LoadResource checks
// it against the module and returns the data, and LockResource passes that on unchanged.
struct SystemExport {
    const char* module;
    const char* name;
    FARPROC function;
};

// The signature is lost here, so a caller has to cast the pointer back to the function's real type
// before calling it.
template <typename Function>
FARPROC AsProc(Function* function)
{
    return reinterpret_cast<FARPROC>(function);
}

// SystemProc stops at the first row with a matching name, so a name has to be unique across all
// modules; a second row for another module would never be reached.
const SystemExport kSystemExports[] = {
    {"KERNEL32.DLL", "GetLastError", AsProc(&GetLastError)},
    {"KERNEL32.DLL", "SetLastError", AsProc(&SetLastError)},
    {"KERNEL32.DLL", "GetCurrentDirectoryA", AsProc(&GetCurrentDirectoryA)},
    {"KERNEL32.DLL", "SetCurrentDirectoryA", AsProc(&SetCurrentDirectoryA)},
    {"KERNEL32.DLL", "GetFullPathNameA", AsProc(&GetFullPathNameA)},
    {"KERNEL32.DLL", "GetTempPathA", AsProc(&GetTempPathA)},
    {"KERNEL32.DLL", "GetLogicalDrives", AsProc(&GetLogicalDrives)},
    {"KERNEL32.DLL", "CreateDirectoryA", AsProc(&CreateDirectoryA)},
    {"KERNEL32.DLL", "RemoveDirectoryA", AsProc(&RemoveDirectoryA)},
    {"KERNEL32.DLL", "GetFileAttributesA", AsProc(&GetFileAttributesA)},
    {"KERNEL32.DLL", "SetFileAttributesA", AsProc(&SetFileAttributesA)},
    {"KERNEL32.DLL", "DeleteFileA", AsProc(&DeleteFileA)},
    {"KERNEL32.DLL", "CopyFileA", AsProc(&CopyFileA)},
    {"KERNEL32.DLL", "MoveFileA", AsProc(&MoveFileA)},
    {"KERNEL32.DLL", "FindFirstFileA", AsProc(&FindFirstFileA)},
    {"KERNEL32.DLL", "FindNextFileA", AsProc(&FindNextFileA)},
    {"KERNEL32.DLL", "FindClose", AsProc(&FindClose)},
    {"KERNEL32.DLL", "GetDiskFreeSpaceExA", AsProc(&GetDiskFreeSpaceExA)},
    {"KERNEL32.DLL", "GetDiskFreeSpaceA", AsProc(&GetDiskFreeSpaceA)},
    {"KERNEL32.DLL", "LoadLibraryA", AsProc(&LoadLibraryA)},
    {"KERNEL32.DLL", "FreeLibrary", AsProc(&FreeLibrary)},
    {"KERNEL32.DLL", "GetModuleHandleA", AsProc(&GetModuleHandleA)},
    {"KERNEL32.DLL", "GetProcAddress", AsProc(&GetProcAddress)},
    {"KERNEL32.DLL", "GetModuleFileNameA", AsProc(&GetModuleFileNameA)},
    {"KERNEL32.DLL", "FindResourceA", AsProc(&FindResourceA)},
    {"KERNEL32.DLL", "LoadResource", AsProc(&LoadResource)},
    {"KERNEL32.DLL", "LockResource", AsProc(&LockResource)},
    {"KERNEL32.DLL", "SizeofResource", AsProc(&SizeofResource)},
    {"KERNEL32.DLL", "FreeResource", AsProc(&FreeResource)},
    {"SHLWAPI.DLL", "PathFileExistsA", AsProc(&PathFileExistsA)},
};

// A name in the table belongs to its one module: PathFileExistsA asked of KERNEL32.DLL gives null.
// Only names absent from the table go on to qx_ui_export, which is not told the module.
FARPROC SystemProc(HMODULE module, const char* name)
{
    ModuleRegistry& registry = ModuleRegistry::Instance();
    std::string moduleName = registry.SystemName(module);
    for (const SystemExport& entry : kSystemExports) {
        if (std::strcmp(entry.name, name) == 0)
            return moduleName == entry.module ? entry.function : nullptr;
    }
    return qx_ui_export(name);
}

// Where the loader looks for a module given by bare name: the main program's
// folder, then the current folder.
bool FindModuleFile(const std::string& name, MappedPath& found)
{
    // A name with a separator or a colon is a path and is tried as it stands, with no search
    // through folders.
    if (name.find_first_of("\\/:") != std::string::npos)
        return MapPath(name.c_str(), found) && PathFileExistsA(found.windows.Plain().c_str());
    ModuleRegistry& registry = ModuleRegistry::Instance();
    PathMapper& mapper = PathMapper::Instance();
    WinPath programFolder = mapper.ToWindows(registry.LinuxPath(registry.MainModule())).Parent();
    for (const WinPath& folder : {programFolder, mapper.CurrentFolder()}) {
        std::string candidate = folder.Plain();
        // A folder that already ends in a backslash, such as a drive root, must not get a second
        // one.
        if (candidate.back() != '\\')
            candidate += '\\';
        candidate += name;
        if (MapPath(candidate.c_str(), found) && PathFileExistsA(candidate.c_str()))
            return true;
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return false;
}

// A null module stands for the main program.
HMODULE ModuleOrMain(HMODULE module)
{
    return module ? module : ModuleRegistry::Instance().MainModule();
}

// The handle is only a recast pointer, so the registry has to confirm that the module owns the
// entry before its fields are read.
const QxResourceEntry* ResourceOf(HMODULE module, HRSRC resource)
{
    auto* entry = reinterpret_cast<const QxResourceEntry*>(resource);
    if (!entry || !ModuleRegistry::Instance().OwnsResource(module, entry))
        return nullptr;
    return entry;
}

}  // namespace

HMODULE LoadLibraryA(LPCSTR path)
{
    if (!path || !*path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ModuleRegistry& registry = ModuleRegistry::Instance();
    SysSwitches& switches = SysSwitches::Instance();
    // System modules are answered before any file search and record no load, which is why
    // FreeLibrary has nothing to undo for them.
    if (HMODULE system = registry.SystemModule(path)) {
        if (switches.IsMissing(registry.SystemName(system))) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
        return system;
    }
    std::string name = path;
    // Only the last path component is checked for a dot: C:\v1.2\tool still becomes
    // C:\v1.2\tool.DLL. Without a separator, npos + 1 wraps to 0 and the whole name is taken.
    std::string base = name.substr(name.find_last_of("\\/:") + 1);
    if (base.find('.') == std::string::npos)
        name += ".DLL";
    MappedPath file;
    if (!FindModuleFile(name, file)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // RTLD_NOW makes an unresolved function fail here instead of at its first call, and RTLD_LOCAL
    // keeps the module's symbols from satisfying other libraries.
    void* handle = dlopen(file.linux.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror clears its message when read, so it is read once and kept.
        const char* why = dlerror();
        switches.SetLastLoadError(why ? why : "");
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    link_map* map = nullptr;
    // Opening the same object again yields the same link_map, so repeated loads share one HMODULE.
    // The dlopen handle is registered beside it, and on failure it has to be closed here because
    // nothing else holds it.
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map) {
        dlclose(handle);
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    HMODULE module = reinterpret_cast<HMODULE>(map);
    registry.AddLoad(module, handle);
    return module;
}

BOOL FreeLibrary(HMODULE module)
{
    ModuleRegistry& registry = ModuleRegistry::Instance();
    if (registry.IsSystem(module))
        return TRUE;
    // The module's windows go before its last load is released, while its code is still mapped.
    if (registry.IsLastLoad(module))
        qxui::ReleaseModuleWindows(module);
    if (registry.ReleaseLoad(module))
        return TRUE;
    // A module that is present but has no load to release still counts as success.
    if (registry.IsLoaded(module))
        return TRUE;
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
}

HMODULE GetModuleHandleA(LPCSTR name)
{
    ModuleRegistry& registry = ModuleRegistry::Instance();
    if (!name)
        return registry.MainModule();
    HMODULE system = registry.SystemModule(name);
    // A system module switched off as missing is reported as not found, without a search among the
    // loaded files. This lookup adds no load, so it needs no FreeLibrary.
    if (system && !SysSwitches::Instance().IsMissing(registry.SystemName(system)))
        return system;
    HMODULE loaded = system ? nullptr : registry.FindLoaded(name);
    if (!loaded)
        SetLastError(ERROR_MOD_NOT_FOUND);
    return loaded;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    return qxui::OrNoMemory<FARPROC>(nullptr, [&]() -> FARPROC {
        ModuleRegistry& registry = ModuleRegistry::Instance();
        module = ModuleOrMain(module);
        FARPROC proc = nullptr;
        // An ordinal is a small number in place of a pointer, so it has to be turned away before
        // anything reads the name as a string.
        if (!name || IS_INTRESOURCE(name)) {
            proc = nullptr;
        } else if (registry.IsSystem(module)) {
            // The switch is asked for the function's name here, so a single export can be missing
            // from a module that is present.
            if (!SysSwitches::Instance().IsMissing(name))
                proc = SystemProc(module, name);
        } else {
            proc = reinterpret_cast<FARPROC>(registry.Symbol(module, name));
        }
        if (!proc)
            SetLastError(ERROR_PROC_NOT_FOUND);
        return proc;
    });
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size)
{
    ModuleRegistry& registry = ModuleRegistry::Instance();
    module = ModuleOrMain(module);
    std::string path;
    const std::string programFile = ProcessTable::Instance().ProgramFile();
    // A program file name from the process table takes precedence over the main module's real
    // path.
    if (module == registry.MainModule() && !programFile.empty())
        path = programFile;
    else if (registry.IsSystem(module))
        path = "C:\\WINDOWS\\system32\\" + registry.SystemName(module);
    else if (registry.IsLoaded(module))
        path = PathMapper::Instance().ToWindows(registry.LinuxPath(module)).Plain();
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // The strict comparison leaves room for the terminator, which the returned length excludes. A
    // path of 10 characters needs a size of 11; with 10, the buffer gets 9 characters and a
    // terminator, and the result is 10 with an error set.
    if (path.size() < size) {
        std::memcpy(buffer, path.c_str(), path.size() + 1);
        return static_cast<DWORD>(path.size());
    }
    // Cut to the buffer, still terminated.
    std::memcpy(buffer, path.data(), size - 1);
    buffer[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type)
{
    if (!name || !type) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The registry reports the reason through error, which becomes the last error only when
    // nothing was found.
    DWORD error = 0;
    const QxResourceEntry* entry = ModuleRegistry::Instance().FindResource(ModuleOrMain(module), name, type, error);
    if (!entry)
        SetLastError(error);
    return reinterpret_cast<HRSRC>(const_cast<QxResourceEntry*>(entry));
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource)
{
    static const unsigned char kEmpty = 0;
    const QxResourceEntry* entry = ResourceOf(module, resource);
    if (!entry) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    // An entry without data yields the address of a static zero byte, so that null always means
    // failure. The const is cast away for the handle type only; the bytes are the module's own
    // constant data.
    const unsigned char* data = entry->data ? entry->data : &kEmpty;
    return const_cast<unsigned char*>(data);
}

LPVOID LockResource(HGLOBAL data)
{
    return data;
}

DWORD SizeofResource(HMODULE module, HRSRC resource)
{
    const QxResourceEntry* entry = ResourceOf(module, resource);
    if (!entry) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return 0;
    }
    // A size beyond 32 bits is capped at the largest DWORD instead of wrapping to a small number.
    return entry->size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(entry->size);
}

// LoadResource allocates nothing, so there is nothing to free; FALSE is this call's answer for
// success.
BOOL FreeResource(HGLOBAL)
{
    return FALSE;
}

// C linkage gives the function a plain symbol name. The entries pointer identifies the table, so
// qx_unregister_resources has to be given the same one.
extern "C" void qx_register_resources(const void* anchor, const QxResourceEntry* entries, size_t count)
{
    ModuleRegistry::Instance().Register(anchor, entries, count);
}

extern "C" void qx_unregister_resources(const QxResourceEntry* entries)
{
    ModuleRegistry::Instance().Unregister(entries);
}
