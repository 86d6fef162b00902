#pragma once
#include <cstdint>

#include "framework/base/String.h"
#include "framework/windows/AboutWindow.h"
#include "framework/windows/SkinApp.h"

class HostBridge;
class SkinControl;

// A plug-in's application object for one About or Start call. Made the
// global application for the call, it switches the windows' shadows, opens
// the skin beside the plug-in, builds its root window (the About window or
// the plug-in's main window) at its stored position as an owned popup of the
// host's window and runs it over the host's window. It also opens the help
// file for the windows and answers their questions for status-line hints
// (GetHint, which each plug-in fills from its own tables).
class PluginApp : public SkinApp {
public:
    static constexpr const char* kSkinFile = "resource.qxs4";
    static constexpr const char* kHelpFile = "help.pdf";
    static constexpr const char* kMainWindowName = "Main";
    static constexpr const char* kRootOpener = "ROOT";
    static constexpr const char* kReady = "Ready...";
    // Run's result when the root window cannot be built.
    static constexpr int kNotBuilt = -1;

    // Whether the windows get shadows: while the marker file lies beside the
    // plug-in, or always.
    enum class Shadows : uint8_t {
        kByMarkerFile,
        kAlways
    };

    explicit PluginApp(Shadows shadows = Shadows::kByMarkerFile);
    ~PluginApp() override;

    // The global application as a plug-in's, or null.
    static PluginApp* GetPluginApp();

    // The plug-in's filter object, for the windows, the skin and the help file.
    void SetBridge(HostBridge* bridge) { m_bridge = bridge; }

    // The window Run builds and its skin name; the position (kUnsetCoord,
    // kUnsetCoord) centres it.
    void SetRoot(SkinWindow* window, const char* skinName);
    void SetPosition(int32_t x, int32_t y);

    // Builds the root from the skin as an owned popup of the host's window,
    // shows it and runs the loop until it is destroyed: 0, or kNotBuilt.
    int Run() override;

    // Switches the shadows and opens the skin beside the plug-in, read-only
    // and without checking its digest.
    [[nodiscard]] bool OpenPluginSkin();
    // Opens help.pdf of the plug-in's folder; says so when it cannot.
    [[nodiscard]] bool ShowHelp();
    // The windows' Help command: ShowHelp of the global application (which
    // says it cannot when there is none).
    [[nodiscard]] static bool ShowGlobalHelp();
    // The status-line hint for an element of a window (its skin name, or a
    // zone's name; empty over nothing), by the window's mode where the
    // window has modes. "Ready..." here; each plug-in answers from its table.
    virtual const char* GetHint(const char* windowName, const char* elementName, uint8_t mode,
                                uint8_t controlType) const;
    // The hint through the global application; "Ready..." without one.
    static const char* FindHint(const char* windowName, const char* elementName, uint8_t mode, uint8_t controlType);
    // The hint for what the pointer is over: a control by its skin name and
    // kind, or nothing (an empty name of kind kHintNothingType).
    static const char* FindControlHint(const char* windowName, const SkinControl* control, uint8_t mode);
    static constexpr uint8_t kHintNothingType = 0x80;

    // The host's About call: the About window over the host's window, with
    // this application global for the call. The host's result is 0, or -128
    // when the skin or the window cannot be had.
    void RunHostAbout();
    // A Start's dialog: the main window at its stored place ("Main" over
    // "ROOT") over the host's window, with this application global for the
    // call. Run's result, or kNotBuilt (result -128) when the skin cannot be
    // opened (the window then carries the skin's error code); the host's
    // result is 0 while the window runs.
    int RunMainWindow(SkinWindow& window);

private:
    Shadows m_shadows;
    HostBridge* m_bridge = nullptr;
    SkinWindow* m_root = nullptr;
    String m_rootName;
    AboutWindow m_about;
    int32_t m_x;
    int32_t m_y;
};
