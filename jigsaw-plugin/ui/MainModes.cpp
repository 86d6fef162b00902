#include "jigsaw-plugin/ui/MainModes.h"

#include <algorithm>

#include "framework/container/ResourceContainer.h"
#include "framework/controls/Button.h"
#include "framework/controls/Ruler.h"
#include "framework/controls/ScrollBar.h"
#include "framework/controls/Slider.h"
#include "framework/controls/StaticImage.h"
#include "framework/controls/StaticText.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/CutterBase.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"
#include "jigsaw-plugin/ui/PreferencesWindow.h"

namespace {

constexpr uint8_t kPollEvery = 5;
constexpr uint8_t kDefaultZoom = 4;

}  // namespace

void MainModes::ReadPreferences()
{
    if (ResourceContainer* store = m_main.Filter() != nullptr ? m_main.Filter()->GetConfigStore() : nullptr)
        m_main.m_preferences.Read(*store);
}

void MainModes::EditPreferences()
{
    JigsawFilter* filter = m_main.Filter();
    if (filter == nullptr)
        return;
    JigsawPreferences values = m_main.m_preferences;
    if (!PreferencesWindow::Run(&m_main, *filter, values))
        return;
    m_main.m_preferences = values;
    ApplyViewColours();
    // The hidden knives take the new opacity.
    if (m_main.m_mode.layout)
        m_main.m_grid.RedrawLayout();
    m_main.m_view.imageView.RefreshView(true, true);
    if (ResourceContainer* store = filter->GetConfigStore())
        m_main.m_preferences.Write(*store);
}

void MainModes::ApplyViewColours()
{
    uint32_t image1 = 0;
    uint32_t image2 = 0;
    m_main.GetImageCheckerColors(image1, image2);
    const uint32_t margin1 = m_main.m_preferences.extAlphaSolid ? m_main.m_preferences.extAlphaColorSolid
                                                                : m_main.m_preferences.extAlphaColor1;
    const uint32_t margin2 = m_main.m_preferences.extAlphaSolid ? m_main.m_preferences.extAlphaColorSolid
                                                                : m_main.m_preferences.extAlphaColor2;
    m_main.m_view.imageView.SetCheckerColors(image1, image2, margin1, margin2);
}

void MainModes::AttachView(PlanarImage& image)
{
    m_main.m_view.imageView.Attach(m_main.m_view.preview.left, m_main.m_view.preview.top, m_main.m_view.preview.right,
                                   m_main.m_view.preview.bottom, &image, m_main.m_controls.vScroll.Get(),
                                   m_main.m_controls.hScroll.Get(), m_main.m_controls.topRuler.Get(),
                                   m_main.m_controls.leftRuler.Get(), m_main.m_controls.navigator.Get());
}

void MainModes::StartView()
{
    HostImageInfo* info = m_main.ImageInfo();
    AttachView(m_main.m_view.working);
    if (info != nullptr)
        m_main.m_view.imageView.SetResolution(info->horizontalResolution, info->verticalResolution);
    m_main.m_view.imageView.SetRulerUnit(m_main.m_view.rulerUnit);
    m_main.m_view.imageView.RefreshView(true, false);
}

void MainModes::FitZoomOnOpen()
{
    int32_t k = 0;
    if (m_main.m_preferences.fitOnLoad) {
        const int32_t w = m_main.m_view.working.GetWidth();
        const int32_t h = m_main.m_view.working.GetHeight();
        const int32_t vw = m_main.m_view.preview.right - m_main.m_view.preview.left;
        const int32_t vh = m_main.m_view.preview.bottom - m_main.m_view.preview.top;
        while (k < 4 && !((w >> k) <= vw && (h >> k) <= vh))
            ++k;
    }
    m_main.SetZoomSlider(kDefaultZoom - k, true);
}

bool MainModes::OnCreate()
{
    if (m_main.Filter() == nullptr)
        return false;
    ReadPreferences();
    PixelRect topStrip;
    PixelRect leftStrip;
    if (!m_main.GetSkinRect("Main_Preview", m_main.m_view.preview.left, m_main.m_view.preview.top,
                            m_main.m_view.preview.right, m_main.m_view.preview.bottom) ||
        !m_main.GetSkinRect("Main_HSplitRuler", topStrip.left, topStrip.top, topStrip.right, topStrip.bottom) ||
        !m_main.GetSkinRect("Main_VSplitRuler", leftStrip.left, leftStrip.top, leftStrip.right, leftStrip.bottom))
        return false;
    const HostImageInfo* info = m_main.ImageInfo();
    const uint8_t units = info != nullptr ? info->rulerUnits : 0;
    m_main.m_view.rulerUnit = units <= 4 ? uint8_t(units + 1) : uint8_t(kRulerPixels);
    if (!m_main.m_controls.Create(m_main, m_main.m_view.imageView))
        return false;
    m_main.m_statusLine.Attach(m_main.m_controls.status.Get());
    if (!m_main.m_grid.CreateMarkers(m_main, topStrip, leftStrip))
        return false;
    m_main.m_controls.zoom->SetValue(kDefaultZoom, false);
    if (!m_main.LoadWorkingImage() || !m_main.DrawNavigatorThumbnail())
        return false;
    if (m_main.AddControlObject(&m_main.m_view.imageView) < 0)
        return false;
    ApplyViewColours();
    StartView();
    FitZoomOnOpen();
    if (!m_main.m_grid.CreateLayers(m_main))
        return false;
    m_main.m_history.LoadLastData(m_main.m_pendingEffects);
    (void)m_main.StartTimer(
        JigsawMainWindow::kStatusTimerPeriod,
        JigsawMainWindow::kStatusTimer);  // fails only without a window, which has nothing to time then
    Relayout();
    return true;
}

bool MainModes::Relayout()
{
    m_main.m_cutter.reset();
    if (m_main.m_controls.relayout)
        m_main.m_controls.relayout->Enable(false);
    std::unique_ptr<CutterBase> cutter = m_main.NewCutter();
    if (!cutter)
        return false;
    cutter->TakeLayoutSettings(m_main.m_layout);
    JigsawEngine* engine = m_main.Filter() != nullptr ? &m_main.Filter()->GetEngine() : nullptr;
    if (engine != nullptr && engine->GetPieceCount() > 0) {
        cutter->openingEffects.resize(engine->GetPieceCount());
        for (uint32_t i = 0; i < engine->GetPieceCount(); ++i) {
            const PieceRecord* piece = engine->GetPiece(i);
            cutter->openingEffects[i].blocks = piece->rendered;
            cutter->openingEffects[i].shown = piece->shown;
        }
    } else {
        cutter->openingEffects = m_main.m_pendingEffects;
    }
    int32_t x = kUnsetCoord;
    int32_t y = kUnsetCoord;
    if (m_main.Filter() != nullptr)
        m_main.Filter()->ReadWindowPos(String(CutterBase::kSkinName), String(JigsawMainWindow::kSkinName), x, y);
    m_main.m_cutter = std::move(cutter);
    if (!m_main.m_cutter->Open(&m_main, x, y)) {
        m_main.m_cutter.reset();
        if (m_main.m_controls.relayout)
            m_main.m_controls.relayout->Enable(true);
        return false;
    }
    m_main.m_grid.SetKnotRandomness(0.0f);
    m_main.m_view.imageView.SetDim(true);
    m_main.m_grid.Layers().GetLayer().SetVisible(true);
    m_main.m_grid.Layers().GetSelectedLayer().Fill(m_main.m_mode.adjust ? 0 : kTransparentRed, kAllPlanes);
    m_main.m_mode.layout = 1;
    m_main.m_history.Forget();
    m_main.ShowModeIndicator();
    m_main.m_view.imageView.SetSelectionMask(nullptr, 0);
    m_main.m_pieces.NoteExtras(false);
    StartView();
    return true;
}

void MainModes::OnCutterClosed()
{
    if (!m_main.m_cutter || m_main.m_tearingDown || m_main.IsDestroyed())
        return;
    if (m_main.m_controls.relayout)
        m_main.m_controls.relayout->Enable(true);
    m_main.m_view.imageView.SetDim(false);
    m_main.m_grid.Layers().GetLayer().SetVisible(false);
    m_main.m_grid.Layers().GetSelectedLayer().SetVisible(false);
    m_main.m_mode.layout = 0;
    m_main.ShowModeIndicator();
    const uint32_t w = m_main.Filter() != nullptr ? uint32_t(m_main.Filter()->GetWorkWidth()) : 0;
    const uint32_t h = m_main.Filter() != nullptr ? uint32_t(m_main.Filter()->GetWorkHeight()) : 0;
    const bool shown = m_main.m_cutter->cutDone ? ShowCutPieces(w, h) : ShowPiecesAgain(w, h);
    if (!shown)
        return;
    m_main.m_view.imageView.RefreshView(true, false);
}

// After a cut: the new pieces composed into the puzzle image and shown with
// an empty selection.
bool MainModes::ShowCutPieces(uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF) {
        EndDialog();
        return false;
    }
    if ((m_main.m_view.puzzle.GetWidth() != width || m_main.m_view.puzzle.GetHeight() != height) &&
        !m_main.m_view.puzzle.Create(uint16_t(width), uint16_t(height), kRgba)) {
        EndDialog();
        return false;
    }
    if (!m_main.m_pieceSelection.Allocate(width, height)) {
        m_main.ShowNoMemory();
        EndDialog();
        return false;
    }
    m_main.m_pieceSelection.SetAnchor(-1);
    JigsawEngine& engine = m_main.Filter()->GetEngine();
    uint8_t* planes[4] = {m_main.m_view.puzzle.GetPlane(0), m_main.m_view.puzzle.GetPlane(1),
                          m_main.m_view.puzzle.GetPlane(2), m_main.m_view.puzzle.GetPlane(3)};
    const uint8_t splitter = m_main.m_layout.knifeThickness > 0 && m_main.m_layout.antiAliasing ? 1 : 0;
    // A failed composite leaves the preview as it was.
    (void)engine.Composite(int32_t(width), int32_t(height), planes, int32_t(width), 4, m_main.Filter()->GetCoverage(),
                           int32_t(width), kUnsetCoord, kUnsetCoord, kUnsetCoord, kUnsetCoord, splitter, 0, 100);
    m_main.m_view.imageView.SetSelectionMask(m_main.m_pieceSelection.GetMask(), int32_t(width));
    m_main.m_pieces.NoteExtras(true);
    AttachView(m_main.m_view.puzzle);
    m_main.m_pieces.GetUndo().Forget();
    if (!m_main.m_pieces.GetUndo().Reserve(m_main.Filter()->GetEngine().GetPieceCount())) {
        m_main.ShowNoMemory();
        EndDialog();
        return false;
    }
    if (m_main.m_cutter->pieceCountChanged)
        m_main.m_pieces.ResetEffectsAfterCut();
    return true;
}

// The Cutter was cancelled and put back the layout it opened with: the
// pieces of the earlier Puzzle mode come back as they were.
bool MainModes::ShowPiecesAgain(uint32_t width, uint32_t height)
{
    if (m_main.m_view.puzzle.GetWidth() != width || m_main.m_view.puzzle.GetHeight() != height ||
        m_main.Filter()->GetEngine().GetPieceCount() == 0) {
        EndDialog();
        return false;
    }
    if (!m_main.m_pieceSelection.Holds(uint64_t(width) * height)) {
        m_main.ShowNoMemory();
        EndDialog();
        return false;
    }
    m_main.m_pieceSelection.SetAnchor(-1);
    m_main.m_view.imageView.SetSelectionMask(m_main.m_pieceSelection.GetMask(), int32_t(width));
    m_main.m_pieces.NoteExtras(true);
    AttachView(m_main.m_view.puzzle);
    if (!m_main.m_pieces.GetUndo().Reserve(m_main.Filter()->GetEngine().GetPieceCount())) {
        m_main.ShowNoMemory();
        EndDialog();
        return false;
    }
    return true;
}

void MainModes::EndDialog()
{
    if (m_main.IsDestroyed())
        return;
    if (m_main.m_mode.layout && m_main.m_cutter)
        m_main.m_cutter->SavePosition();
    if (m_main.m_applied)
        m_main.ApplyLayout();
    m_main.Destroy();
}

void MainModes::PollCursor()
{
    int32_t x = 0;
    int32_t y = 0;
    if (!m_main.GetCursorPosition(x, y))
        return;
    RECT screen{};
    m_main.GetScreenRect(screen);
    const bool over = m_main.GetWindowAtPoint(int32_t(screen.left) + x, int32_t(screen.top) + y) == m_main.GetHwnd();
    if (x != m_lastPollX || y != m_lastPollY) {
        m_lastPollX = x;
        m_lastPollY = y;
        const bool inView = over && m_main.m_view.imageView.HitTest(int16_t(x), int16_t(y));
        m_main.UpdateInfoLine(JigsawMainWindow::kNoPoint, JigsawMainWindow::kNoPoint, !inView);
    }
    if (over)
        m_main.UpdateCursor(int16_t(x), int16_t(y));
}

bool MainModes::OnTimer(uint16_t id)
{
    if (id != JigsawMainWindow::kStatusTimer)
        return false;
    if (m_timerTick == 0)
        PollCursor();
    m_timerTick = uint8_t((m_timerTick + 1) % kPollEvery);
    (void)m_main.m_statusLine.Fade().Step();  // a changed look repaints itself
    return false;
}
