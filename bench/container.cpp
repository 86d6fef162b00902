// Resource container: inserting settings keys, opening and searching an
// indexed skin, and the digest written at Close.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BenchCheck.h"
#include "framework/container/ContainerIndexer.h"
#include "framework/container/ResourceContainer.h"

namespace {

std::string ScratchFolder()
{
    static std::string folder = [] {
        char pattern[] = "/tmp/qx-bench-container-XXXXXX";
        return std::string(mkdtemp(pattern));
    }();
    return folder;
}

std::string KeyOf(int i)
{
    return "Windows Positions>Window" + std::to_string(i * 7919 % 100003);
}

// 2,000 new keys in one container: each goes straight to its place in the
// path table, so the whole run is near-linear.
void SetIntTwoThousandKeys(benchmark::State& state)
{
    std::string path = ScratchFolder() + "/settings.conf";
    for (auto _ : state) {
        ResourceContainer c;
        BENCH_CHECK(c.Open(path.c_str(), kCreate));
        BENCH_CHECK(c.CreateFolder("Windows Positions"));
        for (int i = 0; i < state.range(0); ++i)
            BENCH_CHECK(c.SetInt(KeyOf(i).c_str(), i));
        BENCH_CHECK(c.Close());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SetIntTwoThousandKeys)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// An indexed skin of 3,000 entries: open it and look every path up.
void OpenIndexedAndLookUpAll(benchmark::State& state)
{
    std::string plain = ScratchFolder() + "/skin.plain";
    std::string indexed = ScratchFolder() + "/resource.qxs4";
    std::vector<std::string> keys;
    {
        ResourceContainer c;
        BENCH_CHECK(c.Open(plain.c_str(), kCreate));
        BENCH_CHECK(c.CreateFolder("UIResources"));
        for (int i = 0; i < 3000; ++i) {
            keys.push_back("UIResources>Element" + std::to_string(i));
            BENCH_CHECK(c.SetInt(keys.back().c_str(), i));
        }
        BENCH_CHECK(c.Close());
        ContainerIndexer indexer;
        BENCH_CHECK(indexer.WriteFile(plain.c_str(), indexed.c_str()));
    }
    for (auto _ : state) {
        ResourceContainer c;
        BENCH_CHECK(c.Open(indexed.c_str(), kReadOnly));
        int32_t value = 0;
        for (const std::string& key : keys)
            BENCH_CHECK(c.GetInt(key.c_str(), value));
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(OpenIndexedAndLookUpAll)->Unit(benchmark::kMillisecond);

// Close of a changed 20 MB container: one MD5 pass over the file.
void DigestAtCloseOf20MB(benchmark::State& state)
{
    std::string path = ScratchFolder() + "/payload.qxs4";
    std::vector<uint8_t> payload(20u << 20, 0x5A);
    {
        ResourceContainer c;
        BENCH_CHECK(c.Open(path.c_str(), kCreate));
        BENCH_CHECK(c.SetBlob("Payload", payload.data(), static_cast<uint32_t>(payload.size())));
        BENCH_CHECK(c.Close());
    }
    int32_t round = 0;
    for (auto _ : state) {
        ResourceContainer c;
        BENCH_CHECK(c.Open(path.c_str(), kReadWrite));
        BENCH_CHECK(c.SetInt("Round", ++round));
        BENCH_CHECK(c.Close());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(payload.size()));
}
BENCHMARK(DigestAtCloseOf20MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
