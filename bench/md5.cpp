// MD5 throughput over 64 MiB on one core (target: at least 500 MB/s).
// BM_Md5sumTool runs the system's md5sum over the same bytes from a file in
// the page cache, as a reference figure (process start-up included).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "BenchCheck.h"
#include "framework/base/Md5Digest.h"

namespace {

// 67,108,864 bytes: a multiple of 8, which the fill loop in Data() needs because it writes whole
// 8-byte words, and small enough for the 32-bit length passed to SetInput.
constexpr size_t kSize = 64u << 20;

// Filled on the first call and then shared by both benchmarks, which fetch it before their timed
// loops so that the fill is not measured. The fixed seed gives the same bytes in every run.
const std::vector<uint8_t>& Data()
{
    static const std::vector<uint8_t> data = [] {
        std::vector<uint8_t> bytes(kSize);
        std::mt19937_64 random(1321);
        for (size_t i = 0; i < kSize; i += 8) {
            const uint64_t word = random();
            for (size_t k = 0; k < 8; ++k) {
                // Lowest byte first, by shifts, so the data does not depend on the machine's byte
                // order.
                bytes[i + k] = static_cast<uint8_t>(word >> (8 * k));
            }
        }
        return bytes;
    }();
    return data;
}

void BM_Md5Digest(benchmark::State& state)
{
    const auto& data = Data();
    for (auto _ : state) {
        Md5Digest md5;
        md5.SetInput(data.data(), static_cast<uint32_t>(data.size()));
        BENCH_CHECK(md5.Process());
        benchmark::DoNotOptimize(md5.GetOutput()->GetData()[0]);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_Md5Digest)->Unit(benchmark::kMillisecond);

void BM_Md5sumTool(benchmark::State& state)
{
    const auto& data = Data();
    // A writable array, since mkstemp replaces the X's in place; the command and unlink then use
    // the resulting name.
    char path[] = "/tmp/qx-md5-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0 || write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size())) {
        state.SkipWithError("cannot write the data file");
        return;
    }
    close(fd);
    const std::string command = std::string("md5sum ") + path + " > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("md5sum failed");
            break;
        }
    }
    unlink(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
// The hashing happens in a child process, so this process's own CPU time would miss it; wall time
// counts it.
BENCHMARK(BM_Md5sumTool)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
