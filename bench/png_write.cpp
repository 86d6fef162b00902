// filterhost's PNG output of a 4000 x 3000 photograph-like RGB layer with
// transparency: the fast default and the smallest file. Reports the file's
// size beside the time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "BenchCheck.h"
#include "tools/filterhost/HostImage.h"
#include "tools/filterhost/ImageFiles.h"

namespace {

constexpr int32_t kWidth = 4000;
constexpr int32_t kHeight = 3000;
constexpr int16_t kRgbMode = 3;

// Smooth light and shade under a sensor's noise of about +-12 levels, so the
// image compresses like a photograph and not like a drawing.
const HostImage& PhotoLike()
{
    static HostImage image;
    if (!image.IsEmpty())
        return image;
    BENCH_CHECK(image.Create(kRgbMode, kWidth, kHeight, true));
    uint32_t noise = 12345u;
    for (int plane = 0; plane < 3; ++plane) {
        uint8_t* pixels = image.Plane(plane);
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                noise = noise * 1664525u + 1013904223u;
                const int grain = int((noise >> 24) % 25) - 12;
                const int light = 40 + x * (60 + plane * 40) / kWidth + y * (120 - plane * 30) / kHeight;
                pixels[size_t(y) * kWidth + x] = uint8_t(std::clamp(light + grain, 0, 255));
            }
        }
    }
    return image;
}

void WritePng(benchmark::State& state)
{
    const HostImage& image = PhotoLike();
    const PngCompression compression = state.range(0) == 0 ? PngCompression::kFast : PngCompression::kSmallest;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("qx_png_write_" + std::to_string(getpid()) + ".png");
    for (auto _ : state) {
        std::string error;
        BENCH_CHECK(ImageFiles::SavePng(path.string(), image, compression, error));
    }
    state.counters["file_MB"] = double(std::filesystem::file_size(path)) / 1e6;
    std::filesystem::remove(path);
}
// 0: the fast default, 1: the smallest file.
BENCHMARK(WritePng)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
BENCHMARK_MAIN();
