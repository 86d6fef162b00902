#pragma once
// The loaded modules as the stand-in sees them: a module handle is the
// loader's record of a Linux object (so every loaded object has one, however
// it was loaded), or one of the pseudo-modules of the system DLLs. Also
// holds the resource tables the modules registered while they loaded.
#include <map>
#include <string>
#include <vector>

#include "platform/sys_resources.h"
#include "platform/wintypes.h"

namespace qxsys {

class ModuleRegistry {
public:
    static ModuleRegistry& Instance();

    HMODULE MainModule();
    bool IsLoaded(HMODULE module);
    std::string LinuxPath(HMODULE module);
    // A loaded module whose file name (or full Windows path) is `name`.
    HMODULE FindLoaded(const std::string& name);

    // The pseudo-module of a system DLL ("kernel32", "SHLWAPI.DLL", ...), or null.
    HMODULE SystemModule(const std::string& name);
    bool IsSystem(HMODULE module);
    std::string SystemName(HMODULE module);

    // Handles from dlopen that LoadLibraryA handed out, one per load.
    void AddLoad(HMODULE module, void* handle) { m_loads[module].push_back(handle); }
    // Closes one load of the module; false when it has none.
    [[nodiscard]] bool ReleaseLoad(HMODULE module);
    // Whether ReleaseLoad would close the module's last load, so that its code goes.
    [[nodiscard]] bool IsLastLoad(HMODULE module) const;
    // Whether the code or data at `address` lies in the module.
    [[nodiscard]] static bool Contains(HMODULE module, const void* address);
    // Looks a symbol up among the module's own exports.
    void* Symbol(HMODULE module, const char* name);

    void Register(const void* anchor, const QxResourceEntry* entries, size_t count);
    void Unregister(const QxResourceEntry* entries);
    // The module's resource of that name and type; error set when there is none.
    const QxResourceEntry* FindResource(HMODULE module, const char* name, const char* type, DWORD& error);
    // True when `entry` is a resource of `module` (of any module when null).
    [[nodiscard]] bool OwnsResource(HMODULE module, const QxResourceEntry* entry);

private:
    struct Table {
        HMODULE module;
        const QxResourceEntry* entries;
        size_t count;
    };

    ModuleRegistry() = default;

    std::map<HMODULE, std::vector<void*>> m_loads;
    std::vector<Table> m_tables;
    HMODULE m_main = nullptr;
};

}  // namespace qxsys
