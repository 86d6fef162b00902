#pragma once
// The main window's tests: Quendle2's filter object in-process in a folder of
// its own with the shipped skin, run by filterhost with the Parameters
// selector so that Start opens the dialog, and worked through the stand-in
// driver one step per idle turn of the window's loop, as a user would.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "curl-plugin/filter/CurlPlugin.h"
#include "curl-plugin/ui/CurlMainWindow.h"
#include "framework/container/ResourceContainer.h"
#include "framework/controls/StaticText.h"
#include "framework/host/PluginApp.h"
#include "framework/windows/SkinApp.h"
#include "platform/driver.h"
#include "support/EncodedImages.h"
#include "support/IdleSteps.h"
#include "support/ShellRun.h"
#include "support/TempFolder.h"
#include "support/UiDriving.h"

namespace mainwin {

using namespace uitest;

inline std::string WindowsName(const std::filesystem::path& path)
{
    return TempFolder::WindowsForm(path.string());
}

inline bool WritePng(const std::filesystem::path& path, const qx::driver::Image& image)
{
    return encoded::WriteRgbaPng(path.string(), image.width, image.height, image.rgba.data());
}

// The filter object with its dialog, in the test's folder.
class DialogPlugin : public FilterInFolder<CurlPlugin> {
public:
    // Runs as the dialog is about to be built (a test arms a fault there).
    std::function<void()> beforeDialog;

protected:
    DialogOutcome RunDialog() override
    {
        if (beforeDialog)
            beforeDialog();
        return CurlMainWindow::RunDialog(*this);
    }
};

// Steps that work the main window while it is up.
using MainWindowSteps = WindowSteps<CurlMainWindow>;

class MainWindowTest : public ::testing::Test {
protected:
    static constexpr int32_t kWidth = 300;
    static constexpr int32_t kHeight = 200;

    void SetUp() override
    {
        qx::driver::Reset();
        ASSERT_TRUE(m_folder.CopyIn(QX_QUENDLE2_SKIN, PluginApp::kSkinFile));
        plugin.folder = m_folder.WindowsFolder();
        run.OpenHostWindow();
        host.settings.parameters = true;
        host.settings.filterCase = kFilterCaseEditableTransparencyNoSelection;
        MakeTarget(kHostModeRGB, kWidth, kHeight);
    }

    void TearDown() override
    {
        SkinApp::SetGlobal(nullptr);
        qx::driver::Reset();
    }

    // A layer of colour bands and a diagonal ramp, fully opaque.
    void MakeTarget(int16_t mode, int32_t width, int32_t height)
    {
        ASSERT_TRUE(host.document.target.Create(mode, width, height, true));
        HostImage& t = host.document.target;
        for (int k = 0; k < t.ColorPlanes(); ++k)
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x)
                    t.Plane(k)[size_t(y) * width + x] = uint8_t((x * (k + 1) + y * (3 - k)) & 0xFF);
    }

    // Runs the filter; the steps work the window while it is open.
    int16_t Run(MainWindowSteps& steps)
    {
        const int16_t result = host.RunFilter();
        stepsLeft = steps.Left();
        return result;
    }

    std::filesystem::path Folder() const { return m_folder.Path(); }
    std::filesystem::path ConfPath() const { return Folder() / "plugin.conf"; }

    // plugin.conf read after the run.
    bool OpenConf(ResourceContainer& conf) const
    {
        return conf.Open(String(WindowsName(ConfPath()).c_str()), kReadOnly);
    }
    CurlParams StoredParams() const
    {
        CurlParams params;
        params.SetDefaults();
        ResourceContainer conf;
        MemoryBuffer blob;
        if (OpenConf(conf) && conf.GetBlob(String("Values>AllCurlParams"), blob)) {
            EXPECT_TRUE(params.Load(blob.GetData(), blob.GetSize()));
        }
        return params;
    }

private:
    TempFolder m_folder;

protected:
    DialogPlugin plugin;
    ShellRun run{plugin};
    FilterHost& host = run.host;
    HostWindow& hostWindow = run.hostWindow;
    size_t stepsLeft = 0;
};

}  // namespace mainwin
