#pragma once
// A filter object run in-process through its plug-in shell by filterhost, as
// the module's PluginMain runs it, with the host's window on the desktop.
// One ShellRun is current at a time: the host's entry goes to the newest.
// FilterInFolder gives the object a folder of the test's own: the shell sets
// the folder from the module's path on every call (here the test program's),
// so the object takes the test's folder again when its handlers run.
#include <string>

#include "framework/base/String.h"
#include "framework/host/HostBridge.h"
#include "framework/host/PluginShell.h"
#include "tools/filterhost/FilterHost.h"
#include "tools/filterhost/HostWindow.h"

template <class Filter>
class FilterInFolder : public Filter {
public:
    void OnAbout() override
    {
        this->SetPluginFolder(String(folder.c_str()));
        Filter::OnAbout();
    }
    void OnStart() override
    {
        this->SetPluginFolder(String(folder.c_str()));
        Filter::OnStart();
    }

    // The Windows name of the folder with its trailing backslash.
    std::string folder;
};

class ShellRun {
public:
    explicit ShellRun(HostBridge& filter) : shell(filter)
    {
        s_current = this;
        host.SetEntry(&Entry);
    }
    ~ShellRun()
    {
        if (s_current == this)
            s_current = nullptr;
    }
    ShellRun(const ShellRun&) = delete;
    ShellRun& operator=(const ShellRun&) = delete;

    // The host's window on the desktop (after a test has reset the desktop).
    void OpenHostWindow() { host.SetHostWindow(hostWindow.Create("host")); }

    PluginShell shell;
    HostWindow hostWindow;
    FilterHost host;

private:
    static void Entry(int16_t selector, void* record, intptr_t* data, int16_t* result)
    {
        if (s_current != nullptr)
            s_current->shell.Main(selector, record, data, result);
    }

    static inline ShellRun* s_current = nullptr;
};
