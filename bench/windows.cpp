// Drawing a skinned window: recomposing the back-buffer from its sprites,
// copying it into the screen surface and blitting it, and the redraw of
// one small button.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchCheck.h"
#include "framework/imaging/Compositor.h"
#include "framework/imaging/DibSurface.h"
#include "framework/imaging/Sprite.h"
#include "platform/driver.h"
#include "platform/win32.h"

namespace {

// The planes lie one after another, three of colour and then alpha from plane * 3. Pass withAlpha
// only for a sprite created with a fourth plane, or the second loop writes past the pixels. The
// alpha runs through 0 to 255 repeatedly, so clear, partial and opaque pixels all occur.
void FillPattern(Sprite& sprite, uint8_t seed, bool withAlpha)
{
    const size_t plane = sprite.GetPlaneSize();
    uint8_t* pixels = sprite.GetPixels();
    for (size_t i = 0; i < plane * 3; ++i)
        pixels[i] = uint8_t(i * 7 + seed);
    if (withAlpha)
        for (size_t i = 0; i < plane; ++i)
            pixels[plane * 3 + i] = uint8_t(i % 256);
}

// A window's worth of sprites, added from the background up, with the surface and window they are
// drawn to. The compositor is given the sprites' addresses, so the controls vector gets its full
// size at once and must not grow afterwards.
struct Scene {
    Compositor compositor;
    Sprite background;
    std::vector<Sprite> controls = std::vector<Sprite>(40);
    Sprite preview;
    DibSurface surface;
    HWND window = nullptr;

    Scene()
    {
        qx::driver::Reset();
        BENCH_CHECK(compositor.Resize(800, 600));
        BENCH_CHECK(background.Create(0, 0, 800, 600, kRgb));
        FillPattern(background, 1, false);
        compositor.AddSprite(&background);
        for (size_t i = 0; i < controls.size(); ++i) {
            Sprite& control = controls[i];
            // Eight columns by five rows. The last one, i = 39, starts at x = 20 + 7 * 95 = 685
            // and y = 430 + 4 * 32 = 558 and ends at 765 by 582, within the 800 x 600 window.
            BENCH_CHECK(control.Create(int16_t(20 + (i % 8) * 95), int16_t(430 + (i / 8) * 32), 80, 24, kRgba));
            FillPattern(control, uint8_t(i), true);
            compositor.AddSprite(&control);
        }
        BENCH_CHECK(preview.Create(20, 20, 500, 400, kRgba));
        FillPattern(preview, 9, true);
        preview.SetOpacity(180);
        compositor.AddSprite(&preview);
        BENCH_CHECK(surface.Create(800, 600));

        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "bench window";
        RegisterClassA(&windowClass);
        window =
            CreateWindowExA(0, "bench window", "bench", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
        ShowWindow(window, SW_SHOW);
    }
};

void BM_ComposeCopyBlitWindow(benchmark::State& state)
{
    Scene scene;
    // Fetched once outside the loop, so getting and releasing the DC is not part of the figure.
    HDC dc = GetDC(scene.window);
    for (auto _ : state) {
        // Each step reads what the one before it produced: sprites to back-buffer, back-buffer to
        // surface, surface to window.
        BENCH_CHECK(scene.compositor.Compose());
        scene.surface.CopyFromImage(scene.compositor.GetBackbuffer(), 0, 0);
        scene.surface.BlitToDC(dc, 0, 0);
    }
    ReleaseDC(scene.window, dc);
}
BENCHMARK(BM_ComposeCopyBlitWindow)->Unit(benchmark::kMillisecond);

void BM_ButtonRedraw(benchmark::State& state)
{
    Scene scene;
    HDC dc = GetDC(scene.window);
    // Exactly the button's area, 600 + 24 = 624 across and 100 + 24 = 124 down. It lies right of
    // the preview, which ends at x = 520, and above the controls, which start at y = 430, so only
    // the background is beneath the button.
    const PixelRect r{600, 100, 624, 124};
    Sprite button;
    BENCH_CHECK(button.Create(600, 100, 24, 24, kRgba));
    FillPattern(button, 3, true);
    scene.compositor.AddSprite(&button);
    for (auto _ : state) {
        BENCH_CHECK(scene.compositor.Compose(r.left, r.top, r.right, r.bottom));
        scene.surface.CopyFromImage(scene.compositor.GetBackbuffer(), r.left, r.top, r.left, r.top, r.right, r.bottom);
        scene.surface.BlitToDC(dc, r.left, r.top, r.left, r.top, r.right, r.bottom);
    }
    ReleaseDC(scene.window, dc);
}
BENCHMARK(BM_ButtonRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
