// The host's per-pixel loops on a 4000 x 3000 picture, on one worker and on
// every core (workers 0): a decoded file's planes into a CMYK document, the
// layer served to a plug-in in bands and its output taken back (all planes
// interleaved in one request, or one plane a request as the plug-ins ask),
// the merged image of a document with a second layer, and the fast PNG write.
// Each with the peak resident memory the call adds.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchCheck.h"
#include "HostBenchMain.h"
#include "PeakMemory.h"
#include "platform/sys_control.h"
#include "tools/filterhost/FilterHost.h"
#include "tools/filterhost/ImageFiles.h"

namespace {

constexpr int32_t kWidth = 4000;
constexpr int32_t kHeight = 3000;

// Smooth light and shade under a sensor's noise, so that the PNG write
// compresses as it does a photograph.
const std::vector<uint8_t>& PhotoPlane(int plane)
{
    static std::vector<uint8_t> planes[4];
    std::vector<uint8_t>& pixels = planes[plane];
    if (pixels.empty()) {
        pixels.resize(size_t(kWidth) * kHeight);
        uint32_t noise = 12345u + uint32_t(plane);
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                noise = noise * 1664525u + 1013904223u;
                const int grain = int((noise >> 24) % 25) - 12;
                const int light = 40 + x * (60 + plane * 40) / kWidth + y * (120 - plane * 30) / kHeight;
                pixels[size_t(y) * kWidth + size_t(x)] = uint8_t(std::clamp(light + grain, 0, 255));
            }
        }
    }
    return pixels;
}

HostImage PhotoLike(int16_t mode, bool withAlpha)
{
    HostImage image;
    const std::vector<uint8_t> opaque(size_t(kWidth) * kHeight, 255);
    BENCH_CHECK(image.CreateFromRgba(mode, kWidth, kHeight, PhotoPlane(0).data(), PhotoPlane(1).data(),
                                     PhotoPlane(2).data(), withAlpha ? PhotoPlane(3).data() : nullptr, withAlpha));
    return image;
}

// The workers of the pool for one benchmark: 1, or 0 for every core.
class Workers {
public:
    explicit Workers(const benchmark::State& state) { qx_sys_set_processor_count(uint32_t(state.range(0))); }
    ~Workers() { qx_sys_set_processor_count(0); }
};

void FileToCmyk(benchmark::State& state)
{
    const Workers workers(state);
    HostImage image;
    double peak = 0;
    for (auto _ : state) {
        peak = PeakMegabytes([&] {
            BENCH_CHECK(image.CreateFromRgba(kHostModeCMYK, kWidth, kHeight, PhotoPlane(0).data(), PhotoPlane(1).data(),
                                             PhotoPlane(2).data(), PhotoPlane(3).data(), true));
        });
    }
    state.counters["peak_MB"] = peak;
}
BENCHMARK(FileToCmyk)->ArgName("workers")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// A plug-in that reads every band and writes it back unchanged: all planes
// of a band in one request, or one plane a request.
bool g_onePlaneARequest = false;

void CopyBands(FilterRecord* r, int16_t* result)
{
    const HostRect16 filter = r->filterRect;
    const int planes = g_onePlaneARequest ? 1 : r->planes;
    const int rows = std::max(1, r->maxSpace / (planes * (filter.right - filter.left)));
    for (int16_t lo = 0; lo < r->planes; lo = int16_t(lo + planes)) {
        for (int top = filter.top; top < filter.bottom; top += rows) {
            r->inRect = {int16_t(top), filter.left, int16_t(std::min<int>(top + rows, filter.bottom)), filter.right};
            r->outRect = r->inRect;
            r->inLoPlane = r->outLoPlane = lo;
            r->inHiPlane = r->outHiPlane = int16_t(lo + planes - 1);
            if ((*result = r->advanceState()) != 0) {
                return;
            }
            const size_t bytes = size_t(filter.right - filter.left) * size_t(planes);
            for (int y = 0; y < r->inRect.bottom - r->inRect.top; ++y) {
                std::memcpy(static_cast<uint8_t*>(r->outData) + y * r->outRowBytes,
                            static_cast<const uint8_t*>(r->inData) + y * r->inRowBytes, bytes);
            }
        }
    }
    r->inRect = r->outRect = HostRect16{};
}

void CopyEntry(int16_t selector, void* record, intptr_t*, int16_t* result)
{
    if (selector == kFilterSelectorStart) {
        CopyBands(static_cast<FilterRecord*>(record), result);
    }
}

// The whole session: the source and output planes, every band served and
// written back, the output applied to the document.
void ServeBands(benchmark::State& state)
{
    const Workers workers(state);
    g_onePlaneARequest = state.range(1) == 1;
    const HostImage layer = PhotoLike(kHostModeRGB, true);
    double peak = 0;
    for (auto _ : state) {
        FilterHost host;
        host.SetEntry(CopyEntry);
        host.document.target = layer;
        peak = PeakMegabytes([&] { BENCH_CHECK(host.RunFilter() == kHostNoError); });
    }
    state.counters["peak_MB"] = peak;
}
BENCHMARK(ServeBands)
    ->ArgNames({"workers", "one_plane"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void MergeTwoLayers(benchmark::State& state)
{
    const Workers workers(state);
    HostDocument document;
    document.target = PhotoLike(kHostModeRGB, true);
    DocumentLayer below;
    below.image = PhotoLike(kHostModeRGB, false);
    document.layers.push_back(below);
    HostImage merged;
    double peak = 0;
    for (auto _ : state) {
        peak = PeakMegabytes([&] { BENCH_CHECK(document.BuildMerged(merged)); });
    }
    state.counters["peak_MB"] = peak;
}
BENCHMARK(MergeTwoLayers)->ArgName("workers")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void WriteFastPng(benchmark::State& state)
{
    const Workers workers(state);
    const HostImage image = PhotoLike(kHostModeRGB, true);
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("qx_host_bands_" + std::to_string(getpid()) + ".png");
    double peak = 0;
    for (auto _ : state) {
        std::string error;
        peak = PeakMegabytes([&] { BENCH_CHECK(ImageFiles::SavePng(path.string(), image, error)); });
    }
    state.counters["peak_MB"] = peak;
    state.counters["file_MB"] = double(std::filesystem::file_size(path)) / 1e6;
    std::filesystem::remove(path);
}
BENCHMARK(WriteFastPng)->ArgName("workers")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
int main(int argc, char** argv)
{
    return RunHostBenchmarks(argc, argv);
}
