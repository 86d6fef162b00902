// The jigsaw engine on a 4000 x 3000 image with the default knob on every
// knife, on one worker and on one per processor (threads 0):
// - RasterizeKnives of a 100 x 100 layout, anti-aliased hairlines into a byte
//   mask (Layout mode's Apply), and into the bit mask at four times the
//   resolution that the cut draws them into;
// - CutPieces of a 10 x 10 grid in fine mode (anti-aliased hairlines, a
//   1-bit mask at four times the resolution) and of a 100 x 100 grid
//   (10,201 pieces) with thick anti-aliased knives in byte mode;
// - Composite of 10,201 pieces;
// - the engine's share of a repeat in Puzzle mode: a cut of 10,201 CMYK
//   pieces (fine mode, or 2-pixel knives and their knife piece), every
//   piece rendered with the default effects, and the composite;
// - the effects alone (the default bevel) on those 10,201 CMYK pieces.
// Each with the call's peak resident memory beyond what was in use before.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "BenchCheck.h"
#include "PeakMemory.h"
#include "jigsaw-plugin/engine/JigsawEngine.h"
#include "platform/sys_control.h"

namespace {

constexpr int32_t kWidth = 4000;
constexpr int32_t kHeight = 3000;

KnifeLayout KnobLayout(uint16_t columns, uint16_t rows, uint32_t thickness)
{
    KnifeLayout layout;
    BENCH_CHECK(layout.SetCounts(uint16_t(columns - 1), uint16_t(rows - 1)));
    KnifeLayout::SpaceEvenly(layout.vLinePos, layout.vLineCount);
    KnifeLayout::SpaceEvenly(layout.hLinePos, layout.hLineCount);
    for (KnifeSegment& knife : layout.vSegments) {
        knife.SetDefaultShape();
    }
    for (size_t i = 0; i < layout.hSegments.size(); ++i) {
        layout.hSegments[i].SetDefaultShape();
        layout.hSegments[i].flipH = uint8_t(i & 1);
    }
    layout.knifeThickness = thickness;
    layout.antiAliasing = 1;
    return layout;
}

struct Image {
    explicit Image(int planes) : data(size_t(planes), std::vector<uint8_t>(size_t(kWidth) * kHeight))
    {
        for (size_t p = 0; p < data.size(); ++p) {
            for (size_t i = 0; i < data[p].size(); ++i) {
                data[p][i] = uint8_t(i * (p + 3) + (i >> 12));
            }
            pointers.push_back(data[p].data());
        }
    }
    std::vector<std::vector<uint8_t>> data;
    std::vector<const uint8_t*> pointers;
};

// The knives of a 100 x 100 layout into a byte mask of the picture's size,
// or (fine) into bits at four times its size as the cut draws anti-aliased
// hairlines.
void RasterizeKnives100x100(benchmark::State& state, bool fine)
{
    qx_sys_set_processor_count(uint32_t(state.range(0)));
    const int32_t scale = fine ? 4 : 1;
    const int32_t width = scale * kWidth;
    const int32_t height = scale * kHeight;
    const int32_t bytesPerRow = fine ? width / 8 : width;
    JigsawEngine engine;
    BENCH_CHECK(engine.SetLayout(KnobLayout(101, 101, 0)));
    engine.Canvas().SetOneBit(fine);
    std::vector<uint8_t> mask(size_t(bytesPerRow) * size_t(height));
    double peak = 0;
    for (auto _ : state) {
        peak = PeakMegabytes([&] {
            if (!engine.RasterizeKnives(width, height, mask.data(), bytesPerRow, 5, 95)) {
                state.SkipWithError("RasterizeKnives failed");
            }
        });
    }
    state.counters["peak_MB"] = peak;
}

void BM_RasterizeKnives100x100(benchmark::State& state)
{
    RasterizeKnives100x100(state, false);
}
BENCHMARK(BM_RasterizeKnives100x100)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

void BM_RasterizeFineKnives100x100(benchmark::State& state)
{
    RasterizeKnives100x100(state, true);
}
BENCHMARK(BM_RasterizeFineKnives100x100)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

void BM_CutPieces(benchmark::State& state)
{
    static const Image image(3);
    const auto grid = uint16_t(state.range(0));
    const auto thickness = uint32_t(state.range(1));
    qx_sys_set_processor_count(uint32_t(state.range(2)));
    JigsawEngine engine;
    BENCH_CHECK(engine.SetLayout(KnobLayout(grid, grid, thickness)));
    double peak = 0;
    for (auto _ : state) {
        engine.FreePieces();
        peak = PeakMegabytes([&] {
            if (!engine.CutPieces(kWidth, kHeight, nullptr, 0, image.pointers.data(), kWidth, 3, 0, 100, false)) {
                state.SkipWithError("CutPieces failed");
            }
        });
    }
    state.counters["pieces"] = engine.GetPieceCount();
    state.counters["peak_MB"] = peak;
}
// 10 x 10 and 101 x 101 pieces in fine mode; 101 x 101 with 1- and 2-pixel anti-aliased knives.
BENCHMARK(BM_CutPieces)
    ->ArgNames({"grid", "knife", "threads"})
    ->ArgsProduct({{10, 101}, {0}, {1, 0}})
    ->ArgsProduct({{101}, {1, 2}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

void BM_Composite10k(benchmark::State& state)
{
    static const Image image(3);
    JigsawEngine engine;
    BENCH_CHECK(engine.SetLayout(KnobLayout(101, 101, 0)));
    if (!engine.CutPieces(kWidth, kHeight, nullptr, 0, image.pointers.data(), kWidth, 3, 0, 100, true)) {
        state.SkipWithError("CutPieces failed");
        return;
    }
    std::vector<uint8_t> out(size_t(kWidth) * kHeight * 4);
    uint8_t* planes[4];
    for (int p = 0; p < 4; ++p) {
        planes[p] = out.data() + size_t(p) * kWidth * kHeight;
    }
    for (auto _ : state) {
        if (!engine.Composite(kWidth, kHeight, planes, kWidth, 4, nullptr, 0, -32000, -32000, -32000, -32000, 0, 80,
                              90)) {
            state.SkipWithError("Composite failed");
        }
    }
    state.counters["pieces"] = engine.GetPieceCount();
}
BENCHMARK(BM_Composite10k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RepeatPuzzleEngine(benchmark::State& state)
{
    qx_sys_set_processor_count(uint32_t(state.range(0)));
    static const Image image(4);
    std::vector<uint8_t> out(size_t(kWidth) * kHeight * 5);
    uint8_t* planes[5];
    for (int p = 0; p < 5; ++p) {
        planes[p] = out.data() + size_t(p) * kWidth * kHeight;
    }
    JigsawEngine engine;
    engine.SetImageMode(2);
    BENCH_CHECK(engine.SetLayout(KnobLayout(101, 101, uint32_t(state.range(1)))));
    double peak = 0;
    for (auto _ : state) {
        engine.FreePieces();
        peak = PeakMegabytes([&] {
            bool done = engine.CutPieces(kWidth, kHeight, nullptr, 0, image.pointers.data(), kWidth, 4, 7, 60, false);
            done = done && engine.ApplyEffectsToPieces(nullptr, engine.GetPieceCount(), nullptr);
            done = done && engine.Composite(kWidth, kHeight, planes, kWidth, 5, nullptr, 0, -32000, -32000, -32000,
                                            -32000, 0, 80, 90);
            if (!done) {
                state.SkipWithError("repeat failed");
            }
        });
    }
    state.counters["pieces"] = engine.GetPieceCount();
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_RepeatPuzzleEngine)
    ->ArgNames({"threads", "knife"})
    ->ArgsProduct({{1, 0}, {0, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

void BM_PieceEffects(benchmark::State& state)
{
    qx_sys_set_processor_count(uint32_t(state.range(0)));
    static const Image image(4);
    JigsawEngine engine;
    engine.SetImageMode(2);
    BENCH_CHECK(engine.SetLayout(KnobLayout(101, 101, uint32_t(state.range(1)))));
    BENCH_CHECK(engine.CutPieces(kWidth, kHeight, nullptr, 0, image.pointers.data(), kWidth, 4, 7, 60, false));
    for (auto _ : state) {
        if (!engine.ApplyEffectsToPieces(nullptr, engine.GetPieceCount(), nullptr)) {
            state.SkipWithError("ApplyEffectsToPieces failed");
        }
    }
    state.counters["pieces"] = engine.GetPieceCount();
}
BENCHMARK(BM_PieceEffects)
    ->ArgNames({"threads", "knife"})
    ->ArgsProduct({{1, 0}, {0, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
