// The layered PSD export at the format's layer limit: 32,767 layers, as
// Varnix2 writes one layer per piece. Two documents: single-pixel layers on
// a single-pixel document (the layer section alone), and small pieces
// tiling a 4000 x 3000 picture (the layer section and the merged image).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "BenchCheck.h"
#include "PeakMemory.h"
#include "framework/base/File.h"
#include "framework/imaging/PlanarImage.h"
#include "framework/imaging/PsdCodec.h"

namespace {

struct Export {
    PsdDocumentInfo document;
    std::vector<PsdLayerInfo> layers;
    std::vector<std::unique_ptr<PlanarImage>> pictures;  // one per layer
};

// A piece's planes: a photo-like gradient with a little noise, and an alpha
// that is clear at the corners as a jigsaw piece's mask is.
void FillPiece(PlanarImage& image, uint32_t seed)
{
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    for (int p = 0; p < 4; ++p) {
        uint8_t* plane = image.GetPlane(p);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const bool corner = (x < 3 || x >= w - 3) && (y < 3 || y >= h - 3);
                const int value = (x * (p + 1) + y * 3) % 256 + int(seed >> 30);
                plane[size_t(y) * w + x] = p == 3 ? uint8_t(corner ? 0 : 255) : uint8_t(value);
            }
        }
    }
}

// 32,767 pieces: single pixels (columns = 0), or a grid of pieces with a
// two-pixel overlap that covers the document.
void MakeExport(Export& job, int16_t width, int16_t height, int columns)
{
    job.document.width = width;
    job.document.height = height;
    job.document.colorMode = kColorModeRgb;
    job.layers.resize(PsdCodec::kMaxLayers);
    job.pictures.resize(PsdCodec::kMaxLayers);
    const int rows = columns > 0 ? (PsdCodec::kMaxLayers + columns - 1) / columns : 0;
    for (int i = 0; i < PsdCodec::kMaxLayers; ++i) {
        PsdLayerInfo& info = job.layers[size_t(i)];
        if (columns > 0) {
            const int column = i % columns;
            const int row = i / columns;
            info.left = int16_t(column * width / columns);
            info.top = int16_t(row * height / rows);
            info.width = int16_t(std::min<int>((column + 1) * width / columns + 2, width) - info.left);
            info.height = int16_t(std::min<int>((row + 1) * height / rows + 2, height) - info.top);
        } else {
            info.width = info.height = 1;
        }
        std::snprintf(info.name, sizeof info.name, "Layer %d, Piece %d", i + 1, i);
        job.pictures[size_t(i)] = std::make_unique<PlanarImage>();
        PlanarImage& picture = *job.pictures[size_t(i)];
        BENCH_CHECK(picture.Create(uint16_t(info.width), uint16_t(info.height), kRgba));
        FillPiece(picture, uint32_t(i));
    }
}

bool WriteExport(const Export& job, const std::string& path)
{
    File file;
    BENCH_CHECK(file.Open(path.c_str(), kFileWrite));
    PsdCodec codec;
    BENCH_CHECK(codec.SetOutput(&file));
    BENCH_CHECK(codec.SetDocumentInfo(job.document));
    for (size_t i = 0; i < job.layers.size(); ++i) {
        BENCH_CHECK(codec.AddImageLayer(job.layers[i], *job.pictures[i]));
    }
    return codec.Write() && file.Close();
}

void Run(benchmark::State& state, const Export& job)
{
    const std::string path = "/tmp/qx_bench_" + std::to_string(getpid()) + "_export.psd";
    double peak = 0;
    for (auto _ : state) {
        peak = PeakMegabytes([&] {
            if (!WriteExport(job, path)) {
                state.SkipWithError("write failed");
            }
        });
    }
    std::remove(path.c_str());
    state.counters["peak_MB"] = peak;
}

void BM_PsdExport32767SinglePixelLayers(benchmark::State& state)
{
    static Export job;
    if (job.layers.empty()) {
        MakeExport(job, 1, 1, 0);
    }
    Run(state, job);
}
BENCHMARK(BM_PsdExport32767SinglePixelLayers)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PsdExport32767Pieces4000x3000(benchmark::State& state)
{
    static Export job;
    if (job.layers.empty()) {
        MakeExport(job, 4000, 3000, 210);
    }
    Run(state, job);
}
BENCHMARK(BM_PsdExport32767Pieces4000x3000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
