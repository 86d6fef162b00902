/*
 * Opens the setup container, copies its payload list into parallel arrays and hands over to the
 * wizard window. Run takes these steps in order and gives up with -1 when the container or the
 * list is unusable, so it starts the wizard only with a full list. GetDeployEntry puts one payload
 * file together again from the same index of each array, so the arrays must grow in step.
 */
#include "setup/pellick/SetupApp.h"

#include "framework/controls/StandardControls.h"
#include "framework/windows/ControlCodes.h"
#include "setup/SetupContainer.h"

namespace {

// The number is padded to two digits but not cut: 7 gives "_07" and 100 gives "_100".
String DeployKey(const char* format, uint32_t number)
{
    String key;
    key.Format(format, number);
    return key;
}

}  // namespace

SetupApp::SetupApp() : m_window(*this)
{
    RegisterStandardControls();
}

SetupApp::~SetupApp() = default;

int SetupApp::Run()
{
    if (!SetupContainer::Open(*this) || !ReadDeployList()) {
        SetupContainer::ReportCorrupt();
        return -1;
    }
    return RunWizard();
}

int SetupApp::RunWizard()
{
    SetMainWindow(&m_window);
    SetShadowSwitch(true);
    if (!m_window.CreateFromSkin(SetupWindow::kSkinName, kUnsetCoord, kUnsetCoord, nullptr)) {
        SetMainWindow(nullptr);
        return -1;
    }
    m_window.ComposeRect();
    m_window.Show();
    return SkinApp::Run();
}

bool SetupApp::ReadDeployList()
{
    ResourceContainer* container = GetSkinContainer();
    int32_t total = 0;
    if (!container || !container->GetInt(kTotalFilesKey, total) || total < 0)
        return false;
    m_totalFiles = 0;
    m_totalSize = 0;
    m_keys.Clear();
    m_names.Clear();
    m_hasShortcut.Clear();
    m_shortcuts.Clear();
    m_folders.Clear();
    // Keys count from 1 and the arrays from 0, so "file_01" is entry 0 of GetDeployEntry.
    for (uint32_t number = 1; number <= uint32_t(total); ++number) {
        int32_t size = 0;
        String name, folder, shortcut;
        if (!container->GetInt(DeployKey("Product>Deploy>size_%02u", number), size))
            return false;
        m_totalSize += uint32_t(size);  // summed as unsigned 32-bit values
        m_keys.Append(DeployKey("Product>Deploy>file_%02u", number), 0);
        if (!container->GetString(DeployKey("Product>Deploy>name_%02u", number), name))
            return false;
        m_names.Append(name, 0);
        if (!container->GetString(DeployKey("Product>Deploy>folder_%02u", number), folder))
            return false;
        m_folders.Append(folder, 0);
        // The key is required even for a file without a shortcut; its text is then empty.
        if (!container->GetString(DeployKey("Product>Deploy>icon_%02u", number), shortcut))
            return false;
        m_hasShortcut.Append(shortcut.IsEmpty() ? 0 : 1);
        m_shortcuts.Append(shortcut, 0);
        // Set last, so a failed read leaves the count at the last complete entry.
        m_totalFiles = number;
    }
    return true;
}

DeployEntry SetupApp::GetDeployEntry(uint32_t index) const
{
    DeployEntry entry;
    entry.key = m_keys.GetItemText(index);
    entry.name = m_names.GetItemText(index);
    entry.hasShortcut = m_hasShortcut.GetAt(index);
    entry.shortcut = m_shortcuts.GetItemText(index);
    entry.folder = m_folders.GetItemText(index);
    return entry;
}
