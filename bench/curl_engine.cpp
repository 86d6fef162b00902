// The render engine: PageMesh::Render of a 4000 x 3000 page with the default
// curl (level 25, angle 330, radius 35 %) at factors 1, 2, 4 and 8, on one
// worker and on as many as the machine has processors (threads 0), with the
// render's peak resident memory beyond what was in use before it; BuildMesh alone on a
// 10,000 x 10,000 page with a small radius; and the quick preview (a 366 x 366
// page at factor 1, BuildMesh included; target under 5 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>

#include "BenchCheck.h"
#include "PeakMemory.h"
#include "curl-plugin/engine/CurlModel.h"
#include "platform/sys_control.h"

namespace {

// Times CurlModel on generated pages: rendering alone, mesh building alone, and both together at
// preview size. A Page keeps its pixels plane after plane, so plane c starts at c * width *
// height. For the large render, BuildDefault must run first, because the output buffer is sized
// from the bounds it returns. Request then ties page and buffer to the render by raw pointers, so
// both must outlive the render and the buffer must not be resized in between.
struct Page {
    int32_t width;
    int32_t height;
    std::vector<uint8_t> front;  // RGBA planes
    std::vector<uint8_t> back;

    Page(int32_t w, int32_t h) : width(w), height(h), front(size_t(w) * h * 4), back(size_t(w) * h * 4)
    {
        const size_t plane = size_t(w) * h;
        // Only the three colour planes get a pattern. The front's fourth plane is set opaque
        // below; the back's stays zero and is not handed to the renderer.
        for (size_t i = 0; i < 3 * plane; ++i) {
            front[i] = static_cast<uint8_t>(i * 7 + (i >> 12));
            back[i] = static_cast<uint8_t>(200 + (i & 31));
        }
        std::memset(front.data() + 3 * plane, 255, plane);
    }
    const uint8_t* Front(int c) const { return front.data() + size_t(c) * width * height; }
    const uint8_t* Back(int c) const { return back.data() + size_t(c) * width * height; }
};

// Builds the default curl and places it as the final render does.
bool BuildDefault(CurlModel& model, int32_t w, int32_t h, int32_t& outW, int32_t& outH)
{
    model.SetPageRect(0, 0, w, h);
    if (!model.AddFold(25, 330, 35, 0, 10, 90, 1) || !model.BuildMesh()) {
        return false;
    }
    double minX, minY, maxX, maxY;
    model.GetBounds(minX, minY, maxX, maxY);
    // The 6 extra pixels are a margin of about 3 on each side. With minX -10.4 and maxX 100.2 the
    // width is 116, the shift is 13, and the mesh then spans 2.6 to 113.2.
    outW = static_cast<int32_t>(maxX - minX + 6);
    outH = static_cast<int32_t>(maxY - minY + 6);
    // The inner cast drops the fraction, so the mesh moves by whole pixels and keeps its position
    // within a pixel.
    model.Translate(static_cast<float>(static_cast<int32_t>(-minX + 3)),
                    static_cast<float>(static_cast<int32_t>(-minY + 3)), 0.0f);
    return true;
}

// w and h must be the size that out was allocated for, at four bytes a pixel: three colour planes,
// then alpha at 3 * w * h.
MeshRenderRequest Request(const Page& page, std::vector<uint8_t>& out, int32_t w, int32_t h, uint8_t factor)
{
    MeshRenderRequest r;
    r.shading = 75;
    r.factor = factor;
    r.channels = 4;
    for (int c = 0; c < 3; ++c) {
        r.output[c] = out.data() + size_t(c) * w * h;
        r.front.planes[c] = page.Front(c);
        r.back.planes[c] = page.Back(c);
    }
    r.outputAlpha = out.data() + size_t(3) * w * h;
    r.outputStride = w;
    r.outputWidth = w;
    r.outputHeight = h;
    r.textureAlpha = page.Front(3);
    r.textureStride = page.width;
    r.textureWidth = page.width;
    r.textureHeight = page.height;
    return r;
}

void BM_Render4000x3000(benchmark::State& state)
{
    static const Page page(4000, 3000);
    CurlModel model;
    int32_t w = 0, h = 0;
    if (!BuildDefault(model, page.width, page.height, w, h)) {
        state.SkipWithError("BuildMesh failed");
        return;
    }
    std::vector<uint8_t> out(size_t(w) * h * 4);
    const MeshRenderRequest r = Request(page, out, w, h, static_cast<uint8_t>(state.range(0)));
    // This setting outlasts the benchmark, so it is put back to 0 after the loop; otherwise a
    // later benchmark would inherit this one's worker count.
    qx_sys_set_processor_count(static_cast<uint32_t>(state.range(1)));
    double peak = 0;
    for (auto _ : state) {
        peak = PeakMegabytes([&] {
            if (!model.Render(r)) {
                state.SkipWithError("Render failed");
            }
        });
    }
    qx_sys_set_processor_count(0);
    state.counters["peak_MB"] = peak;
    state.counters["triangles"] = model.GetTriangleCount();
}
// The product gives 16 runs, with range(0) the factor and range(1) the threads. Real time is used
// because the main thread's CPU time would leave out work done on other threads.
BENCHMARK(BM_Render4000x3000)
    ->ArgNames({"factor", "threads"})
    ->ArgsProduct({{1, 2, 4, 8}, {1, 2, 4, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_BuildMesh10000(benchmark::State& state)
{
    for (auto _ : state) {
        CurlModel model;
        model.SetPageRect(0, 0, 10000, 10000);
        BENCH_CHECK(model.AddFold(25, 330, 2, 0, 10, 90, 1));
        if (!model.BuildMesh()) {
            state.SkipWithError("BuildMesh failed");
        }
        state.counters["segments"] = model.GetSegmentCount();
    }
}
BENCHMARK(BM_BuildMesh10000)->Unit(benchmark::kMillisecond);

void BM_QuickPreview366(benchmark::State& state)
{
    static const Page page(366, 366);
    // 366 plus a margin of 3 on each side. The output size is fixed here, so PlaceWithin fits the
    // sheet to it, where BuildDefault sizes the output to the sheet. The clip edges, 3 and 369,
    // lie 366 apart.
    const int32_t size = 372;
    std::vector<uint8_t> out(size_t(size) * size * 4);
    for (auto _ : state) {
        CurlModel model;
        model.SetPageRect(0, 0, page.width, page.height);
        BENCH_CHECK(model.AddFold(25, 330, 35, 0, 10, 90, 1));
        BENCH_CHECK(model.BuildMesh());
        model.PlaceWithin(3, 3, 3, 3, size - 3, size - 3);
        MeshRenderRequest r = Request(page, out, size, size, 1);
        r.clipLeft = 3;
        r.clipTop = 3;
        r.clipRight = size - 3;
        r.clipBottom = size - 3;
        if (!model.Render(r)) {
            state.SkipWithError("Render failed");
        }
    }
}
BENCHMARK(BM_QuickPreview366)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
