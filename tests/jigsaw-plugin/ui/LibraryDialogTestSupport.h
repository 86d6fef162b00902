#pragma once
// The jigsaw plug-in's modal dialogs (presets, shape name, preferences,
// channel list) run alone in a dialog Start of the filter object: filterhost
// serves the document, the shipped skin is in the test's folder, and the
// test's steps work the dialog one idle turn at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "framework/driver/WindowShot.h"
#include "framework/host/PluginApp.h"
#include "framework/windows/SkinApp.h"
#include "jigsaw-plugin/files/PresetLibrary.h"
#include "jigsaw-plugin/filter/JigsawApp.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "platform/driver.h"
#include "support/IdleSteps.h"
#include "support/ShellRun.h"
#include "support/ShotFolder.h"
#include "support/TempFolder.h"
#include "support/UiDriving.h"

namespace librarytest {

using namespace uitest;

// The filter object whose dialog Start runs the test's dialog instead of
// the main window.
class DialogFilter : public FilterInFolder<JigsawFilter> {
public:
    std::function<void(JigsawFilter&)> dialog;
    bool ran = false;

protected:
    DialogOutcome RunDialog() override
    {
        JigsawApp app(*this);
        SkinApp::GlobalScope scope(&app);
        ran = app.OpenPluginSkin();
        if (ran && dialog)
            dialog(*this);
        return DialogOutcome::kCancelled;
    }
};

// The visible skinned window of that skin name, as its class.
template <class Window>
Window* Top(const char* skinName)
{
    const HWND hwnd = FindVisible(skinName);
    if (hwnd == nullptr)
        return nullptr;
    return dynamic_cast<Window*>(reinterpret_cast<SkinWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)));
}

// Clicks a named element of the visible window of that skin name.
inline void ClickIn(const char* skinName, const char* element)
{
    SkinWindow* window = Top<SkinWindow>(skinName);
    ASSERT_NE(window, nullptr) << skinName;
    ClickElement(*window, element);
}

class LibraryDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qx::driver::Reset();
        ASSERT_TRUE(m_folder.CopyIn(QX_VARNIX2_SKIN, PluginApp::kSkinFile));
        filter.folder = m_folder.WindowsFolder();
        filter.SetModuleInstance(GetModuleHandleA(nullptr));
        run.OpenHostWindow();
        host.settings.parameters = true;
        host.settings.filterCase = kFilterCaseFlatImageNoSelection;
        ASSERT_TRUE(host.document.target.Create(kHostModeRGB, 120, 80, false));
    }
    void TearDown() override
    {
        qx_sys_fail_create(nullptr);
        SkinApp::SetGlobal(nullptr);
        qx::driver::Reset();
    }

    // Runs a dialog Start whose dialog is `dialog`; the steps work it.
    void Run(IdleSteps& steps, std::function<void(JigsawFilter&)> dialog)
    {
        filter.dialog = std::move(dialog);
        host.RunFilter();
        EXPECT_TRUE(filter.ran);
        EXPECT_EQ(steps.Left(), 0u) << "the dialog closed before every step ran";
    }

    std::filesystem::path Folder() const { return m_folder.Path(); }
    // The plug-in folder as the filter object names it.
    String PluginFolder() const { return String(m_folder.WindowsFolder().c_str()); }
    std::string WindowsPath(const std::string& name) const { return m_folder.PathOf(name); }

    std::vector<uint8_t> FileBytes(const std::string& name) const
    {
        std::ifstream in(m_folder.LinuxPath(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    // ckss.data holding shapes of these names; shape i gets i + 1 anchors.
    void WriteLibrary(const std::vector<std::string>& names) const
    {
        PresetLibrary library;
        for (size_t i = 0; i < names.size(); ++i) {
            ShapePreset preset;
            preset.SetName(names[i].c_str());
            preset.count = uint8_t(i % 8 + 1);
            for (uint8_t a = 0; a < preset.count; ++a) {
                preset.u[a] = float(a + 1) / float(preset.count + 1);
                preset.h[a] = (a % 2 ? -0.2f : 0.25f) * float(i % 3 + 1);
                preset.s[a] = 0.5f;
            }
            ASSERT_TRUE(library.Append(preset));
        }
        ASSERT_TRUE(library.WriteFile(PluginFolder()));
    }

    // The names in ckss.data, in file order.
    std::vector<std::string> LibraryNames() const
    {
        PresetLibrary library;
        std::vector<std::string> names;
        if (!library.ReadFile(PluginFolder()))
            return names;
        for (uint32_t i = 0; i < library.GetCount(); ++i)
            names.emplace_back(library.NameAt(i));
        return names;
    }

    // A screenshot of the window for people to look at, in the build tree.
    static void Shot(SkinWindow& window, const std::string& name)
    {
        const std::filesystem::path folder = ShotFolder();
        std::string error;
        EXPECT_TRUE(WindowShot::WritePng((folder / name).string(), qx::driver::CaptureWindow(window.GetHwnd()), error))
            << error;
    }

private:
    TempFolder m_folder;

protected:
    DialogFilter filter;
    ShellRun run{filter};
    FilterHost& host = run.host;
};

}  // namespace librarytest
