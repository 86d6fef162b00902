#pragma once
#include <cstdint>

#include "framework/windows/AboutWindow.h"
#include "framework/base/String.h"
#include "framework/windows/SkinApp.h"

class CurlPlugin;

// Quendle2's application object for one About or Start call: made the global
// application for the call, pointed at the window to run (the About window
// or the main window), it runs that window over the host's window. It also
// opens the help file and gives the main window its status-line hints.
class CurlApp : public SkinApp {
public:
    static constexpr const char* kSkinFile = "resource.qxs4";
    static constexpr const char* kHelpFile = "help.pdf";
    static constexpr const char* kShadowFile = "EnableWindowShadows.txt";

    CurlApp();
    ~CurlApp() override;

    // The global application as Quendle2's, or null.
    static CurlApp* GetCurlApp();

    // Builds the window from the skin at the position (-32000, -32000
    // centres it) as an owned popup of the host's window, shows it and runs
    // the loop until it is destroyed: 0, or -1 when it cannot be built.
    int Run() override;

    void SetWindow(SkinWindow* window, const char* skinName);
    void UseAboutWindow() { SetWindow(&m_aboutWindow, AboutWindow::kSkinName); }
    SkinWindow* GetWindow() const { return m_window; }
    const String& GetWindowName() const { return m_windowName; }
    AboutWindow& GetAboutWindow() { return m_aboutWindow; }
    void SetPosition(int32_t x, int32_t y);
    int32_t GetX() const { return m_x; }
    int32_t GetY() const { return m_y; }

    // The plug-in's filter object, for the windows and the help file.
    void SetPlugin(CurlPlugin* plugin) { m_plugin = plugin; }
    CurlPlugin* GetPlugin() const { return m_plugin; }

    // Switches the shadows by the marker file and opens the skin beside the
    // plug-in, read-only and without checking its digest.
    bool OpenPluginSkin();

    // Opens help.pdf of the plug-in's folder; says so when it cannot.
    bool ShowHelp();
    // The status-line hint for what the pointer is over.
    const char* GetHint(const char* windowName, const char* controlName, uint8_t controlType) const;

    // The host's About call: the About window over the host's window, with
    // an application of its own for the call. The host's result is 0, or
    // -128 when the skin or the window cannot be had.
    static void RunHostAbout(CurlPlugin& plugin);

private:
    SkinWindow* m_window = nullptr;
    String m_windowName;
    AboutWindow m_aboutWindow;
    int32_t m_x = kUnsetCoord;
    int32_t m_y = kUnsetCoord;
    CurlPlugin* m_plugin = nullptr;
};
