#pragma once
// Pellick's application object: it opens the setup container carried in
// the program's own resources, reads the payload list from it and runs the
// wizard window, which asks it for the container and the list when it
// installs.
#include <cstdint>

#include "framework/base/ByteArray.h"
#include "framework/base/String.h"
#include "framework/base/StringArray.h"
#include "framework/windows/SkinApp.h"
#include "setup/pellick/SetupWindow.h"

// One payload file as the container lists it.
struct DeployEntry {
    String key;  // "Product>Deploy>file_NN": the compressed file
    String name;  // the file name written into the destination
    uint8_t hasShortcut = 0;
    String shortcut;  // the start-menu shortcut's name, empty for none
    String folder;  // sub-folder under the destination, empty for none
};

class SetupApp : public SkinApp {
public:
    static constexpr const char* kTotalFilesKey = "Product>Deploy>TotalFiles";

    SetupApp();
    ~SetupApp() override;

    // Opens and checks the container, reads the payload list and runs the
    // wizard until it is gone: 0, or -1 (after "Corrupt Setup File!") when
    // the container or its payload list is unusable.
    int Run() override;
    // Fills the payload list from the container; false when a required key
    // is missing or of another type.
    bool ReadDeployList();
    // Shows the wizard centred and runs the message loop (Run's last step).
    int RunWizard();

    SetupWindow& GetWindow() { return m_window; }
    uint32_t GetTotalFiles() const { return m_totalFiles; }
    uint32_t GetTotalSize() const { return m_totalSize; }
    DeployEntry GetDeployEntry(uint32_t index) const;
    // Full paths of the files the install wrote, in payload order.
    StringArray& GetInstalledFiles() { return m_installedFiles; }

private:
    SetupWindow m_window;
    uint32_t m_totalFiles = 0;
    uint32_t m_totalSize = 0;
    StringArray m_keys;
    StringArray m_names;
    ByteArray m_hasShortcut;
    StringArray m_shortcuts;
    StringArray m_folders;
    StringArray m_installedFiles;
};
