/*
 * Runs one window of the plug-in over the host's, either About or the main dialog. Both entry
 * methods make this object the global application, open the skin, name the root with SetRoot and
 * call the bridge's RunAppModal; Run builds and shows that root. SetBridge has to come first,
 * since without a bridge they return at once. The root is cleared afterwards, so no window pointer
 * outlives its call.
 */
#include "framework/host/PluginApp.h"

#include "framework/host/HostBridge.h"
#include "framework/windows/SkinControl.h"

namespace {

constexpr const char* kNoHelpText = "Cannot show 'help.pdf' file.";
constexpr const char* kNoHelpCaption = "Error!";

}  // namespace

PluginApp::PluginApp(Shadows shadows) : m_shadows(shadows), m_x(HostBridge::kUnsetCoord), m_y(HostBridge::kUnsetCoord)
{}

PluginApp::~PluginApp() = default;

PluginApp* PluginApp::GetPluginApp()
{
    // The cast gives null both when there is no global application and when it is of another
    // class.
    return dynamic_cast<PluginApp*>(SkinApp::GetGlobal());
}

void PluginApp::SetRoot(SkinWindow* window, const char* skinName)
{
    m_root = window;
    m_rootName.AssignText(skinName != nullptr ? skinName : "");
}

void PluginApp::SetPosition(int32_t x, int32_t y)
{
    m_x = x;
    m_y = y;
}

int PluginApp::Run()
{
    if (m_root == nullptr)
        return kNotBuilt;
    // SetRoot cannot report a name it failed to store, so the failure surfaces here as the
    // window's error.
    if (m_rootName.HasError()) {
        m_root->SetError(m_rootName.GetError());
        return kNotBuilt;
    }
    SetMainWindow(m_root);
    m_root->SetHostWindow(GetOwnerWindow());
    // The main window is registered before it is created, so a failed creation has to withdraw it
    // again.
    if (!m_root->CreateFromSkin(m_rootName.CStr(), m_x, m_y, nullptr)) {
        SetMainWindow(nullptr);
        return kNotBuilt;
    }
    m_root->ComposeRect();
    m_root->Show();
    SkinApp::Run();
    return 0;
}

bool PluginApp::OpenPluginSkin()
{
    if (m_bridge == nullptr)
        return false;
    if (m_shadows == Shadows::kAlways)
        SetShadowSwitch(true);
    else
        m_bridge->DetectShadowSwitch(*this);
    return m_bridge->OpenAppSkin(*this, kSkinFile);
}

bool PluginApp::ShowHelp()
{
    if (m_bridge != nullptr && m_bridge->OpenFolderFileWithShell(kHelpFile))
        return true;
    ShowMessage(kNoHelpText, kNoHelpCaption, nullptr);
    return false;
}

bool PluginApp::ShowGlobalHelp()
{
    if (PluginApp* app = GetPluginApp())
        return app->ShowHelp();
    MessageBoxA(nullptr, kNoHelpText, kNoHelpCaption, MB_OK);
    return false;
}

const char* PluginApp::GetHint(const char* /*windowName*/, const char* /*elementName*/, uint8_t /*mode*/,
                               uint8_t /*controlType*/) const
{
    return kReady;
}

const char* PluginApp::FindHint(const char* windowName, const char* elementName, uint8_t mode, uint8_t controlType)
{
    const PluginApp* app = GetPluginApp();
    return app != nullptr ? app->GetHint(windowName, elementName, mode, controlType) : kReady;
}

const char* PluginApp::FindControlHint(const char* windowName, const SkinControl* control, uint8_t mode)
{
    if (control == nullptr)
        return FindHint(windowName, "", mode, kHintNothingType);
    return FindHint(windowName, control->GetName(), mode, control->GetType());
}

void PluginApp::RunHostAbout()
{
    if (m_bridge == nullptr)
        return;
    // Starts as cancelled so that the early return without a skin already carries the right
    // result; it becomes OK after a run that built its window.
    m_bridge->SetResultCancelled();
    GlobalScope scope(this);
    if (!OpenPluginSkin())
        return;
    SetRoot(&m_about, AboutWindow::kSkinName);
    if (m_bridge->RunAppModal(*this) != kNotBuilt)
        m_bridge->SetResultOk();
    SetRoot(nullptr, "");
}

int PluginApp::RunMainWindow(SkinWindow& window)
{
    if (m_bridge == nullptr)
        return kNotBuilt;
    GlobalScope scope(this);
    if (!OpenPluginSkin()) {
        // The window could not be built for the reason its skin could not be had.
        window.SetError(GetError());
        m_bridge->SetResultCancelled();
        return kNotBuilt;
    }
    SetRoot(&window, kMainWindowName);
    // Both begin as unset, the value that centres the window, in case no stored position is put
    // there.
    int32_t x = HostBridge::kUnsetCoord;
    int32_t y = HostBridge::kUnsetCoord;
    m_bridge->ReadWindowPos(String(kMainWindowName), String(kRootOpener), x, y);
    SetPosition(x, y);
    // Set before the run, unlike in RunHostAbout, so that a result set while the window runs is
    // not overwritten.
    m_bridge->SetResultOk();
    const int outcome = m_bridge->RunAppModal(*this);
    SetRoot(nullptr, "");
    return outcome;
}
