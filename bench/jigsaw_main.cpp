// The jigsaw main window's layout work on one core, in the running dialog
// (the shipped skin, a 2000 x 1500 image at 100 percent):
// - the splitter calculation of a 100 x 100 grid (every knot placed, every
//   knife's curve built and drawn); target under 100 ms;
// - one step of a knot drag in Adjust mode (the knot's four knives redrawn
//   and painted); target under 16 ms.
#include <benchmark/benchmark.h>

#include <functional>

#include "framework/host/PluginApp.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"
#include "platform/driver.h"
#include "support/IdleSteps.h"
#include "support/ShellRun.h"
#include "support/TempFolder.h"

namespace {

class BenchFilter : public FilterInFolder<JigsawFilter> {
protected:
    std::unique_ptr<JigsawDialogWindow> NewMainWindow() override { return std::make_unique<JigsawMainWindow>(); }
};

// Opens the dialog on a 2000 x 1500 image and runs `work` in it once, at
// 100 percent with a 100 x 100 grid of default knives.
bool InDialog(const std::function<void(JigsawMainWindow&)>& work)
{
    qx::driver::Reset();
    TempFolder folder;
    if (!folder.CopyIn(QX_VARNIX2_SKIN, PluginApp::kSkinFile))
        return false;
    BenchFilter filter;
    filter.folder = folder.WindowsFolder();
    ShellRun run(filter);
    run.OpenHostWindow();
    run.host.settings.parameters = true;
    run.host.settings.filterCase = kFilterCaseFlatImageNoSelection;
    if (!run.host.document.target.Create(kHostModeRGB, 2000, 1500, false))
        return false;
    bool ran = false;
    WindowSteps<JigsawMainWindow> steps;
    steps.Add([](JigsawMainWindow& w) { w.GetControls().ZoomTo(4); });
    steps.Add([&](JigsawMainWindow& w) {
        w.GetGrid().SetKnifeCounts(101, 101);
        for (KnifeSegment& knife : w.Layout().vSegments)
            KnifeGrid::DefaultKnifeShape(knife);
        for (KnifeSegment& knife : w.Layout().hSegments)
            KnifeGrid::DefaultKnifeShape(knife);
        w.GetGrid().RefreshKnives();
        work(w);
        ran = true;
        w.EndDialog();
    });
    run.host.RunFilter();
    qx::driver::Reset();
    return ran;
}

void RecomputeSplitter100(benchmark::State& state)
{
    const bool ran = InDialog([&state](JigsawMainWindow& w) {
        const ControlRect view = w.GetGrid().Layers().GetViewRect();
        const ControlRect image = w.GetGrid().Layers().GetImageRect();
        for (auto _ : state)
            w.GetGrid().RecomputeSplitter(view, image, true);
    });
    if (!ran)
        state.SkipWithError("the dialog could not be opened");
    state.counters["knives"] = 100.0 * 101.0 * 2.0;
}
BENCHMARK(RecomputeSplitter100)->Unit(benchmark::kMillisecond);

void KnotDragStep(benchmark::State& state)
{
    const bool ran = InDialog([&state](JigsawMainWindow& w) {
        w.GetModes().SetAdjustMode(true);
        // A knot in the middle of the view.
        const KnifeLayout& layout = w.Layout();
        const uint32_t knot = layout.KnotIndex(50, 50);
        w.GetGrid().StartKnotDrag(knot);
        const GridNode& node = layout.knots[knot];
        double dx = 0.0;
        for (auto _ : state) {
            dx = dx > 3.0 ? 0.0 : dx + 1.0;
            w.GetGrid().MoveDraggedKnot({node.x + dx, node.y});
        }
        w.GetGrid().EndKnotDrag();
    });
    if (!ran)
        state.SkipWithError("the dialog could not be opened");
}
BENCHMARK(KnotDragStep)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
