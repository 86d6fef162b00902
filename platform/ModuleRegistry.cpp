/*
 * Answers Windows-style questions about modules from the dynamic linker's own list: which are
 * loaded, where they lie, what they export and which resources they carry. A real module's handle
 * is its link_map pointer, while system libraries are stood for by addresses in a small static
 * array, so the two kinds need different checks. Name lookups go through PathMapper to compare
 * Windows paths. Resource tables are tied to a module by an address inside it and must be
 * registered before FindResource can see them.
 */
#include "platform/ModuleRegistry.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/NameMatch.h"
#include "platform/PathMapper.h"
#include "platform/win_system.h"

namespace qxsys {

namespace {

const char* const kSystemModules[] = {
    "KERNEL32.DLL", "USER32.DLL",   "GDI32.DLL", "SHLWAPI.DLL", "SHELL32.DLL",  "ADVAPI32.DLL",
    "OLE32.DLL",    "COMDLG32.DLL", "WINMM.DLL", "MSIMG32.DLL", "COMCTL32.DLL",
};
constexpr size_t kSystemModuleCount = sizeof kSystemModules / sizeof kSystemModules[0];
// One byte per system module: its address is the pseudo-module's handle.
char g_systemHandles[kSystemModuleCount];

// The handle is the link_map pointer itself, so the result may be dereferenced only for a module
// that is still loaded.
link_map* MapOf(HMODULE module)
{
    return reinterpret_cast<link_map*>(module);
}

HMODULE ModuleOf(link_map* map)
{
    return reinterpret_cast<HMODULE>(map);
}

std::string BaseName(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "name" without an extension means "name.DLL", as the loader has it.
std::string WithDefaultExtension(const std::string& name)
{
    std::string base = BaseName(name);
    // Only the last path part is searched for a dot: "C:\a.b\plug" becomes "C:\a.b\plug.DLL".
    return base.find('.') == std::string::npos ? name + ".DLL" : name;
}

bool ParseId(const char* text, uint32_t& id)
{
    if (!*text)
        return false;
    uint32_t value = 0;
    for (const char* p = text; *p; ++p) {
        // Checking the value before multiplying keeps it within 32 bits: at most 65535 * 10 + 9.
        // The test after the loop catches an excess made by the last digit, as in 65536.
        if (*p < '0' || *p > '9' || value > 0xFFFF)
            return false;
        value = value * 10 + static_cast<uint32_t>(*p - '0');
    }
    if (value > 0xFFFF)
        return false;
    id = value;
    return true;
}

// A resource name or type as a program passes it: an id in the pointer,
// "#123", or a name compared without regard to case.
bool KeyMatches(const char* key, const char* entryName, uint32_t entryId)
{
    // This must come first, because an id passed in the pointer is not an address and reading
    // key[0] would crash.
    if (IS_INTRESOURCE(key))
        return !entryName && entryId == static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key));
    uint32_t id = 0;
    if (key[0] == '#' && ParseId(key + 1, id))
        return !entryName && entryId == id;
    return entryName && EqualNoCase(key, entryName);
}

}  // namespace

ModuleRegistry& ModuleRegistry::Instance()
{
    // The object is never destroyed, so calls made while the process shuts down still find it.
    static ModuleRegistry& registry = *new ModuleRegistry;
    return registry;
}

// Looked up once and then kept. A failed lookup leaves null and is tried again on the next call.
HMODULE ModuleRegistry::MainModule()
{
    if (!m_main) {
        void* self = dlopen(nullptr, RTLD_LAZY);
        link_map* map = nullptr;
        if (self && dlinfo(self, RTLD_DI_LINKMAP, &map) == 0)
            m_main = ModuleOf(map);
    }
    return m_main;
}

// Compares pointers along the list without reading through `module`, so a handle that is stale or
// of a system module can be passed.
bool ModuleRegistry::IsLoaded(HMODULE module)
{
    if (!module)
        return false;
    link_map* map = MapOf(MainModule());
    // The main module need not be the head of the list, so the walk first goes back to the start.
    while (map && map->l_prev)
        map = map->l_prev;
    for (; map; map = map->l_next) {
        if (ModuleOf(map) == module)
            return true;
    }
    return false;
}

std::string ModuleRegistry::LinuxPath(HMODULE module)
{
    if (!IsLoaded(module))
        return {};
    const char* name = MapOf(module)->l_name;
    // The linker gives the main program an empty name, so its path comes from /proc/self/exe
    // instead.
    if (module != MainModule() && name && *name)
        return name;
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    return std::string(path, static_cast<size_t>(length));
}

// A name with a separator or colon is compared as a full path, a bare one only with each module's
// last part. The first match in load order wins.
HMODULE ModuleRegistry::FindLoaded(const std::string& name)
{
    std::string wanted = WithDefaultExtension(name);
    bool byPath = wanted.find_first_of("\\/:") != std::string::npos;
    WinPath wantedPath;
    DWORD error = 0;
    if (byPath && !PathMapper::Instance().Resolve(wanted.c_str(), wantedPath, error))
        return nullptr;
    link_map* map = MapOf(MainModule());
    while (map && map->l_prev)
        map = map->l_prev;
    for (; map; map = map->l_next) {
        WinPath path = PathMapper::Instance().ToWindows(LinuxPath(ModuleOf(map)));
        if (path.parts.empty())
            continue;
        bool same = byPath ? EqualNoCase(path.Plain(), wantedPath.Plain()) : EqualNoCase(path.parts.back(), wanted);
        if (same)
            return ModuleOf(map);
    }
    return nullptr;
}

// "user32" becomes "user32.DLL", matches index 1 and yields the address of byte 1; SystemName
// turns that offset back into the name. A name with a path never matches.
HMODULE ModuleRegistry::SystemModule(const std::string& name)
{
    if (name.find_first_of("\\/:") != std::string::npos)
        return nullptr;
    std::string wanted = WithDefaultExtension(name);
    for (size_t i = 0; i < kSystemModuleCount; ++i) {
        if (EqualNoCase(wanted, kSystemModules[i]))
            return reinterpret_cast<HMODULE>(&g_systemHandles[i]);
    }
    return nullptr;
}

bool ModuleRegistry::IsSystem(HMODULE module)
{
    auto* byte = reinterpret_cast<char*>(module);
    return byte >= g_systemHandles && byte < g_systemHandles + kSystemModuleCount;
}

std::string ModuleRegistry::SystemName(HMODULE module)
{
    if (!IsSystem(module))
        return {};
    return kSystemModules[reinterpret_cast<char*>(module) - g_systemHandles];
}

// Each recorded load holds one dlopen handle, and the newest is given back first. The record is
// updated before dlclose, which may run the library's destructors.
bool ModuleRegistry::ReleaseLoad(HMODULE module)
{
    auto found = m_loads.find(module);
    if (found == m_loads.end() || found->second.empty())
        return false;
    void* handle = found->second.back();
    found->second.pop_back();
    if (found->second.empty())
        m_loads.erase(found);
    dlclose(handle);
    return true;
}

bool ModuleRegistry::IsLastLoad(HMODULE module) const
{
    auto found = m_loads.find(module);
    return found != m_loads.end() && found->second.size() == 1;
}

// A null address, or one that lies in no loaded object, belongs to no module.
bool ModuleRegistry::Contains(HMODULE module, const void* address)
{
    Dl_info info;
    link_map* owner = nullptr;
    return address && dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) &&
           ModuleOf(owner) == module;
}

void* ModuleRegistry::Symbol(HMODULE module, const char* name)
{
    if (!IsLoaded(module))
        return nullptr;
    bool temporary = false;
    void* handle = nullptr;
    if (module == MainModule()) {
        handle = dlopen(nullptr, RTLD_LAZY);
    } else {
        // RTLD_NOLOAD finds the library without loading it but still adds a reference, which the
        // dlclose below gives back.
        handle = dlopen(LinuxPath(module).c_str(), RTLD_LAZY | RTLD_NOLOAD);
        temporary = handle != nullptr;
    }
    if (!handle)
        return nullptr;
    void* symbol = dlsym(handle, name);
    if (temporary)
        dlclose(handle);
    // Only the module's own exports count, not those of what it links.
    return Contains(module, symbol) ? symbol : nullptr;
}

// `anchor` is an address inside the module that owns the table. The entries are kept by pointer,
// so they must stay in place until Unregister is called with that same pointer.
void ModuleRegistry::Register(const void* anchor, const QxResourceEntry* entries, size_t count)
{
    Dl_info info;
    link_map* owner = nullptr;
    if (!dladdr1(anchor, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) || !owner)
        return;
    m_tables.push_back(Table{ModuleOf(owner), entries, count});
}

void ModuleRegistry::Unregister(const QxResourceEntry* entries)
{
    for (auto it = m_tables.begin(); it != m_tables.end(); ++it) {
        if (it->entries == entries) {
            m_tables.erase(it);
            return;
        }
    }
}

// The error sharpens as the search gets further: no table for the module, then no such type, then
// the type but not the name. It has meaning only when the result is null.
const QxResourceEntry* ModuleRegistry::FindResource(HMODULE module, const char* name, const char* type, DWORD& error)
{
    error = ERROR_RESOURCE_DATA_NOT_FOUND;
    for (const Table& table : m_tables) {
        if (table.module != module)
            continue;
        for (size_t i = 0; i < table.count; ++i) {
            const QxResourceEntry& entry = table.entries[i];
            if (!KeyMatches(type, entry.typeName, entry.typeId))
                continue;
            error = ERROR_RESOURCE_NAME_NOT_FOUND;
            if (KeyMatches(name, entry.name, entry.nameId))
                return &entry;
        }
        if (error == ERROR_RESOURCE_DATA_NOT_FOUND)
            error = ERROR_RESOURCE_TYPE_NOT_FOUND;
    }
    return nullptr;
}

bool ModuleRegistry::OwnsResource(HMODULE module, const QxResourceEntry* entry)
{
    for (const Table& table : m_tables) {
        // A null module accepts an entry from any registered table.
        if (module && table.module != module)
            continue;
        if (entry >= table.entries && entry < table.entries + table.count)
            return true;
    }
    return false;
}

}  // namespace qxsys
