/*
 * Brings a plug-in module into the process and takes it out again. Loading goes in a fixed order:
 * the file, its property list, the entry point that list names, then the attach call. A failure at
 * any step undoes the earlier ones, so the object ends up either fully loaded or empty.
 */
#include "tools/filterhost/PluginModule.h"

#include <filesystem>

#include "hostapi/PiplFormat.h"
#include "platform/sys_control.h"

namespace {

constexpr DWORD kProcessAttach = 1;
constexpr DWORD kProcessDetach = 0;

}  // namespace

PluginModule::~PluginModule()
{
    Unload();
}

bool PluginModule::Load(const std::string& path, std::string& error)
{
    // Comes before any check, so even a path that does not exist drops the module held until now.
    Unload();
    std::error_code failure;
    const std::filesystem::path absolute = std::filesystem::absolute(path, failure);
    if (failure || !std::filesystem::is_regular_file(absolute, failure)) {
        error = "plug-in module '" + path + "' does not exist";
        return false;
    }
    const std::string windowsPath = qx_sys_windows_path(absolute.c_str());
    m_module = LoadLibraryA(windowsPath.c_str());
    if (m_module == nullptr) {
        error = "cannot load plug-in module '" + path + "': " + qx_sys_last_load_error();
        return false;
    }
    if (!ReadPipl(error)) {
        Unload();
        return false;
    }
    std::string why;
    if (!m_pipl.IsRunnableFilter(why)) {
        error = "'" + path + "': " + why;
        Unload();
        return false;
    }
    m_entry = reinterpret_cast<PluginEntryProc>(GetProcAddress(m_module, m_pipl.entryPoint.c_str()));
    if (m_entry == nullptr) {
        // The message must be built before Unload, which resets m_pipl and with it the entry
        // point's name.
        error = "'" + path + "' does not export its entry point '" + m_pipl.entryPoint + "'";
        Unload();
        return false;
    }
    m_dllMain = reinterpret_cast<DllMainProc>(GetProcAddress(m_module, "DllMain"));
    // DllMain is optional: a module that does not export it counts as attached.
    if (m_dllMain != nullptr && !m_dllMain(reinterpret_cast<HINSTANCE>(m_module), kProcessAttach, nullptr)) {
        error = "'" + path + "' refused to attach";
        // Cleared so that Unload sends no detach to a module that refused to attach.
        m_dllMain = nullptr;
        Unload();
        return false;
    }
    return true;
}

// Needs m_module set, and leaves unloading to Load when it fails.
bool PluginModule::ReadPipl(std::string& error)
{
    HRSRC resource = FindResourceA(m_module, MAKEINTRESOURCEA(kPiplResourceId), kPiplResourceType);
    if (resource == nullptr) {
        error = "the module carries no property list (PiPL resource)";
        return false;
    }
    HGLOBAL loaded = LoadResource(m_module, resource);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    const DWORD size = SizeofResource(m_module, resource);
    if (data == nullptr) {
        error = "the module's property list cannot be loaded";
        return false;
    }
    std::string why;
    if (!m_pipl.Parse(static_cast<const uint8_t*>(data), size, why)) {
        error = "the module's property list is damaged: " + why;
        return false;
    }
    return true;
}

void PluginModule::Unload()
{
    if (m_module == nullptr) {
        return;
    }
    if (m_dllMain != nullptr) {
        // The detach must precede FreeLibrary, since DllMain's code lies in the module.
        m_dllMain(reinterpret_cast<HINSTANCE>(m_module), kProcessDetach, nullptr);
    }
    FreeLibrary(m_module);
    m_module = nullptr;
    m_entry = nullptr;
    m_dllMain = nullptr;
    // The next Parse then starts from default values, with nothing left of this module's list.
    m_pipl = PiplInfo();
}
