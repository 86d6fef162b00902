#pragma once
// The plug-in's own folder: its settings store (plugin.conf), whole files
// kept beside the plug-in, and files opened with their associated program.
// The folder ends with a backslash so that a name can be appended directly.
#include <cstdint>

#include "framework/base/MemoryBuffer.h"
#include "framework/base/String.h"
#include "framework/container/ResourceContainer.h"

class ErrorState;

class PluginFiles {
public:
    explicit PluginFiles(ErrorState& errors) : m_errors(errors) {}

    void SetFolder(const String& folder) { m_folder = folder; }
    const String& GetFolder() const { return m_folder; }
    String PathOf(const char* name) const { return m_folder + name; }

    // Opened read-write; started empty when missing or damaged.
    [[nodiscard]] bool OpenConfigStore(const char* name);
    ResourceContainer* GetConfigStore() { return m_storeOpen ? &m_configStore : nullptr; }
    // Writes the digest when the store changed; false when that fails.
    [[nodiscard]] bool CloseConfigStore();

    [[nodiscard]] bool ReadFolderFile(MemoryBuffer& buffer, const char* name);
    [[nodiscard]] bool WriteFolderFile(const void* data, uint32_t size, const char* name);
    // Opens a file of the folder with its associated program.
    [[nodiscard]] bool OpenWithShell(const char* name);
    // True when the file can be opened for reading (its contents are not read).
    bool CanRead(const char* name) const;

private:
    ErrorState& m_errors;
    String m_folder;
    ResourceContainer m_configStore;
    uint8_t m_storeOpen = 0;
};
