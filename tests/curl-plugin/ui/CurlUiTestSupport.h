#pragma once
// Shared pieces of the dialog tests: a plug-in folder with a skin, a filter
// object that runs the About call, and steps run one at a time whenever the
// program waits for input (as a user would act on what is on the screen).
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

#include "curl-plugin/ui/CurlApp.h"
#include "curl-plugin/CurlPlugin.h"
#include "platform/driver.h"
#include "tests/framework/windows/SkinTestSupport.h"
#include "tools/filterhost/FilterHost.h"
#include "tools/filterhost/HostWindow.h"

namespace curltest {

// Windows name of a Linux path (drive Z: is the root).
inline std::string WindowsName(const std::filesystem::path& path)
{
    std::string text = "Z:" + path.string();
    for (char& c : text)
        if (c == '/')
            c = '\\';
    return text;
}

// A name no other test process uses at the same time.
inline std::string UniqueName(const std::string& name)
{
    return name + "_" + std::to_string(::getpid());
}

inline uint32_t Rgba(int r, int g, int b, int a = 255)
{
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

// A folder that stands for the plug-in's own folder; gone after the test.
class PluginFolder {
public:
    explicit PluginFolder(const std::string& name)
    {
        m_path = std::filesystem::temp_directory_path() /
                 ("qx_curlui_" + UniqueName(name));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~PluginFolder() { std::filesystem::remove_all(m_path); }
    PluginFolder(const PluginFolder&) = delete;
    PluginFolder& operator=(const PluginFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // With the trailing backslash, as the plug-in keeps it.
    std::string WindowsPath() const { return WindowsName(m_path) + "\\"; }
    // Takes a closed skin container as the folder's resource.qxs4.
    bool InstallSkin(const std::filesystem::path& skin) const
    {
        std::error_code error;
        std::filesystem::copy_file(skin, m_path / CurlApp::kSkinFile,
                                   std::filesystem::copy_options::overwrite_existing, error);
        return !error;
    }

private:
    std::filesystem::path m_path;
};

// A filter object whose About call shows the About window.
class AboutBridge : public CurlPlugin {
public:
    void OnAbout() override { CurlApp::RunHostAbout(*this); }
};

// Steps run one per idle turn of the program's loop; none left: the idle
// turn does nothing, which lets the desktop end a run that can go no further.
class IdleSteps {
public:
    IdleSteps()
    {
        qx::driver::SetIdleHook([this](qx::driver::IdleContext context) { return Next(context); });
    }
    ~IdleSteps() { qx::driver::SetIdleHook(nullptr); }
    IdleSteps(const IdleSteps&) = delete;
    IdleSteps& operator=(const IdleSteps&) = delete;

    void Add(std::function<void()> step) { m_steps.push_back(std::move(step)); }
    size_t Left() const { return m_steps.size(); }

private:
    bool Next(qx::driver::IdleContext context)
    {
        if (context != qx::driver::IdleContext::GetMessage || m_steps.empty())
            return false;
        std::function<void()> step = std::move(m_steps.front());
        m_steps.pop_front();
        step();
        return true;
    }

    std::deque<std::function<void()>> m_steps;
};

// The visible window of the given title, or null.
inline HWND FindVisible(const std::string& title)
{
    for (const qx::driver::WindowInfo& info : qx::driver::ListWindows())
        if (info.title == title && info.visible)
            return info.hwnd;
    return nullptr;
}

inline qx::driver::WindowInfo InfoOf(HWND hwnd)
{
    for (const qx::driver::WindowInfo& info : qx::driver::ListWindows())
        if (info.hwnd == hwnd)
            return info;
    return {};
}

}  // namespace curltest
