#pragma once
// A plug-in module as a host loads it: the module itself, its property
// list, and its entry point. Loading simulates the DLL attach that the
// system's loader would do; unloading the detach.
#include <string>

#include "hostapi/FilterRecord.h"
#include "platform/win32.h"
#include "tools/filterhost/PiplInfo.h"

class PluginModule {
public:
    PluginModule() = default;
    ~PluginModule();
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    // path: a Linux path. False with a message for a module that cannot be
    // loaded, carries no readable property list, is no runnable filter, or
    // lacks its entry point.
    [[nodiscard]] bool Load(const std::string& path, std::string& error);
    void Unload();

    bool IsLoaded() const { return m_module != nullptr; }
    HMODULE Handle() const { return m_module; }
    PluginEntryProc Entry() const { return m_entry; }
    const PiplInfo& Pipl() const { return m_pipl; }

private:
    typedef BOOL (*DllMainProc)(HINSTANCE, DWORD, LPVOID);

    [[nodiscard]] bool ReadPipl(std::string& error);

    HMODULE m_module = nullptr;
    PluginEntryProc m_entry = nullptr;
    DllMainProc m_dllMain = nullptr;
    PiplInfo m_pipl;
};
