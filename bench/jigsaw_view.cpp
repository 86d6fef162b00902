// The jigsaw main window's preview on one core: an 8000 x 6000 RGBA image in
// a 640 x 480 view of an 800 x 600 window, at every zoom level, scrolled to
// the middle of the image:
// - the live redraw (scroll thumb, Space drag, navigator drag): sampled,
//   painted straight to the screen; target a few ms;
// - the full redraw at the end of a gesture: sampled, washed out (Layout
//   mode), composed and painted;
// - the averaged redraw that follows 200 ms later when zoomed out (levels
//   0-3); target at level 0 under 150 ms.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "framework/imaging/Sprite.h"
#include "framework/windows/SkinWindow.h"
#include "jigsaw-plugin/ui/ImageView.h"
#include "platform/driver.h"

namespace {

constexpr uint16_t kImageWidth = 8000;
constexpr uint16_t kImageHeight = 6000;

struct PreviewRig {
    SkinWindow window;
    Sprite background;
    PlanarImage image;
    ImageView view;
    bool ready = false;

    PreviewRig()
    {
        qx::driver::Reset();
        if (!window.Create("Preview", 0, 0, 800, 600, false, nullptr, false) ||
            !background.Create(0, 0, 800, 600, kRgb) || window.AddSprite(&background) != 0 ||
            !image.Create(kImageWidth, kImageHeight, kRgba))
            return;
        window.Show();
        // A busy picture, opaque but for one band of soft transparency.
        for (int p = 0; p < 3; ++p) {
            uint8_t* plane = image.GetPlane(p);
            for (size_t i = 0; i < image.GetPlaneSize(); ++i)
                plane[i] = uint8_t(i * (p + 3) + (i >> 11));
        }
        uint8_t* alpha = image.GetPlane(3);
        for (size_t y = 0; y < kImageHeight; ++y)
            for (size_t x = 0; x < kImageWidth; ++x)
                alpha[y * kImageWidth + x] = y > 2000 && y < 2400 ? uint8_t(x) : 255;
        ready = window.AddControlObject(&view) >= 0 &&
                view.Attach(PixelRect{80, 60, 720, 540}, &image, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    ~PreviewRig() { qx::driver::Reset(); }

    bool ZoomToMiddle(uint8_t zoom)
    {
        view.SetZoom(zoom, -1, -1, false, true);
        view.ScrollTo(ImageView::ZoomLength(kImageWidth / 2, zoom) - 320,
                      ImageView::ZoomLength(kImageHeight / 2, zoom) - 240, true);
        return ready;
    }
};

PreviewRig& Rig()
{
    static PreviewRig rig;
    return rig;
}

void LiveRedraw(benchmark::State& state)
{
    PreviewRig& rig = Rig();
    if (!rig.ZoomToMiddle(uint8_t(state.range(0)))) {
        state.SkipWithError("the preview could not be set up");
        return;
    }
    int32_t step = 1;
    for (auto _ : state) {
        // Each frame one pixel further, as a drag moves it.
        rig.view.ScrollTo(rig.view.GetScroll().x + step, rig.view.GetScroll().y, false);
        step = -step;
        rig.view.RefreshView(false, false);
    }
}

void FullRedraw(benchmark::State& state)
{
    PreviewRig& rig = Rig();
    if (!rig.ZoomToMiddle(uint8_t(state.range(0)))) {
        state.SkipWithError("the preview could not be set up");
        return;
    }
    rig.view.SetDim(true);
    for (auto _ : state)
        rig.view.RefreshView(true, false);
    rig.view.SetDim(false);
}

void AveragedRedraw(benchmark::State& state)
{
    PreviewRig& rig = Rig();
    if (!rig.ZoomToMiddle(uint8_t(state.range(0)))) {
        state.SkipWithError("the preview could not be set up");
        return;
    }
    for (auto _ : state)
        rig.view.RefreshView(true, true);
}

}  // namespace

BENCHMARK(LiveRedraw)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);
BENCHMARK(FullRedraw)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);
BENCHMARK(AveragedRedraw)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
