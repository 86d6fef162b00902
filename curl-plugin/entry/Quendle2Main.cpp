// Quendle2.8bf's exported entry points. The module's one filter object and
// its shell live from load to unload.
#include "curl-plugin/filter/CurlApp.h"
#include "curl-plugin/filter/CurlPlugin.h"
#include "curl-plugin/ui/CurlMainWindow.h"
#include "framework/host/PluginShell.h"

namespace {

// The filter object with its windows: About shows the About window and a
// Start that asks for the dialog runs the main window.
class Quendle2Plugin : public CurlPlugin {
public:
    void OnAbout() override
    {
        CurlApp app;
        app.SetBridge(this);
        app.RunHostAbout();
    }

protected:
    DialogOutcome RunDialog() override { return CurlMainWindow::RunDialog(*this); }
};

Quendle2Plugin g_plugin;
PluginShell g_shell(g_plugin);

}  // namespace

QX_PLUGIN_EXPORTS(g_shell)
