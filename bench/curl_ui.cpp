// The main window's preview on one core, for a 1200 x 900 layer (a 288 x 216
// page in the 366 x 366 preview of the 736 x 650 window): one slider step of a
// drag (the angle moves, the mesh is rebuilt, the quick render at factor 1,
// the window's back-buffer recomposed over the preview and copied into the
// screen surface; target under 16 ms), and the high-quality render at factor
// 4 of the same sheet (target under 150 ms).
#include <benchmark/benchmark.h>

#include "BenchCheck.h"
#include "curl-plugin/CurlParams.h"
#include "curl-plugin/ui/PreviewBackdrop.h"
#include "curl-plugin/ui/PreviewPage.h"
#include "curl-plugin/ui/PreviewRenderer.h"
#include "framework/imaging/Compositor.h"
#include "framework/imaging/DibSurface.h"
#include "framework/imaging/Sprite.h"

namespace {

// Measures what one change in the preview costs, from parameters to screen surface. PreviewRig
// builds the page, sprites, compositor and surface once, outside the timing, and its Step then
// carries one change through render, backdrop, composition and copy. The two benchmarks share Step
// and differ in the factor and in whether the angle moves between calls. A rig may be stepped only
// once ready is true.
constexpr int32_t kLayerWidth = 1200;
constexpr int32_t kLayerHeight = 900;
constexpr int32_t kPreviewLeft = 42;
constexpr int32_t kPreviewTop = 46;
constexpr int32_t kPreviewSize = 366;

struct PreviewRig {
    PreviewPage page;
    PreviewRenderer renderer;
    PreviewBackdrop backdrop;
    PreviewBackdrop::Scene scene;
    Sprite background;
    Sprite preview;
    Compositor compositor;
    DibSurface surface;
    CurlParams params;
    PreviewRenderer::Job job;
    // Stays false when the constructor returns early because a buffer could not be created; the
    // sides, fold, job and scene are then not set up.
    bool ready = false;

    PreviewRig()
    {
        params.SetDefaults();
        if (!page.Create(kLayerWidth, kLayerHeight, kPreviewSize) || !background.Create(0, 0, 736, 650, kRgba) ||
            !preview.CreateRect(kPreviewLeft, kPreviewTop, kPreviewLeft + kPreviewSize, kPreviewTop + kPreviewSize,
                                kRgba) ||
            !compositor.Resize(736, 650) || !surface.Create(736, 650))
            return;
        // The source must hold its pixels before the sides are built from it, and both sides are
        // built before MixSides runs.
        PlanarImage& source = page.GetSource();
        for (int p = 0; p < 3; ++p) {
            uint8_t* plane = source.GetPlane(p);
            for (size_t i = 0; i < source.GetPlaneSize(); ++i)
                plane[i] = static_cast<uint8_t>(i * (p + 3) + (i >> 9));
        }
        source.Fill(0xFF000000, 0x08);
        PageContent front;
        front.kind = kContentActiveLayer;
        PageContent back;
        back.kind = kContentBackground;
        page.BuildSide(true, front, 0);
        page.BuildSide(false, back, 0xFFF0F0F0);
        BENCH_CHECK(page.MixSides(params.cOpacity, params.opacity));
        compositor.AddSprite(&background);
        compositor.AddSprite(&preview);
        renderer.SetPage(page.GetWidth(), page.GetHeight());
        BENCH_CHECK(renderer.SeedFold(params));
        // The job points at this rig's own sprite, and the compositor was given such addresses
        // too, so a copied rig would still refer to the original's members.
        job.target = &preview;
        job.frontSide = &page.GetSide(true);
        job.backSide = &page.GetSide(false);
        job.backSolid = true;
        // The same colour the back side was built with above; change the two together.
        job.backColor = 0xFFF0F0F0;
        scene.preview = {kPreviewLeft, kPreviewTop, kPreviewLeft + kPreviewSize, kPreviewTop + kPreviewSize};
        // Numerator over denominator is the preview's scale: a 288-pixel page for a 1,200-pixel
        // layer gives 0.24.
        scene.scaleNumerator = page.GetWidth();
        scene.scaleDenominator = kLayerWidth;
        scene.layerWidth = kLayerWidth;
        scene.layerHeight = kLayerHeight;
        ready = true;
    }

    bool Step(uint8_t factor)
    {
        job.factor = factor;
        PreviewRenderer::Outcome outcome;
        if (!renderer.Render(params, job, outcome))
            return false;
        // The page offsets are read after the render, once the mesh has been rebuilt, and the
        // backdrop is drawn again from them. Without a rebuild the backdrop already in the sprite
        // is kept.
        if (outcome.meshRebuilt) {
            scene.pageOffsetX = renderer.GetPageOffsetX();
            scene.pageOffsetY = renderer.GetPageOffsetY();
            BENCH_CHECK(backdrop.Compose(background, scene));
        }
        // Only the preview's rectangle, 42,46 to 408,412, is composed and copied, not the whole
        // 736 x 650 window. If composing fails, the copy is skipped.
        return compositor.Compose(scene.preview.left, scene.preview.top, scene.preview.right, scene.preview.bottom) &&
               surface.CopyFromImage(compositor.GetBackbuffer(), scene.preview.left, scene.preview.top,
                                     scene.preview.left, scene.preview.top, scene.preview.right, scene.preview.bottom);
    }
};

void BM_SliderStep(benchmark::State& state)
{
    PreviewRig rig;
    if (!rig.ready) {
        state.SkipWithError("preview could not be set up");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        // The angle runs from 300 to 359 and starts over, so it differs from the previous step's
        // each time and no step can reuse the last angle's mesh.
        rig.params.angle = static_cast<float>(300 + step % 60);
        ++step;
        if (!rig.Step(1)) {
            state.SkipWithError("render failed");
            return;
        }
    }
}
BENCHMARK(BM_SliderStep)->Unit(benchmark::kMillisecond);

void BM_HighQualityPreview(benchmark::State& state)
{
    PreviewRig rig;
    // One untimed step at factor 1 comes first, so the first mesh and backdrop are made before the
    // loop, where the parameters no longer change.
    if (!rig.ready || !rig.Step(1)) {
        state.SkipWithError("preview could not be set up");
        return;
    }
    for (auto _ : state) {
        if (!rig.Step(4)) {
            state.SkipWithError("render failed");
            return;
        }
    }
}
BENCHMARK(BM_HighQualityPreview)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
