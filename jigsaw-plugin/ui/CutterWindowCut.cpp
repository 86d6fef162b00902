// CutterWindow: cutting the image into pieces. The main window's layout
// goes to the engine, the engine cuts the working image while the Cutter's
// bar runs from 5 to 80 percent (Escape and the Abort button stop it
// there), then every piece takes the effects the piece of its index had
// and is rendered, with only timers and paint dispatched. A cut that fails
// or is aborted leaves the Cutter open without pieces to go back to.
#include <cmath>

#include "framework/controls/Button.h"
#include "framework/controls/ProgressBar.h"
#include "framework/controls/StaticImage.h"
#include "jigsaw-plugin/filter/EngineMessages.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/CutProgress.h"
#include "jigsaw-plugin/ui/CutterWindow.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

namespace {

constexpr uint8_t kCutFrom = 5;
constexpr uint8_t kCutTo = 80;
constexpr double kEffectsSpan = 20.0;
constexpr uint8_t kColourPlanes = 3;

}  // namespace

void CutterWindow::SetControlsHidden(bool hidden)
{
    for (int32_t i = 0; i < GetControlCount(); ++i)
        SetControlHidden(hidden, i);
}

// The main window gets its timers and paint only (the rest of its queue is
// dropped); the Cutter gets everything when its input is wanted, else
// every window gets timers and paint and loses its input.
void CutterWindow::PumpDuringCut(bool cutterInput)
{
    if (!cutterInput) {
        PumpMessages(nullptr, true, true, false, false);
        return;
    }
    if (SkinWindow* owner = GetOwnerWindow())
        owner->PumpMessages(owner, true, true, false, false);
    PumpMessages(this, true, true, true, true);
}

const std::vector<PieceEffects>* CutterWindow::StoredEffects() const
{
    if (!documentEffects.empty())
        return &documentEffects;
    if (!openingEffects.empty())
        return &openingEffects;
    return nullptr;
}

// The controls give way to the bar, the cover and the Abort button.
void CutterWindow::StartCutting()
{
    m_cancelAllowed = 0;
    EnableCloseButtons(false);
    (void)m_progressBar->SetVisible(true);  // showing or hiding the bar cannot fail
    m_cover->Enable(true);
    m_abort->Enable(true);
    SetControlsHidden(true);
    SetControlHidden(false, m_abort.Id());
    m_cutting = 1;
    m_abortRequested = 0;
    m_progressBar->SetRange(0.0, 100.0);
    m_progressBar->SetValue(0.0);
    ComposeRect();
    PaintRect();
    PumpDuringCut(true);
}

bool CutterWindow::Cut()
{
    JigsawMainWindow* main = Main();
    JigsawFilter* filter = main != nullptr ? main->GetFilter() : nullptr;
    if (filter == nullptr || !IsLive())
        return false;
    StartCutting();
    if (!main->CopyLayoutToEngine()) {
        EndCutting();
        return false;
    }
    JigsawEngine& engine = filter->GetEngine();
    CutProgress progress;
    progress.SetUserValue(this);
    progress.SetAbortFlag(&m_abortRequested);
    JigsawEngine::ProgressScope scope(engine, &progress);
    progress.OnProgress(kCutFrom, this);
    engine.FreePieces();
    const int32_t w = filter->GetWorkWidth();
    const int32_t h = filter->GetWorkHeight();
    PlanarImage& image = main->GetWorkingImage();
    // The working image is the work rectangle's copy; another size cannot
    // be cut.
    if (w <= 0 || h <= 0 || image.GetWidth() != w || image.GetHeight() != h || filter->GetCoverage() == nullptr) {
        EndCutting();
        return false;
    }
    const uint8_t* planes[kColourPlanes] = {image.GetPlane(0), image.GetPlane(1), image.GetPlane(2)};
    if (!engine.CutPieces(w, h, filter->GetCoverage(), w, planes, w, kColourPlanes, kCutFrom, kCutTo, false)) {
        ShowCutFailure(engine.GetCutFailure());
        // An aborted cut may have found most pieces already: none of a
        // half-cut set is kept.
        engine.FreePieces();
        EndCutting();
        return false;
    }
    progress.OnProgress(kCutTo, this);
    if (!RenderNewPieces(engine, progress)) {
        EndCutting();
        return false;
    }
    progress.OnProgress(100, this);
    PumpDuringCut(true);
    SetControlsHidden(false);
    m_cutting = 0;
    return true;
}

// Every new piece takes the effects of the piece of its index, while there
// is one, and is rendered; the bar runs on to 100 percent.
bool CutterWindow::RenderNewPieces(JigsawEngine& engine, CutProgress& progress)
{
    const uint32_t n = engine.GetPieceCount();
    const double step = n > 0 ? kEffectsSpan / n : 0.0;
    double percent = kCutTo;
    int32_t reported = kCutTo;
    size_t storedCount = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const int32_t whole = int32_t(percent);
        if (whole != reported) {
            reported = whole;
            progress.OnProgress(uint8_t(whole), this);
            PumpDuringCut(false);
        }
        percent += step;
        const std::vector<PieceEffects>* stored = StoredEffects();
        storedCount = stored != nullptr ? stored->size() : 0;
        PieceRecord* piece = engine.GetPiece(i);
        if (piece != nullptr && stored != nullptr && i < stored->size()) {
            piece->current = (*stored)[i].blocks;
            piece->shown = (*stored)[i].shown;
        }
        if (!engine.ApplyPieceEffects(i))
            return false;
    }
    if (storedCount > 0 && storedCount != n)
        pieceCountChanged = 1;
    return true;
}

void CutterWindow::EndCutting()
{
    SetControlsHidden(false);
    (void)m_progressBar->SetVisible(false);  // showing or hiding the bar cannot fail
    m_cover->Enable(false);
    m_abort->Enable(false);
    m_cutting = 0;
    ComposeRect();
    PaintRect();
}
