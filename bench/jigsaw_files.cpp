// The jigsaw plug-in's files on one core:
// - the EPS text of a 100 x 100 layout (101 x 101 pieces, 20,200 knives)
//   with 64 anchors on every knife, at 300 dpi on a 4000 x 3000 image: the
//   time to build it, its size and the call's peak resident memory; the
//   same written to a file;
// - sorting a presets library of 5,000 shapes by name (the exchange sort
//   of the Presets Manager);
// - the repeat's last.data of a 101 x 101 grid with the default knife shape
//   read into the engine (the layout's knives and the engine's own).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchCheck.h"
#include "PeakMemory.h"
#include "framework/base/File.h"
#include "framework/base/MemoryBuffer.h"
#include "jigsaw-plugin/engine/JigsawEngine.h"
#include "jigsaw-plugin/engine/LayoutBlob.h"
#include "jigsaw-plugin/files/KnifePostScript.h"
#include "jigsaw-plugin/files/PresetLibrary.h"

namespace {

KnifeLayout DenseLayout()
{
    KnifeLayout layout;
    BENCH_CHECK(layout.SetCounts(100, 100));
    KnifeLayout::SpaceEvenly(layout.vLinePos, layout.vLineCount);
    KnifeLayout::SpaceEvenly(layout.hLinePos, layout.hLineCount);
    const auto shape = [](KnifeSegment& knife, size_t seed) {
        knife.anchorCount = KnifeSegment::kMaxAnchors;
        for (uint32_t i = 0; i < knife.anchorCount; ++i) {
            knife.u[i] = float(i + 1) / 65.0f;
            knife.h[i] = 0.2f * float(int((i * 7 + seed) % 11) - 5) / 5.0f;
            knife.s[i] = 0.5f;
        }
        knife.flipH = uint8_t(seed & 1);
        knife.UpdateMeanU();
    };
    for (size_t i = 0; i < layout.vSegments.size(); ++i) {
        shape(layout.vSegments[i], i);
    }
    for (size_t i = 0; i < layout.hSegments.size(); ++i) {
        shape(layout.hSegments[i], i + 3);
    }
    layout.knifeThickness = 1;
    return layout;
}

void BM_LayoutEps100x100(benchmark::State& state)
{
    const KnifeLayout layout = DenseLayout();
    double peak = 0;
    uint32_t length = 0;
    for (auto _ : state) {
        peak = PeakMegabytes([&] {
            KnifePostScript writer;
            length = writer.GetText().GetLength();
            if (writer.BuildLayout(layout, 4000, 3000, 300.0, KnifePostScript::Format::kEps, nullptr) !=
                KnifePostScript::Result::kOk) {
                state.SkipWithError("BuildLayout failed");
            }
            length = writer.GetText().GetLength();
        });
    }
    state.counters["text_MB"] = length / 1e6;
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_LayoutEps100x100)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LayoutEpsFile100x100(benchmark::State& state)
{
    const KnifeLayout layout = DenseLayout();
    const std::string path = "/tmp/qx-bench-layout-" + std::to_string(::getpid()) + ".eps";
    for (auto _ : state) {
        File file;
        if (!file.Open(String(path.c_str()), kFileWriteUpdate) ||
            KnifePostScript::WriteLayout(file, layout, 4000, 3000, 300.0, KnifePostScript::Format::kEps, nullptr) !=
                KnifePostScript::Result::kOk) {
            state.SkipWithError("WriteLayout failed");
        }
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_LayoutEpsFile100x100)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SortPresets5000(benchmark::State& state)
{
    PresetLibrary shuffled;
    ShapePreset preset;
    for (uint32_t i = 0; i < 5000; ++i) {
        // Names that share prefixes and differ in case, in no order.
        const uint32_t key = (i * 2654435761u) % 5000;
        const std::string name = std::string(key % 2 ? "Knob " : "knob ") + std::to_string(key);
        preset.SetName(name.c_str());
        preset.count = uint8_t(key % 65);
        BENCH_CHECK(shuffled.Append(preset));
    }
    std::vector<uint32_t> order;
    for (auto _ : state) {
        state.PauseTiming();
        PresetLibrary library;
        BENCH_CHECK(library.LoadBytes(shuffled.GetBytes(), shuffled.GetByteSize()));
        state.ResumeTiming();
        if (!library.SortByName(order)) {
            state.SkipWithError("SortByName failed");
        }
    }
}
BENCHMARK(BM_SortPresets5000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadLayoutBlob101x101(benchmark::State& state)
{
    KnifeLayout layout;
    BENCH_CHECK(layout.SetEvenGrid(101, 101, true));
    MemoryBuffer blob;
    uint32_t length = 0;
    BENCH_CHECK(LayoutBlob::Write(layout, true, nullptr, 0, blob, length));
    for (auto _ : state) {
        JigsawEngine engine;
        bool layoutMode = false;
        std::vector<PieceEffects> records;
        BENCH_CHECK(engine.LoadLayoutBlob(blob.GetData(), length, layoutMode, records));
    }
    state.counters["blob_KB"] = length / 1024.0;
}
BENCHMARK(BM_LoadLayoutBlob101x101)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
