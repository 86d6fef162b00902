// Puzzle mode's piece work on one core, in the running dialog (the shipped
// skin, a 6000 x 4000 RGB image cut by a 101 x 101 grid into 10,201 pieces,
// the grid's largest; the piece limit of 99,999 is out of a grid's reach):
// - the piece under a point and a click selection (targets under 1 ms);
// - a rectangle of 1000 x 1000 pixels and a lasso round most of the image
//   (target under 100 ms), select all with its redraw;
// - re-rendering one piece after an effect change (target under 16 ms) and
//   all of them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "framework/host/PluginApp.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/CutterBase.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"
#include "platform/driver.h"
#include "support/IdleSteps.h"
#include "support/ShellRun.h"
#include "support/TempFolder.h"

namespace {

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;

// Benchmark functions receive only their state, so the open window reaches them through this
// pointer. It is set just around RunSpecifiedBenchmarks in main and is null at other times.
JigsawMainWindow* g_window = nullptr;

// Makes the filter open the real main window, with its files looked up in the temporary folder
// that main fills.
class BenchFilter : public FilterInFolder<JigsawFilter> {
protected:
    std::unique_ptr<JigsawDialogWindow> NewMainWindow() override { return std::make_unique<JigsawMainWindow>(); }
};

// The engine that main cut the pieces in. It may be called only while g_window is set.
JigsawEngine& Engine()
{
    return g_window->GetFilter()->GetEngine();
}

void PieceAtPointBench(benchmark::State& state)
{
    int32_t x = 17;
    for (auto _ : state) {
        // Steps across the image so that successive lookups hit distant places: from x = 17 the
        // first point is x = 994, y = 6958 % 4000 = 2958. As 977 and 6000 share no factor, all
        // 6000 columns are visited before the sequence repeats.
        x = (x + 977) % kWidth;
        benchmark::DoNotOptimize(g_window->GetPieces().PieceAt(x, (x * 7) % kHeight));
    }
}
BENCHMARK(PieceAtPointBench)->Unit(benchmark::kMicrosecond);

// Times a whole click, lookup and selection together, along the same points as PieceAtPointBench.
void ClickSelection(benchmark::State& state)
{
    int32_t x = 17;
    for (auto _ : state) {
        x = (x + 977) % kWidth;
        const int32_t piece = g_window->GetPieces().PieceAt(x, (x * 7) % kHeight);
        // A negative index means that there is no piece at the point, and it must not reach the
        // cast to unsigned.
        if (piece >= 0)
            g_window->GetPieceSelection().Select(g_window->GetPieces().Pieces(), uint32_t(piece),
                                                 PieceSelection::Combine::kReplace);
    }
}
BENCHMARK(ClickSelection)->Unit(benchmark::kMicrosecond);

void RectangleSelection(benchmark::State& state)
{
    for (auto _ : state) {
        g_window->GetPieceSelection().SelectInRect(g_window->GetPieces().Pieces(), PixelRect{2000, 1500, 3000, 2500},
                                                   PieceSelection::Combine::kReplace);
    }
}
BENCHMARK(RectangleSelection)->Unit(benchmark::kMillisecond);

void LassoSelection(benchmark::State& state)
{
    std::vector<int32_t> xs;
    std::vector<int32_t> ys;
    // A 200-point ellipse round the centre, from x = 100 to 5900 and y = 50 to 3950, about 74
    // percent of the image. Point 0 is (5900, 2000) and point 50 is (3000, 3950).
    for (int k = 0; k < 200; ++k) {
        const double a = k * 2.0 * M_PI / 200.0;
        xs.push_back(int32_t(kWidth / 2 + 2900 * std::cos(a)));
        ys.push_back(int32_t(kHeight / 2 + 1950 * std::sin(a)));
    }
    for (auto _ : state) {
        const PieceSelection::Pieces pieces = g_window->GetPieces().Pieces();
        // The lasso adds to the selection, so without this each pass after the first would start
        // from pieces that are already selected. The deselection is part of the measured time.
        g_window->GetPieceSelection().DeselectAll(pieces);
        g_window->GetPieceSelection().SelectInLasso(pieces, xs.data(), ys.data(), int32_t(xs.size()),
                                                    PieceSelection::Combine::kAdd, nullptr);
    }
    state.counters["selected"] = double(g_window->GetPicker().State());
}
BENCHMARK(LassoSelection)->Unit(benchmark::kMillisecond);

void SelectAllWithRedraw(benchmark::State& state)
{
    // Nothing is deselected between passes, so only the first can start from a different
    // selection.
    for (auto _ : state)
        g_window->GetPicker().SelectAll();
}
BENCHMARK(SelectAllWithRedraw)->Unit(benchmark::kMillisecond);

void RenderOnePiece(benchmark::State& state)
{
    // Takes the piece in the middle of the list, index 5100 of 10,201.
    const uint32_t piece = Engine().GetPieceCount() / 2;
    PieceRecord* record = Engine().GetPiece(piece);
    record->current.blur.enabled = 1;
    uint8_t radius = 1;
    for (auto _ : state) {
        // Cycles the radius through 2, 3, 4, 5 and 1, so each pass renders with a setting that
        // differs from the last. The blur stays enabled on this piece afterwards, and a later
        // RenderAllPieces in the same run includes it.
        radius = uint8_t(radius % 5 + 1);
        record->current.blur.radius = radius;
        g_window->GetPieces().RenderPieces(std::vector<uint32_t>{piece}, false);
    }
}
BENCHMARK(RenderOnePiece)->Unit(benchmark::kMillisecond);

void RenderAllPieces(benchmark::State& state)
{
    std::vector<uint32_t> all(Engine().GetPieceCount());
    for (uint32_t i = 0; i < all.size(); ++i)
        all[i] = i;
    int32_t contrast = 0;
    for (auto _ : state) {
        // Alternates between 20 and 10, so each pass has a real change to render. Updating all the
        // records is timed along with the rendering.
        contrast = contrast == 20 ? 10 : 20;
        for (uint32_t i : all) {
            Engine().GetPiece(i)->current.brightnessContrast.enabled = 1;
            Engine().GetPiece(i)->current.brightnessContrast.contrast = int8_t(contrast);
        }
        g_window->GetPieces().RenderPieces(all, false);
    }
}
BENCHMARK(RenderAllPieces)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

// Replaces BENCHMARK_MAIN because the benchmarks need an open dialog: they are started from a step
// inside it, and the exit code tells whether that step was reached.
int main(int argc, char** argv)
{
    // Comes first so that the library takes its own options out of argv before anything else runs.
    benchmark::Initialize(&argc, argv);
    qx::driver::Reset();
    TempFolder folder;
    if (!folder.CopyIn(QX_VARNIX2_SKIN, PluginApp::kSkinFile))
        return 1;
    BenchFilter filter;
    filter.folder = folder.WindowsFolder();
    ShellRun run(filter);
    run.OpenHostWindow();
    run.host.settings.parameters = true;
    run.host.settings.filterCase = kFilterCaseFlatImageNoSelection;
    if (!run.host.document.target.Create(kHostModeRGB, kWidth, kHeight, false))
        return 1;
    HostImage& t = run.host.document.target;
    for (int k = 0; k < t.ColorPlanes(); ++k)
        for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i)
            t.Plane(k)[i] = uint8_t((i * 7 + k * 50) % 251);
    bool ran = false;
    // The steps are only queued here and run during RunFilter below. They capture locals of main
    // by reference, which are still alive then.
    WindowSteps<JigsawMainWindow> steps;
    steps.Add([](JigsawMainWindow& w) { w.GetControls().ZoomTo(2); });
    steps.Add([&](JigsawMainWindow& w) {
        // Returning early here or after a failed cut leaves ran false, so no benchmark starts and
        // the program ends with exit code 1.
        if (!w.GetGrid().SetKnifeCounts(101, 101) || !w.CopyLayoutToEngine())
            return;
        JigsawFilter& f = *w.GetFilter();
        PlanarImage& image = w.GetView().working;
        const uint8_t* planes[3] = {image.GetPlane(0), image.GetPlane(1), image.GetPlane(2)};
        if (!f.GetEngine().CutPieces(image.GetWidth(), image.GetHeight(), f.GetCoverage(), image.GetWidth(), planes,
                                     image.GetWidth(), 3, 0, 100, true))
            return;
        // The pieces were cut straight through the engine, without the cutter's own window. Its
        // flag is therefore set by hand before OnCutterClosed is called.
        w.GetCutter()->cutDone = 1;
        w.GetModes().OnCutterClosed();
        g_window = &w;
        // Runs all the selected benchmarks one after another on the same window and pieces, so
        // selections and effect settings carry over from one to the next.
        benchmark::RunSpecifiedBenchmarks();
        g_window = nullptr;
        ran = true;
        w.EndDialog();
    });
    run.host.RunFilter();
    qx::driver::Reset();
    benchmark::Shutdown();
    return ran ? 0 : 1;
}
