#pragma once
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/win32.h"

// A fresh folder for one test, removed afterwards. PathOf gives the name the
// framework opens files by: the Windows form (drive Z: is the Linux root)
// when the file mapping answers it, else the Linux path.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qxbase-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
        m_windowsNames = MapsWindowsNames(m_path);
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }

    std::string LinuxPath(const std::string& name) const { return m_path + "/" + name; }
    std::string PathOf(const std::string& name) const
    {
        return m_windowsNames ? WindowsForm(LinuxPath(name)) : LinuxPath(name);
    }

    // True when a file opened by its Windows form lands at the Linux path.
    static bool MapsWindowsNames(const std::string& folder)
    {
        const std::string probe = folder + "/probe";
        FILE* file = qx_fopen(WindowsForm(probe).c_str(), "wb");
        if (file == nullptr) {
            return false;
        }
        std::fclose(file);
        if (std::filesystem::exists(probe)) {
            std::filesystem::remove(probe);
            return true;
        }
        std::remove(WindowsForm(probe).c_str());
        return false;
    }

    bool UsesWindowsNames() const { return m_windowsNames; }

    static std::string WindowsForm(const std::string& linuxPath)
    {
        std::string windows = "Z:" + linuxPath;
        for (char& c : windows) {
            if (c == '/') {
                c = '\\';
            }
        }
        return windows;
    }

private:
    std::string m_path;
    bool m_windowsNames = false;
};
