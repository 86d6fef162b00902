#include "Quendle2Fixture.h"

#include <unistd.h>

#include "tools/curlparams/CurlScript.h"
#include "platform/driver.h"
#include "platform/sys_control.h"

std::filesystem::path Quendle2Fixture::s_folder;
PluginModule* Quendle2Fixture::s_module = nullptr;

void Quendle2Fixture::SetUpTestSuite()
{
    s_folder = std::filesystem::path(::testing::TempDir()) / ("quendle2_" + std::to_string(getpid()));
    std::filesystem::remove_all(s_folder);
    std::filesystem::create_directories(s_folder);
    std::filesystem::copy_file(QX_QUENDLE2, s_folder / "Quendle2.8bf");
    s_module = new PluginModule;
    std::string error;
    ASSERT_TRUE(s_module->Load((s_folder / "Quendle2.8bf").string(), error)) << error;
}

void Quendle2Fixture::TearDownTestSuite()
{
    delete s_module;
    s_module = nullptr;
    std::filesystem::remove_all(s_folder);
}

void Quendle2Fixture::SetUp()
{
    ASSERT_NE(s_module, nullptr);
    host.SetEntry(s_module->Entry());
    std::filesystem::remove(s_folder / "plugin.conf");
    std::filesystem::remove(s_folder / "script.txt");
    host.settings.scriptFile = (s_folder / "script.txt").string();
    host.settings.filterCase = kFilterCaseEditableTransparencyNoSelection;
    qx::driver::Answer ok;
    ok.result = IDOK;
    qx::driver::SetDefaultAnswer(qx::driver::kMessageBox, ok);
    qx::driver::ClearJournal();
    MakeTarget(kHostModeRGB, true);
}

void Quendle2Fixture::TearDown()
{
    qx::driver::ClearDefaultAnswer(qx::driver::kMessageBox);
}

std::string Quendle2Fixture::WindowsPath(const std::filesystem::path& path)
{
    return qx_sys_windows_path(path.c_str());
}

void Quendle2Fixture::MakeTarget(int16_t mode, bool alpha, int32_t width, int32_t height)
{
    ASSERT_TRUE(host.document.target.Create(mode, width, height, alpha));
    HostImage& t = host.document.target;
    for (int k = 0; k < t.ColorPlanes(); ++k)
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                t.Plane(k)[static_cast<size_t>(y) * width + x] = Value(k, y);
}

CurlParams Quendle2Fixture::HalfFold()
{
    CurlParams p;
    p.SetDefaults();
    p.curlMode = kCurlModeFold;
    p.foldAngle = 180;
    p.angle = 0;
    p.level = 50;
    p.quality = kQualityDraft;
    return p;
}

void Quendle2Fixture::Script(const CurlParams& params, int16_t playInfo)
{
    std::string error;
    ASSERT_TRUE(CurlScript::Write(host.settings.scriptFile, params, error)) << error;
    host.settings.playInfo = playInfo;
}

int16_t Quendle2Fixture::Run()
{
    before = host.document.target;
    return host.RunFilter();
}

bool Quendle2Fixture::Untouched() const
{
    const HostImage& now = host.document.target;
    if (now.PlaneCount() != before.PlaneCount())
        return false;
    for (int k = 0; k < now.PlaneCount(); ++k)
        if (!std::equal(now.Plane(k), now.Plane(k) + now.PixelCount(), before.Plane(k)))
            return false;
    return true;
}
