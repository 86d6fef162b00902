#pragma once
#include <cstdint>
#include <memory>

#include "framework/host/PluginApp.h"
#include "jigsaw-plugin/filter/JigsawDialogWindow.h"

class JigsawFilter;

// Varnix2's application object for one About or dialog Start: the plug-in
// application with the standard controls, a shadow under every window, the
// About window and the main window, and the hints of every jigsaw window.
// The windows reach the filter object, its engine and plugin.conf through
// it.
class JigsawApp : public PluginApp {
public:
    explicit JigsawApp(JigsawFilter& filter);
    ~JigsawApp() override;

    // The global application as Varnix2's, or null.
    static JigsawApp* GetJigsawApp();

    JigsawFilter& GetFilter() const { return m_filter; }

    // The main window of a dialog Start (owned); the filter object gives it
    // the window its module makes.
    void SetDialogWindow(std::unique_ptr<JigsawDialogWindow> window);
    JigsawDialogWindow* GetDialogWindow() const { return m_mainWindow.get(); }

    // The hint for an element by the window key ("Main", "Cutter",
    // "ChannelsList", "Preferences", "PresetsManager", "Effect"); mode is the
    // main window's HintMode.
    const char* GetHint(const char* windowKey, const char* elementName, uint8_t mode,
                        uint8_t controlType) const override;

private:
    JigsawFilter& m_filter;
    std::unique_ptr<JigsawDialogWindow> m_mainWindow;
};
