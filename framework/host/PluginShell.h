#pragma once
#include <cstdint>

#include "framework/base/String.h"
#include "platform/win32.h"

class HostBridge;

// The outer layer both filter plug-ins share: the DLL entry, PluginMain's
// common steps and selector dispatch, the About and Start glue and the lookup
// of the plug-in's own folder. Each module keeps one shell over its global
// filter object and forwards its exported entry points to it.
class PluginShell {
public:
    explicit PluginShell(HostBridge& bridge) : m_bridge(bridge) {}

    // Keeps the module instance on process attach; 1 for every reason.
    BOOL OnDllMain(HINSTANCE instance, DWORD reason);

    // PluginMain: keeps the call's pointers, finds the folder, sets the
    // result to 0 and dispatches the selector.
    void Main(int16_t selector, void* record, intptr_t* data, int16_t* result);

    // Owner window from the about record's platform data, then OnAbout.
    void RunAboutSelector();
    // Owner window from the filter record's platform data, then OnStart;
    // a successful Start with the record-info flag set asks the host to
    // record the dialog as required.
    void RunStartSelector();

    // Recomputes the module path and the folder (up to and including the
    // last backslash); on any failure the folder keeps its value.
    [[nodiscard]] bool FindModuleFolder();

    const String& GetFolder() const { return m_folder; }

private:
    void DispatchStart();
    void SetResult(int16_t code);

    HostBridge& m_bridge;
    HINSTANCE m_instance = nullptr;
    String m_folder;
    void* m_record = nullptr;
    intptr_t* m_data = nullptr;
    int16_t* m_result = nullptr;
};

// Defines a module's two exported entry points over its shell object.
#define QX_PLUGIN_EXPORTS(shell)                                                                                       \
    extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID)           \
    {                                                                                                                  \
        return (shell).OnDllMain(instance, reason);                                                                    \
    }                                                                                                                  \
    extern "C" __attribute__((visibility("default"))) void PluginMain(int16_t selector, void* record, intptr_t* data,  \
                                                                      int16_t* result)                                 \
    {                                                                                                                  \
        (shell).Main(selector, record, data, result);                                                                  \
    }
