/*
 * Keeps one loaded module and its folder in static members for a whole suite, while each test
 * object gets its own host and snapshot. LoadModule has to run before the first SetUp, which takes
 * the module's entry. Within a test, Run copies the target before filtering and Untouched compares
 * the result with that copy.
 */
#include "support/PluginModuleFixture.h"

#include <unistd.h>

#include <algorithm>

#include "platform/driver.h"
#include "platform/sys_control.h"

void PluginModuleFixture::LoadModule(const std::filesystem::path& module, const std::string& folderName)
{
    // The process id keeps parallel runs apart; the removal below clears what an earlier process
    // with the same id left behind.
    s_folder = std::filesystem::path(::testing::TempDir()) / (folderName + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(s_folder);
    std::filesystem::create_directories(s_folder);
    std::filesystem::copy_file(module, s_folder / module.filename());
    s_module = new PluginModule;
    std::string error;
    ASSERT_TRUE(s_module->Load((s_folder / module.filename()).string(), error)) << error;
}

void PluginModuleFixture::UnloadModule()
{
    delete s_module;
    s_module = nullptr;
    std::filesystem::remove_all(s_folder);
}

void PluginModuleFixture::SetUp()
{
    ASSERT_NE(s_module, nullptr);
    host.SetEntry(s_module->Entry());
    std::filesystem::remove(s_folder / "plugin.conf");
    std::filesystem::remove(s_folder / "script.txt");
    host.settings.scriptFile = (s_folder / "script.txt").string();
    qx::driver::Answer ok;
    ok.result = IDOK;
    qx::driver::SetDefaultAnswer(qx::driver::kMessageBox, ok);
    // Cleared last, so a test's journal starts without entries from earlier tests.
    qx::driver::ClearJournal();
}

void PluginModuleFixture::TearDown()
{
    qx::driver::ClearDefaultAnswer(qx::driver::kMessageBox);
}

std::string PluginModuleFixture::WindowsPath(const std::filesystem::path& path)
{
    return qx_sys_windows_path(path.c_str());
}

void PluginModuleFixture::MakeTarget(int16_t mode, bool alpha, int32_t width, int32_t height)
{
    ASSERT_TRUE(host.document.target.Create(mode, width, height, alpha));
    HostImage& t = host.document.target;
    // Only colour planes get the pattern. Plane 1 at row 2 holds 20 + 8 + 50 = 78, and larger sums
    // wrap at 256.
    for (int k = 0; k < t.ColorPlanes(); ++k)
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                t.Plane(k)[static_cast<size_t>(y) * width + x] = Value(k, y);
}

int16_t PluginModuleFixture::Run()
{
    before = host.document.target;
    return host.RunFilter();
}

bool PluginModuleFixture::Untouched() const
{
    const HostImage& now = host.document.target;
    // Compared first, so the loop never asks the snapshot for a plane it lacks.
    if (now.PlaneCount() != before.PlaneCount())
        return false;
    for (int k = 0; k < now.PlaneCount(); ++k)
        if (!std::equal(now.Plane(k), now.Plane(k) + now.PixelCount(), before.Plane(k)))
            return false;
    return true;
}
