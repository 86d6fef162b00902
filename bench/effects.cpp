// The jigsaw pieces' effects: one 4000 x 3000 RGBA piece, 1,000 pieces of
// 120 x 120 through one resampler (as the engine renders them), and the
// ~200 x 200 preview of an effect window. "per_MP" is the time per
// megapixel of piece.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "BenchCheck.h"
#include "framework/imaging/ImageResampler.h"

namespace {

// Runs a table of ImageResampler effects over three workloads and reports each as a benchmark of
// its own. An Effect wraps one resampler call with its parameters fixed; the workload functions
// make the pieces, bind them to a resampler and call the effect in the timed loop. Registration
// happens while the file's globals are initialised, so the list is complete before main looks for
// benchmarks to run.
const uint8_t kColour[4] = {255, 120, 30, 0};
const uint8_t kWhite[4] = {255, 255, 255, 255};
const uint8_t kBlack[4] = {0, 0, 0, 0};

// An RGBA piece: photo-like colour planes, an alpha shaped like a rounded
// piece with a knob, and a destination of the same shape.
struct Piece {
    Piece(int32_t w, int32_t h) : width(w), height(h)
    {
        const size_t plane = size_t(w) * h;
        source.resize(plane * 4);
        destination.resize(plane * 4);
        // The seed is fixed, so pieces of the same size are identical and runs can be compared.
        uint32_t seed = 5;
        for (int p = 0; p < 3; ++p) {
            for (int32_t y = 0; y < h; ++y) {
                for (int32_t x = 0; x < w; ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    // The top two bits of the seed add 0 to 3 of noise. A sum above 255 wraps in
                    // the cast: 255 + 3 is stored as 2.
                    const int value = (x * (p + 1) / 8 + y / (p + 2)) % 256 + int(seed >> 30);
                    source[plane * p + size_t(y) * w + x] = uint8_t(value);
                }
            }
        }
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                // For a 120 x 120 piece the body covers 16 to 104 both ways. The knob is centred
                // at (105, 60) with radius 12, so it reaches out to x = 116.
                const bool body = x > w / 8 && x < w * 7 / 8 && y > h / 8 && y < h * 7 / 8;
                const int64_t dx = x - w * 7 / 8, dy = y - h / 2, r = w / 10;
                // The conditional binds last, so a pixel is opaque when it lies in the body or in
                // the knob.
                source[plane * 3 + size_t(y) * w + x] = body || dx * dx + dy * dy < r * r ? 255 : 0;
            }
        }
    }
    // Hands the resampler pointers into this piece's vectors, so the piece must stay alive and its
    // vectors unresized while the effect runs. Array entries past the fourth plane stay null.
    void Bind(ImageResampler& resampler)
    {
        const size_t plane = size_t(width) * height;
        uint8_t* from[PlaneSet::kMaxPlanes] = {};
        uint8_t* to[PlaneSet::kMaxPlanes] = {};
        for (int p = 0; p < 4; ++p) {
            from[p] = source.data() + plane * p;
            to[p] = destination.data() + plane * p;
        }
        BENCH_CHECK(resampler.SetSource(from, width, 4, 1, width, height));
        BENCH_CHECK(resampler.SetDestination(to, width, 4, 1, width, height));
    }
    int32_t width;
    int32_t height;
    std::vector<uint8_t> source;
    std::vector<uint8_t> destination;
};

using Effect = std::function<bool(ImageResampler&)>;

void SetPerMegapixel(benchmark::State& state, double pixels)
{
    // pixels is the count for one iteration. The flags scale it by the iterations, divide by time
    // and invert the result, giving seconds per megapixel: 12 megapixels in 0.024 s give 0.002.
    state.counters["per_MP"] =
        benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void RunOnePiece(benchmark::State& state, int32_t width, int32_t height, const Effect& effect)
{
    Piece piece(width, height);
    ImageResampler resampler;
    piece.Bind(resampler);
    for (auto _ : state) {
        if (!effect(resampler)) {
            state.SkipWithError("effect failed");
            break;
        }
        // Makes the compiler treat memory as read here, so the effect's writes cannot be optimised
        // away.
        benchmark::ClobberMemory();
    }
    SetPerMegapixel(state, double(width) * height);
}

void Large(benchmark::State& state, const Effect& effect)
{
    RunOnePiece(state, 4000, 3000, effect);
}

void Preview(benchmark::State& state, const Effect& effect)
{
    RunOnePiece(state, 200, 200, effect);
}

void ThousandPieces(benchmark::State& state, const Effect& effect)
{
    std::vector<Piece> pieces;
    for (int i = 0; i < 1000; ++i) {
        pieces.emplace_back(120, 120);
    }
    ImageResampler resampler;
    for (auto _ : state) {
        for (Piece& piece : pieces) {
            // One resampler serves all the pieces, so each must be bound before its effect, and
            // the binding is part of the time measured. RunOnePiece binds once, before its loop.
            piece.Bind(resampler);
            if (!effect(resampler)) {
                state.SkipWithError("effect failed");
                return;
            }
        }
        benchmark::ClobberMemory();
    }
    SetPerMegapixel(state, 1000.0 * 120 * 120);
}

Effect Brightness()
{
    return [](ImageResampler& r) { return r.BrightnessContrast(20, 40, 128); };
}
Effect Overlay()
{
    return [](ImageResampler& r) { return r.ColorOverlay(kColour, 128); };
}
Effect Opacity()
{
    return [](ImageResampler& r) { return r.CompositeWithOpacity(128, true); };
}
Effect Hsl()
{
    return [](ImageResampler& r) { return r.HueSaturationLightness(40, 30, 10, 1); };
}
Effect Gaussian(double sigma)
{
    // sigma is captured by value because the lambda outlives this call; a reference would dangle
    // by the time the benchmark runs.
    return [sigma](ImageResampler& r) { return r.GaussianBlur(sigma, false, true); };
}
Effect Motion(double angle)
{
    return [angle](ImageResampler& r) { return r.MotionBlur(angle, 20, false, true); };
}
Effect Bevel(uint16_t size, double soften)
{
    return [size, soften](ImageResampler& r) {
        return r.Bevel(size, 3, soften, -0.468293f, 0.749269f, 0.468293f, kWhite, 191, kBlack, 191);
    };
}

void Register(const char* shape, void (*run)(benchmark::State&, const Effect&))
{
    // The same parameters go to each shape, so sigma 100 and a bevel of size 200 also meet pieces
    // only 120 pixels wide.
    const std::pair<std::string, Effect> effects[] = {
        {"BrightnessContrast", Brightness()},    {"ColorOverlay", Overlay()},
        {"CompositeWithOpacity", Opacity()},     {"HueSaturationLightness", Hsl()},
        {"GaussianBlur/sigma:1", Gaussian(1)},   {"GaussianBlur/sigma:2", Gaussian(2)},
        {"GaussianBlur/sigma:10", Gaussian(10)}, {"GaussianBlur/sigma:100", Gaussian(100)},
        {"MotionBlur/angle:0", Motion(0)},       {"MotionBlur/angle:30", Motion(30)},
        {"MotionBlur/angle:90", Motion(90)},     {"MotionBlur/angle:150", Motion(150)},
        {"Bevel/size:2", Bevel(2, 0)},           {"Bevel/size:200/soften:20", Bevel(200, 20)},
    };
    for (const auto& [name, effect] : effects) {
        // The lambda takes its own copy of the effect, since the table is gone when Register
        // returns and the benchmark runs later.
        benchmark::RegisterBenchmark((std::string(shape) + "/" + name).c_str(), [run, effect = effect](
                                                                                    benchmark::State& state) {
            run(state, effect);
        })->Unit(benchmark::kMillisecond);
    }
}

const bool kRegistered = [] {
    Register("Piece4000x3000", Large);
    Register("Pieces1000x120x120", ThousandPieces);
    Register("Preview200x200", Preview);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
