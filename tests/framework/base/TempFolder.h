#pragma once
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/sys_control.h"

// A fresh folder for one test, removed afterwards. PathOf gives the Windows
// name the framework opens files by.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qxbase-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }

    std::string LinuxPath(const std::string& name) const { return m_path + "/" + name; }
    std::string PathOf(const std::string& name) const { return WindowsForm(LinuxPath(name)); }

    // The Windows name of any Linux path (drive Z: is the Linux root).
    static std::string WindowsForm(const std::string& linuxPath) { return qx_sys_windows_path(linuxPath.c_str()); }
    // Kept for callers written before the file mapping: it always maps now.
    static bool MapsWindowsNames(const std::string&) { return true; }
    bool UsesWindowsNames() const { return true; }

private:
    std::string m_path;
};
