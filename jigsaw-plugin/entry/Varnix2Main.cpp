// Varnix2.8bf's exported entry points. The module's one filter object and
// its shell live from load to unload.
#include <new>

#include "framework/host/PluginShell.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

namespace {

// The filter object with its main window.
class Varnix2Filter : public JigsawFilter {
protected:
    std::unique_ptr<JigsawDialogWindow> NewMainWindow() override
    {
        return std::unique_ptr<JigsawDialogWindow>(new (std::nothrow) JigsawMainWindow);
    }
};

Varnix2Filter g_filter;
PluginShell g_shell(g_filter);

}  // namespace

QX_PLUGIN_EXPORTS(g_shell)
