// Varnix2 from Start to the written-back image without its dialog (the
// repeat of last.data), in-process through filterhost, from the host's
// Prepare to its Finish (the host's own copies of the document before and
// after the session are left out): a 4000 x 3000 CMYK
// layer with editable transparency and a 101 x 101 grid of pieces (10,201)
// with the default knife shape on every knife.
// - Puzzle mode: the pieces cut from the host's planes, each rendered with
//   the default effects, composed and written back (target under 0.4 s on
//   8 cores);
// - Layout mode: the knives drawn in the foreground colour (target under
//   0.15 s on 8 cores).
// Knives are anti-aliased hairlines (the default) or 2 pixels thick (a
// knife piece as large as the picture); the plug-in runs on one worker or
// on one per processor. Each with the run's peak resident memory beyond
// what was in use before.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "HostBenchMain.h"
#include "PeakMemory.h"
#include "framework/base/MemoryBuffer.h"
#include "jigsaw-plugin/engine/KnifeLayout.h"
#include "jigsaw-plugin/engine/LayoutBlob.h"
#include "platform/sys_control.h"
#include "tools/filterhost/FilterHost.h"
#include "tools/filterhost/PluginModule.h"

namespace {

constexpr int32_t kWidth = 4000;
constexpr int32_t kHeight = 3000;
constexpr uint16_t kGrid = 101;

bool WriteLastData(const std::filesystem::path& folder, bool puzzle, uint32_t thickness)
{
    KnifeLayout layout;
    if (!layout.SetEvenGrid(kGrid, kGrid, true))
        return false;
    layout.knifeThickness = thickness;
    layout.antiAliasing = 1;
    MemoryBuffer blob;
    uint32_t length = 0;
    if (!LayoutBlob::Write(layout, puzzle, nullptr, 0, blob, length))
        return false;
    std::ofstream out(folder / "last.data", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(blob.GetData()), length);
    return out.good();
}

// The machine's load over the last minute: the figures of a busy machine
// are not those of an idle one.
double LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

// Prepare, Start, Continue while the plug-in asks for data, Finish.
int16_t RunSelectors(FilterHost& host)
{
    int16_t result = host.Call(kFilterSelectorPrepare);
    if (result == kHostNoError)
        result = host.Call(kFilterSelectorStart);
    while (result == kHostNoError && host.RequestsPending()) {
        if (!host.ServePendingRequests(result))
            break;
        result = host.Call(kFilterSelectorContinue);
    }
    if (result == kHostNoError)
        result = host.Call(kFilterSelectorFinish);
    return result;
}

void RepeatToWrittenBack(benchmark::State& state)
{
    const bool puzzle = state.range(0) != 0;
    const auto thickness = uint32_t(state.range(1));
    qx_sys_set_processor_count(uint32_t(state.range(2)));  // 0: every processor
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("varnix2_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(QX_VARNIX2, folder / "Varnix2.8bf", std::filesystem::copy_options::overwrite_existing);
    PluginModule module;
    std::string error;
    if (!module.Load((folder / "Varnix2.8bf").string(), error) || !WriteLastData(folder, puzzle, thickness)) {
        state.SkipWithError(error.empty() ? "cannot write last.data" : error.c_str());
        return;
    }
    FilterHost host;
    host.SetEntry(module.Entry());
    host.settings.filterCase = kFilterCaseEditableTransparencyNoSelection;
    host.settings.scriptFile = (folder / "script.txt").string();
    HostImage layer;
    if (!layer.Create(kHostModeCMYK, kWidth, kHeight, true)) {
        state.SkipWithError("cannot create the layer");
        return;
    }
    for (int k = 0; k < 4; ++k)
        for (size_t i = 0; i < layer.PixelCount(); ++i)
            layer.Plane(k)[i] = uint8_t(i * (k + 3) / 7 + (i >> 12));

    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        host.document.target = layer;
        if (!host.BeginSession()) {
            state.SkipWithError(host.LastError().c_str());
            break;
        }
        state.ResumeTiming();
        int16_t result = 0;
        const double used = PeakMegabytes([&] { result = RunSelectors(host); });
        state.PauseTiming();
        const bool ended = host.EndSession(result == kHostNoError);
        peak = std::max(peak, used);
        if (result != kHostNoError || !ended)
            state.SkipWithError("the filter failed");
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak;
    state.counters["pieces"] = double(kGrid) * kGrid;
    state.counters["load"] = LoadAverage();
    module.Unload();
    std::filesystem::remove_all(folder);
    qx_sys_set_processor_count(0);
}

}  // namespace

BENCHMARK(RepeatToWrittenBack)
    ->ArgNames({"puzzle", "knife", "threads"})
    ->ArgsProduct({{1, 0}, {0, 2}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
int main(int argc, char** argv)
{
    return RunHostBenchmarks(argc, argv);
}
