#pragma once
// A fresh folder for one test, removed afterwards. The framework opens files
// by their Windows names: PathOf gives a file's, WindowsFolder the folder's
// own with the trailing backslash a plug-in keeps its folder with.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/sys_control.h"

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qxtest-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string LinuxPath(const std::string& name) const { return (m_path / name).string(); }
    std::string PathOf(const std::string& name) const { return WindowsForm(LinuxPath(name)); }
    std::string WindowsFolder() const { return WindowsForm(m_path.string()) + "\\"; }

    // Copies a file in under the name; false when it cannot.
    bool CopyIn(const std::filesystem::path& file, const std::string& name) const
    {
        std::error_code error;
        std::filesystem::copy_file(file, m_path / name, std::filesystem::copy_options::overwrite_existing, error);
        return !error;
    }

    // The Windows name of any Linux path (drive Z: is the Linux root).
    static std::string WindowsForm(const std::string& linuxPath) { return qx_sys_windows_path(linuxPath.c_str()); }

private:
    std::filesystem::path m_path;
};
