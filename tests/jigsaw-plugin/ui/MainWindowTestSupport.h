#pragma once
// The main window's tests: Varnix2's filter object in-process in a folder of
// its own with the shipped skin, run by filterhost with the Parameters
// selector so that Start opens the dialog, and worked one step per idle
// turn of the window's loop, as a user would. The test program carries the
// module's cursors and stands in as the module.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "framework/base/CrtRandom.h"
#include "framework/host/PluginApp.h"
#include "framework/windows/ControlCodes.h"
#include "framework/windows/SkinApp.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/CutterBase.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"
#include "platform/driver.h"
#include "support/EncodedImages.h"
#include "support/IdleSteps.h"
#include "support/ShellRun.h"
#include "support/TempFolder.h"
#include "support/UiDriving.h"

namespace jigsawui {

using namespace uitest;

// The filter object with its dialog, in the test's folder; a test may give
// it a main window of its own making.
class DialogFilter : public FilterInFolder<JigsawFilter> {
public:
    std::function<std::unique_ptr<JigsawDialogWindow>()> makeWindow;

protected:
    std::unique_ptr<JigsawDialogWindow> NewMainWindow() override
    {
        if (makeWindow)
            return makeWindow();
        return std::make_unique<JigsawMainWindow>();
    }
};

using Steps = WindowSteps<JigsawMainWindow>;

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qx::driver::Reset();
        CrtRandom::Seed(1);
        ASSERT_TRUE(m_folder.CopyIn(QX_VARNIX2_SKIN, PluginApp::kSkinFile));
        filter.folder = m_folder.WindowsFolder();
        filter.SetModuleInstance(GetModuleHandleA(nullptr));
        run.OpenHostWindow();
        host.settings.parameters = true;
        host.settings.filterCase = kFilterCaseFlatImageNoSelection;
        MakeTarget(kHostModeRGB, 600, 400);
    }

    void TearDown() override
    {
        SkinApp::SetGlobal(nullptr);
        qx::driver::Reset();
    }

    // A layer of soft bands, fully opaque.
    void MakeTarget(int16_t mode, int32_t width, int32_t height)
    {
        ASSERT_TRUE(host.document.target.Create(mode, width, height, false));
        HostImage& t = host.document.target;
        for (int k = 0; k < t.ColorPlanes(); ++k)
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x)
                    t.Plane(k)[size_t(y) * width + x] = uint8_t(60 + (x / 7 + y / 5 + 40 * k) % 120);
    }

    // Runs the filter; the steps work the window while it is open, and a
    // last step cancels it unless the test closes it itself.
    int16_t Run(Steps& steps, bool closeWhenDone = true)
    {
        if (closeWhenDone)
            steps.Add([](JigsawMainWindow& w) { w.EndDialog(); });
        const int16_t result = host.RunFilter();
        stepsLeft = steps.Left();
        EXPECT_EQ(stepsLeft, 0u) << "the window closed before every step ran";
        return result;
    }

    std::filesystem::path Folder() const { return m_folder.Path(); }

private:
    TempFolder m_folder;

protected:
    DialogFilter filter;
    ShellRun run{filter};
    FilterHost& host = run.host;
    size_t stepsLeft = 0;
};

// The point of a window at its client coordinates, on the screen.
inline POINT OnScreen(SkinWindow& window, int32_t x, int32_t y)
{
    return ToScreen(window, x, y);
}

// A value of the main window's popup menus chosen, as the menu sends it.
inline bool Menu(JigsawMainWindow& w, uint16_t value)
{
    return w.OnControlNotify(kNotifyMenuCommand, 0, "", kControlMenu, &value);
}

}  // namespace jigsawui
