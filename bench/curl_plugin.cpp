// Quendle2 from Start to the written-back image, in-process through
// filterhost: the Start selector on a 4000 x 3000 RGB layer with editable
// transparency, default parameters, at each render quality, on one worker
// and on as many as the machine has processors (threads 0). The host's
// session (its copies of the document) is set up outside the timing. Reports
// the process's peak resident memory during Start, the host's document and
// its copies included.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "BenchCheck.h"
#include "HostBenchMain.h"
#include "curl-plugin/CurlParams.h"
#include "platform/sys_control.h"
#include "tools/curlparams/CurlScript.h"
#include "tools/filterhost/FilterHost.h"
#include "tools/filterhost/PluginModule.h"

namespace {

constexpr int32_t kWidth = 4000;
constexpr int32_t kHeight = 3000;

// Resets the kernel's peak-resident mark, then reads it back in MB.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double PeakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

void WriteScript(const std::string& path, uint8_t quality)
{
    CurlParams params;
    params.SetDefaults();
    params.quality = quality;
    std::string error;
    BENCH_CHECK(CurlScript::Write(path, params, error));
}

void StartToWrittenBack(benchmark::State& state)
{
    const uint8_t quality = static_cast<uint8_t>(state.range(0));
    qx_sys_set_processor_count(static_cast<uint32_t>(state.range(1)));
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quendle2_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(QX_QUENDLE2, folder / "Quendle2.8bf", std::filesystem::copy_options::overwrite_existing);
    PluginModule module;
    std::string error;
    if (!module.Load((folder / "Quendle2.8bf").string(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    FilterHost host;
    host.SetEntry(module.Entry());
    host.settings.filterCase = kFilterCaseEditableTransparencyNoSelection;
    host.settings.scriptFile = (folder / "script.txt").string();
    HostImage layer;
    BENCH_CHECK(layer.Create(kHostModeRGB, kWidth, kHeight, true));
    for (int k = 0; k < 3; ++k)
        for (size_t i = 0; i < layer.PixelCount(); ++i)
            layer.Plane(k)[i] = static_cast<uint8_t>(i * (k + 3) / 7);

    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        host.document.target = layer;
        WriteScript(host.settings.scriptFile, quality);
        BENCH_CHECK(host.BeginSession());
        BENCH_CHECK(host.Call(kFilterSelectorPrepare) == kHostNoError);
        ResetPeak();
        state.ResumeTiming();
        const int16_t result = host.Call(kFilterSelectorStart);
        state.PauseTiming();
        peak = std::max(peak, PeakMegabytes());
        if (result != kHostNoError)
            state.SkipWithError("the filter failed");
        BENCH_CHECK(host.Call(kFilterSelectorFinish) == kHostNoError);
        BENCH_CHECK(host.EndSession(true));
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak;
    qx_sys_set_processor_count(0);
    module.Unload();
    std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(StartToWrittenBack)
    ->ArgNames({"quality", "threads"})
    ->ArgsProduct({{kQualityAuto, kQualityDraft, kQualityLow, kQualityNormal, kQualityHigh}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
int main(int argc, char** argv)
{
    return RunHostBenchmarks(argc, argv);
}
