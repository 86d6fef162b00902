/*
 * Ties the application object to the filter object and answers hint queries from the hint tables;
 * an About call builds its own application on the stack, which ends with the call.
 */
#include "curl-plugin/ui/CurlApp.h"

#include "curl-plugin/CurlPlugin.h"
#include "curl-plugin/ui/CurlHints.h"
#include "framework/controls/StandardControls.h"

CurlApp::CurlApp() : PluginApp(Shadows::kByMarkerFile)
{
    RegisterStandardControls();
}

CurlApp::~CurlApp() = default;

CurlApp* CurlApp::GetCurlApp()
{
    // The cast also gives null for a global application of another class.
    return dynamic_cast<CurlApp*>(SkinApp::GetGlobal());
}

void CurlApp::SetPlugin(CurlPlugin* plugin)
{
    m_plugin = plugin;
    SetBridge(plugin);
}

const char* CurlApp::GetHint(const char* windowName, const char* elementName, uint8_t /*mode*/,
                             uint8_t controlType) const
{
    return CurlHints::Find(elementName, windowName, controlType);
}

void CurlApp::RunHostAbout(CurlPlugin& plugin)
{
    CurlApp app;
    app.SetPlugin(&plugin);
    // The static member hides the base's method of the same name, so the call must be qualified.
    app.PluginApp::RunHostAbout();
}
