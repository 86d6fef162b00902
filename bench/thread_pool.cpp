// What the thread pool costs its users: starting and joining the workers of
// one pool for its first run, and handing out items that do almost nothing
// (the overhead an item must outweigh), on one worker and on several.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "framework/base/ThreadPool.h"

namespace {

void BM_StartAndJoin(benchmark::State& state)
{
    for (auto _ : state) {
        ThreadPool pool(int32_t(state.range(0)));
        pool.RunAll(state.range(0), [](int64_t item, int32_t) { benchmark::DoNotOptimize(item); });
    }
}
BENCHMARK(BM_StartAndJoin)->ArgName("workers")->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_TinyItems(benchmark::State& state)
{
    ThreadPool pool(int32_t(state.range(0)));
    constexpr int64_t kItems = 10000;
    std::vector<uint64_t> out(kItems);
    for (auto _ : state) {
        const bool done = pool.Run(
            kItems,
            [&](int64_t item, int32_t) {
                out[size_t(item)] = uint64_t(item) * 2654435761u;
                return true;
            },
            [](int64_t finished) { return finished >= 0; });
        benchmark::DoNotOptimize(done);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_TinyItems)->ArgName("workers")->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
