#pragma once
#include <cstdint>

#include "framework/host/PluginApp.h"

class CurlPlugin;

// Quendle2's application object for one About or Start call: the plug-in
// application with the standard controls, shadows while the marker file lies
// beside the plug-in, and the main window's status-line hints.
class CurlApp : public PluginApp {
public:
    CurlApp();
    ~CurlApp() override;

    // The global application as Quendle2's, or null.
    static CurlApp* GetCurlApp();

    // The plug-in's filter object, for the windows and the help file.
    void SetPlugin(CurlPlugin* plugin);
    CurlPlugin* GetPlugin() const { return m_plugin; }

    // The main window's hints (its name is "Main"; other windows have none).
    const char* GetHint(const char* windowName, const char* elementName, uint8_t mode,
                        uint8_t controlType) const override;

    // The host's About call: the About window over the host's window. The
    // host's result is 0, or -128 when the skin or the window cannot be had.
    static void RunHostAbout(CurlPlugin& plugin);

private:
    CurlPlugin* m_plugin = nullptr;
};
