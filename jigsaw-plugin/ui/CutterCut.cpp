#include "jigsaw-plugin/ui/CutterCut.h"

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

void CutterCut::SetControlsHidden(bool hidden)
{
    for (int32_t i = 0; i < m_window.GetControlCount(); ++i)
        m_window.SetControlHidden(hidden, i);
}

// The main window gets its timers and paint only (the rest of its queue is
// dropped); the Cutter gets everything when its input is wanted, else
// every window gets timers and paint and loses its input.
void CutterCut::PumpDuringCut(bool cutterInput)
{
    if (!cutterInput) {
        m_window.PumpMessages(nullptr, true, true, false, false);
        return;
    }
    if (SkinWindow* owner = m_window.GetOwnerWindow())
        owner->PumpMessages(owner, true, true, false, false);
    m_window.PumpMessages(&m_window, true, true, true, true);
}

const std::vector<PieceEffects>* CutterCut::StoredEffects() const
{
    if (!m_window.documentEffects.empty())
        return &m_window.documentEffects;
    if (!m_window.openingEffects.empty())
        return &m_window.openingEffects;
    return nullptr;
}

// The controls give way to the bar, the cover and the Abort button.
void CutterCut::StartCutting()
{
    m_window.m_cancelAllowed = 0;
    m_window.EnableCloseButtons(false);
    m_window.m_progressBar->SetVisible(true);
    m_window.m_cover->Enable(true);
    m_window.m_abort->Enable(true);
    SetControlsHidden(true);
    m_window.SetControlHidden(false, m_window.m_abort.Id());
    m_cutting = 1;
    m_abortRequested = 0;
    m_window.m_progressBar->SetRange(0.0, 100.0);
    m_window.m_progressBar->SetValue(0.0);
    m_window.ComposeRect();
    m_window.PaintRect();
    PumpDuringCut(true);
}

bool CutterCut::Cut()
{
    JigsawMainWindow* main = m_window.Main();
    JigsawFilter* filter = main != nullptr ? main->GetFilter() : nullptr;
    if (filter == nullptr || !m_window.IsLive())
        return false;
    StartCutting();
    if (!main->CopyLayoutToEngine()) {
        EndCutting();
        return false;
    }
    JigsawEngine& engine = filter->GetEngine();
    CutProgress progress;
    progress.SetUserValue(&m_window);
    progress.SetAbortFlag(&m_abortRequested);
    JigsawEngine::ProgressScope scope(engine, &progress);
    progress.OnProgress(kCutFrom, &m_window);
    engine.FreePieces();
    const int32_t w = filter->GetWorkWidth();
    const int32_t h = filter->GetWorkHeight();
    PlanarImage& image = main->GetView().working;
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
    progress.OnProgress(kCutTo, &m_window);
    if (!RenderNewPieces(engine, progress)) {
        EndCutting();
        return false;
    }
    progress.OnProgress(100, &m_window);
    PumpDuringCut(true);
    SetControlsHidden(false);
    m_cutting = 0;
    return true;
}

// Every new piece takes the effects of the piece of its index, while there
// is one, and is rendered; the bar runs on to 100 percent.
bool CutterCut::RenderNewPieces(JigsawEngine& engine, CutProgress& progress)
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
            progress.OnProgress(uint8_t(whole), &m_window);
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
        m_window.pieceCountChanged = 1;
    return true;
}

void CutterCut::EndCutting()
{
    SetControlsHidden(false);
    m_window.m_progressBar->SetVisible(false);
    m_window.m_cover->Enable(false);
    m_window.m_abort->Enable(false);
    m_cutting = 0;
    m_window.ComposeRect();
    m_window.PaintRect();
}
