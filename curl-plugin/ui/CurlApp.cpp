#include "curl-plugin/ui/CurlApp.h"

#include "curl-plugin/ui/CurlHints.h"
#include "framework/base/File.h"
#include "framework/base/ShellOpen.h"
#include "framework/controls/StandardControls.h"
#include "curl-plugin/CurlPlugin.h"

namespace {

// Makes an application the global one for a scope and puts the previous one
// back when it ends, on every way out.
class GlobalAppScope {
public:
    explicit GlobalAppScope(SkinApp* app) : m_previous(SkinApp::GetGlobal()) { SkinApp::SetGlobal(app); }
    ~GlobalAppScope() { SkinApp::SetGlobal(m_previous); }
    GlobalAppScope(const GlobalAppScope&) = delete;
    GlobalAppScope& operator=(const GlobalAppScope&) = delete;

private:
    SkinApp* m_previous;
};

}  // namespace

CurlApp::CurlApp()
{
    RegisterStandardControls();
}

CurlApp::~CurlApp() = default;

CurlApp* CurlApp::GetCurlApp()
{
    return dynamic_cast<CurlApp*>(SkinApp::GetGlobal());
}

void CurlApp::SetWindow(SkinWindow* window, const char* skinName)
{
    m_window = window;
    m_windowName = String(skinName != nullptr ? skinName : "");
}

void CurlApp::SetPosition(int32_t x, int32_t y)
{
    m_x = x;
    m_y = y;
}

int CurlApp::Run()
{
    if (m_window == nullptr)
        return -1;
    SetMainWindow(m_window);
    m_window->SetHostWindow(GetOwnerWindow());
    if (!m_window->CreateFromSkin(m_windowName.CStr(), m_x, m_y, nullptr)) {
        SetMainWindow(nullptr);
        return -1;
    }
    m_window->ComposeRect();
    m_window->Show();
    SkinApp::Run();
    return 0;
}

bool CurlApp::OpenPluginSkin()
{
    if (m_plugin == nullptr)
        return false;
    const String& folder = m_plugin->GetPluginFolder();
    File marker;
    SetShadowSwitch(marker.Open(folder + kShadowFile, kFileRead));
    marker.Close();
    SetInstance(m_plugin->GetModuleInstance());
    return OpenSkinFromFile(folder + kSkinFile, false);
}

bool CurlApp::ShowHelp()
{
    if (m_plugin != nullptr && ShellOpen(m_plugin->GetPluginFolder() + kHelpFile))
        return true;
    ShowMessage("Cannot show 'help.pdf' file.", "Error!", nullptr);
    return false;
}

const char* CurlApp::GetHint(const char* windowName, const char* controlName, uint8_t controlType) const
{
    return CurlHints::Find(controlName, windowName, controlType);
}

void CurlApp::RunHostAbout(CurlPlugin& plugin)
{
    plugin.SetResultCancelled();
    CurlApp app;
    GlobalAppScope scope(&app);
    app.SetPlugin(&plugin);
    if (!app.OpenPluginSkin())
        return;
    app.UseAboutWindow();
    if (app.RunOverOwner(plugin.GetModuleInstance(), plugin.GetOwnerWindow()) == 0)
        plugin.SetResultOk();
}
