#pragma once
#include <cstdint>

#include "framework/host/PluginApp.h"

// Quendle2's application object for one About or Start call: the plug-in
// application with the standard controls, shadows while the marker file lies
// beside the plug-in, and the main window's status-line hints.
class CurlApp : public PluginApp {
public:
    CurlApp();
    ~CurlApp() override;

    // The main window's hints (its name is "Main"; other windows have none).
    const char* GetHint(const char* windowName, const char* elementName, uint8_t mode,
                        uint8_t controlType) const override;
};
