// The compressed blob at level 9 (the only level the system writes), 10 MB
// each way. The data is image-like: smooth gradients with grain and flat
// areas, as skin art and payload files are.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "framework/base/BlobCodec.h"

namespace {

// Packs and unpacks one generated buffer through BlobCodec to measure its speed each way. Both
// benchmarks take their input from RawData, which builds it once per process, before either timed
// loop starts. The decompress benchmark packs the buffer itself first, so it does not depend on
// the other having run.
constexpr uint32_t kSize = 10000000;

const std::vector<uint8_t>& RawData()
{
    static const std::vector<uint8_t> data = [] {
        std::vector<uint8_t> bytes(kSize);
        std::mt19937 random(105);
        const uint32_t width = 2000;
        for (uint32_t i = 0; i < kSize; ++i) {
            const uint32_t x = i % width;
            const uint32_t y = i / width;
            // The picture is 2,000 wide and 5,000 high, cut into 250-pixel tiles. A tile is flat
            // when its column plus its row divides by 3: tile (0, 0) is flat, tile (1, 0) is not.
            const bool flat = ((x / 250) + (y / 250)) % 3 == 0;
            const double wave = 127.0 + 100.0 * std::sin(x * 0.01) * std::cos(y * 0.013);
            // The wave stays within 27 to 227 and the grain within -4 to 4, so the sum lies in 23
            // to 231 and the cast cannot wrap.
            bytes[i] = flat ? 0xFF : static_cast<uint8_t>(wave + static_cast<double>(random() % 9) - 4.0);
        }
        return bytes;
    }();
    return data;
}

void BM_BlobCompressLevel9(benchmark::State& state)
{
    const auto& data = RawData();
    MemoryBuffer out;
    size_t packed = 0;
    for (auto _ : state) {
        BlobCodec codec;
        codec.SetOutput(&out);
        codec.SetInput(data.data(), kSize);
        if (!codec.Process()) {
            state.SkipWithError("compression failed");
            break;
        }
        packed = out.GetSize();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSize);
    // packed is still 0 if the first pass failed, hence the test before dividing.
    state.counters["ratio"] = packed != 0 ? static_cast<double>(kSize) / static_cast<double>(packed) : 0.0;
}
BENCHMARK(BM_BlobCompressLevel9)->Unit(benchmark::kMillisecond);

void BM_BlobDecompress(benchmark::State& state)
{
    const auto& data = RawData();
    MemoryBuffer blob;
    BlobCodec pack;
    pack.SetOutput(&blob);
    pack.SetInput(data.data(), kSize);
    if (!pack.Process()) {
        state.SkipWithError("compression failed");
        return;
    }
    MemoryBuffer out;
    for (auto _ : state) {
        BlobCodec codec;
        codec.SetMode(kBlobDecompress);
        codec.SetOutput(&out);
        codec.SetInputBuffer(blob);
        if (!codec.Process()) {
            state.SkipWithError("decompression failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSize);
}
BENCHMARK(BM_BlobDecompress)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
