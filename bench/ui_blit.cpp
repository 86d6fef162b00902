// Blits from a 24-bit DIB section into a shaped window: the path every
// skinned window's paint takes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/driver.h"
#include "platform/win32.h"

namespace {

// A shown popup window clipped to a rounded shape, and a memory DC holding a DIB of the same size
// to blit from. The constructor does all the setup, so the benchmarks time only the DC calls and
// the blit.
struct Scene {
    HWND hwnd = nullptr;
    HDC memory = nullptr;
    HBITMAP dib = nullptr;
    HGDIOBJ old = nullptr;

    Scene(int width, int height)
    {
        qx::driver::Reset();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "BenchBlit";
        RegisterClassA(&wc);
        hwnd = CreateWindowExA(0, "BenchBlit", "", WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
        // A shape with rounded-off corners: one rectangle per row near the edges.
        std::vector<RECT> rows;
        for (int y = 0; y < height; ++y) {
            // The inset shrinks from 20 at row 0 to 1 at row 19, is 0 in the middle, and grows
            // again at the bottom: for height 600, row 580 gives 580 - 579 = 1 and row 599 gives
            // 20.
            int inset = y < 20 ? 20 - y : (y >= height - 20 ? y - (height - 21) : 0);
            rows.push_back(RECT{inset, y, width - inset, y + 1});
        }
        // RGNDATA is a header followed directly by its rectangles, so both go into one buffer
        // sized for the row count.
        std::vector<char> data(sizeof(RGNDATAHEADER) + rows.size() * sizeof(RECT));
        auto* region = reinterpret_cast<RGNDATA*>(data.data());
        region->rdh = RGNDATAHEADER{sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(rows.size()), 0,
                                    RECT{0, 0, width, height}};
        std::memcpy(region->Buffer, rows.data(), rows.size() * sizeof(RECT));
        // Once set, the region belongs to the window, so it is not deleted here.
        SetWindowRgn(hwnd, ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), region), FALSE);
        ShowWindow(hwnd, SW_SHOW);
        BITMAPINFO info{};
        info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        memory = CreateCompatibleDC(nullptr);
        old = SelectObject(memory, dib);
    }
    ~Scene()
    {
        // The old bitmap goes back first, because a bitmap must not be deleted while it is still
        // selected into a DC.
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(dib);
        qx::driver::Reset();
    }
};

void BlitWholeWindow(benchmark::State& state)
{
    Scene scene(800, 600);
    for (auto _ : state) {
        HDC dc = GetDC(scene.hwnd);
        BitBlt(dc, 0, 0, 800, 600, scene.memory, 0, 0, SRCCOPY);
        ReleaseDC(scene.hwnd, dc);
    }
}
BENCHMARK(BlitWholeWindow)->Unit(benchmark::kMillisecond);

void BlitButton(benchmark::State& state)
{
    Scene scene(800, 600);
    for (auto _ : state) {
        HDC dc = GetDC(scene.hwnd);
        // Columns 662 to 685 and rows 11 to 34: inside the shape, but crossing the rows up to 19
        // where its outline still changes.
        BitBlt(dc, 662, 11, 24, 24, scene.memory, 662, 11, SRCCOPY);
        ReleaseDC(scene.hwnd, dc);
    }
}
BENCHMARK(BlitButton)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
