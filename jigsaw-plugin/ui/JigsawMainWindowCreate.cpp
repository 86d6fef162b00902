// JigsawMainWindow: creation from the skin, the mode changes (Relayout opens
// the Cutter for Layout mode, its closing enters Puzzle mode), the end of the
// dialog and the 30 ms timer that polls the cursor and fades the status line.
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

// Carries the dialog from creation to destruction. OnCreate builds the parts in dependency order
// and finishes in Relayout, which opens the Cutter held in m_cutter and switches to Layout mode.
// When the Cutter closes, OnCutterClosed reads its cutDone to pick ShowCutPieces or
// ShowPiecesAgain; both end the dialog themselves when they return false. Across these switches
// the one m_imageView is re-attached to m_workingImage for Layout mode or to m_puzzleImage for
// Puzzle mode.
constexpr uint32_t kRedClear = 255;
// Timer ticks per cursor poll: at 30 ms a tick the cursor is looked at about every 150 ms.
constexpr uint8_t kPollEvery = 5;
// Slider position for an unshifted image; each halving in FitZoomOnOpen lowers it by one, down to
// 0.
constexpr uint8_t kDefaultZoom = 4;

}  // namespace

void JigsawMainWindow::ReadPreferences()
{
    // Without a filter or a store the preferences keep the values they already have.
    if (ResourceContainer* store = Filter() != nullptr ? Filter()->GetConfigStore() : nullptr)
        m_preferences.Read(*store);
}

void JigsawMainWindow::EditPreferences()
{
    JigsawFilter* filter = Filter();
    if (filter == nullptr)
        return;
    // The dialog edits a copy, so m_preferences stays untouched when Run returns false.
    JigsawPreferences values = m_preferences;
    if (!PreferencesWindow::Run(this, *filter, values))
        return;
    m_preferences = values;
    ApplyViewColours();
    // The hidden knives take the new opacity.
    if (m_layoutMode)
        RedrawLayout();
    m_imageView.RefreshView(true, true);
    // Saving comes last; without a store the new values still apply to this window.
    if (ResourceContainer* store = filter->GetConfigStore())
        m_preferences.Write(*store);
}

void JigsawMainWindow::ApplyViewColours()
{
    uint32_t image1 = 0;
    uint32_t image2 = 0;
    GetImageCheckerColors(image1, image2);
    // With a solid margin both checker colours are the same, so the pattern shows as one flat
    // colour.
    const uint32_t margin1 =
        m_preferences.extAlphaSolid ? m_preferences.extAlphaColorSolid : m_preferences.extAlphaColor1;
    const uint32_t margin2 =
        m_preferences.extAlphaSolid ? m_preferences.extAlphaColorSolid : m_preferences.extAlphaColor2;
    m_imageView.SetCheckerColors(image1, image2, margin1, margin2);
}

// Only the image differs between calls; the area, scroll bars, rulers and navigator stay the same,
// which lets both modes share one view.
void JigsawMainWindow::AttachView(PlanarImage& image)
{
    m_imageView.Attach(m_previewRect.left, m_previewRect.top, m_previewRect.right, m_previewRect.bottom, &image,
                       m_controls.vScroll.Get(), m_controls.hScroll.Get(), m_controls.topRuler.Get(),
                       m_controls.leftRuler.Get(), m_controls.navigator.Get());
}

// Puts the view back on the working image, at creation and again whenever Relayout leaves Puzzle
// mode. Without host information the resolution is left as it was.
void JigsawMainWindow::StartView()
{
    HostImageInfo* info = ImageInfo();
    AttachView(m_workingImage);
    if (info != nullptr)
        m_imageView.SetResolution(info->horizontalResolution, info->verticalResolution);
    m_imageView.SetRulerUnit(m_rulerUnit);
    m_imageView.RefreshView(true, false);
}

void JigsawMainWindow::FitZoomOnOpen()
{
    int32_t k = 0;
    if (m_preferences.fitOnLoad) {
        const int32_t w = m_workingImage.GetWidth();
        const int32_t h = m_workingImage.GetHeight();
        const int32_t vw = m_previewRect.right - m_previewRect.left;
        const int32_t vh = m_previewRect.bottom - m_previewRect.top;
        // Finds the smallest halving that fits both ways. A 3000 x 2000 image in an 800 x 600 view
        // gives 1500 x 1000, then 750 x 500, so k is 2 and the slider goes to 2. The search stops
        // at k = 4 even if the image is still too large.
        while (k < 4 && !((w >> k) <= vw && (h >> k) <= vh))
            ++k;
    }
    SetZoomSlider(kDefaultZoom - k, true);
}

bool JigsawMainWindow::OnCreate(Compositor* /*compositor*/, uint16_t /*width*/, uint16_t /*height*/)
{
    if (Filter() == nullptr)
        return false;
    ReadPreferences();
    PixelRect topStrip;
    PixelRect leftStrip;
    // All three skin areas are required. The preview area must be known before the view is
    // attached, the zoom fitted and the knife layers created.
    if (!GetSkinRect("Main_Preview", m_previewRect.left, m_previewRect.top, m_previewRect.right,
                     m_previewRect.bottom) ||
        !GetSkinRect("Main_HSplitRuler", topStrip.left, topStrip.top, topStrip.right, topStrip.bottom) ||
        !GetSkinRect("Main_VSplitRuler", leftStrip.left, leftStrip.top, leftStrip.right, leftStrip.bottom))
        return false;
    m_imageInfo = Filter()->GetImageInfo();
    const uint8_t units = m_imageInfo != nullptr ? m_imageInfo->rulerUnits : 0;
    // Host units 0 to 4 become 1 to 5 and larger ones become kRulerPixels. Without host
    // information the unit is 1.
    m_rulerUnit = units <= 4 ? uint8_t(units + 1) : uint8_t(kRulerPixels);
    // The controls must exist before StartView, because AttachView hands their scroll bars, rulers
    // and navigator to the view.
    if (!m_controls.Create(*this, m_imageView))
        return false;
    m_status.Attach(m_controls.status.Get());
    m_status.SetLayout(0, 0, 12);
    if (!m_rulerMarkers.Create(topStrip, leftStrip))
        return false;
    AddSprite(&m_rulerMarkers.TopSprite());
    AddSprite(&m_rulerMarkers.LeftSprite());
    m_controls.zoom->SetValue(kDefaultZoom, false);
    // The working image has to be loaded before StartView attaches it and FitZoomOnOpen measures
    // it.
    if (!LoadWorkingImage() || !DrawNavigatorThumbnail())
        return false;
    if (AddControlObject(&m_imageView) < 0)
        return false;
    ApplyViewColours();
    StartView();
    FitZoomOnOpen();
    if (!m_knifeLayers.Create(m_previewRect))
        return false;
    AddSprite(&m_knifeLayers.GetLayer());
    AddSprite(&m_knifeLayers.GetSelectedLayer());
    m_knifeLayers.GetLayer().Fill(0, kAllPlanes);
    m_knifeLayers.GetSelectedLayer().Fill(kRedClear, kAllPlanes);
    m_knotHandles.Reserve(m_layout.knots.size());
    LoadLastData();
    (void)StartTimer(kStatusTimerPeriod, kStatusTimer);  // fails only without a window, which has nothing to time then
    // Comes last because it shows the knife layers and restarts the view set up above. Its result
    // is not used, so creation succeeds even if the Cutter does not open.
    Relayout();
    return true;
}

bool JigsawMainWindow::Relayout()
{
    // The pointer is already null while the old Cutter is destroyed, so a close reported from
    // there makes OnCutterClosed return at once.
    m_cutter.reset();
    if (m_controls.relayout)
        m_controls.relayout->Enable(false);
    std::unique_ptr<CutterBase> cutter = NewCutter();
    if (!cutter)
        return false;
    // N lines cut the image into N + 1 strips: 3 horizontal lines make 4 rows.
    cutter->rows = uint16_t(m_layout.hLineCount + 1);
    cutter->columns = uint16_t(m_layout.vLineCount + 1);
    // Limited before narrowing: 70000 becomes 65535 instead of wrapping to 4464.
    cutter->knifeThickness = uint16_t(std::min<uint32_t>(m_layout.knifeThickness, 0xFFFF));
    cutter->knobSize = uint16_t(std::min<uint32_t>(m_layout.knobSize, 0xFFFF));
    cutter->antiAliasing = m_layout.antiAliasing;
    JigsawEngine* engine = Filter() != nullptr ? &Filter()->GetEngine() : nullptr;
    // Existing pieces hold the current effects and are copied index by index; before there are
    // pieces, the pending effects are used.
    if (engine != nullptr && engine->GetPieceCount() > 0) {
        cutter->openingEffects.resize(engine->GetPieceCount());
        for (uint32_t i = 0; i < engine->GetPieceCount(); ++i) {
            const PieceRecord* piece = engine->GetPiece(i);
            cutter->openingEffects[i].blocks = piece->rendered;
            cutter->openingEffects[i].shown = piece->shown;
        }
    } else {
        cutter->openingEffects = m_pendingEffects;
    }
    int32_t x = kUnsetCoord;
    int32_t y = kUnsetCoord;
    if (Filter() != nullptr)
        Filter()->ReadWindowPos(String(CutterBase::kSkinName), String(kSkinName), x, y);
    m_cutter = std::move(cutter);
    // The mode state below changes only once the Cutter is open, so a failure here leaves the
    // window in its earlier mode with the button usable again.
    if (!m_cutter->Open(this, x, y)) {
        m_cutter.reset();
        if (m_controls.relayout)
            m_controls.relayout->Enable(true);
        return false;
    }
    m_knotRandomness = 0.0f;
    m_imageView.SetDim(true);
    m_knifeLayers.GetLayer().SetVisible(true);
    m_knifeLayers.GetSelectedLayer().Fill(m_adjustMode ? 0 : kRedClear, kAllPlanes);
    m_layoutMode = 1;
    m_layoutUndo.Forget();
    ShowModeIndicator();
    // The mask has the puzzle image's row width, so it is detached before StartView returns to the
    // working image.
    m_imageView.SetSelectionMask(nullptr, 0);
    m_extras = 0;
    StartView();
    return true;
}

void JigsawMainWindow::OnCutterClosed()
{
    // Does nothing when the Cutter was already dropped or the window itself is going away.
    if (!m_cutter || m_tearingDown || IsDestroyed())
        return;
    if (m_controls.relayout)
        m_controls.relayout->Enable(true);
    m_imageView.SetDim(false);
    m_knifeLayers.GetLayer().SetVisible(false);
    m_knifeLayers.GetSelectedLayer().SetVisible(false);
    m_layoutMode = 0;
    ShowModeIndicator();
    // Without a filter both sizes are 0, which ShowCutPieces rejects before it uses the filter.
    const uint32_t w = Filter() != nullptr ? uint32_t(Filter()->GetWorkWidth()) : 0;
    const uint32_t h = Filter() != nullptr ? uint32_t(Filter()->GetWorkHeight()) : 0;
    const bool shown = m_cutter->cutDone ? ShowCutPieces(w, h) : ShowPiecesAgain(w, h);
    // False means the dialog has already been ended, so the view must not be refreshed.
    if (!shown)
        return;
    m_imageView.RefreshView(true, false);
}

// After a cut: the new pieces composed into the puzzle image and shown with
// an empty selection.
bool JigsawMainWindow::ShowCutPieces(uint32_t width, uint32_t height)
{
    // Create takes 16-bit sizes; 65536 would be narrowed to 0.
    if (width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF) {
        EndDialog();
        return false;
    }
    // The puzzle image is kept when a new cut has the same size.
    if ((m_puzzleImage.GetWidth() != width || m_puzzleImage.GetHeight() != height) &&
        !m_puzzleImage.Create(uint16_t(width), uint16_t(height), kRgba)) {
        EndDialog();
        return false;
    }
    if (!m_pieceSelection.Allocate(width, height)) {
        ShowNoMemory();
        EndDialog();
        return false;
    }
    m_pieceSelection.SetAnchor(-1);
    JigsawEngine& engine = Filter()->GetEngine();
    uint8_t* planes[4] = {m_puzzleImage.GetPlane(0), m_puzzleImage.GetPlane(1), m_puzzleImage.GetPlane(2),
                          m_puzzleImage.GetPlane(3)};
    // Set only when the knife has a width and anti-aliasing is on.
    const uint8_t splitter = m_layout.knifeThickness > 0 && m_layout.antiAliasing ? 1 : 0;
    // A failed composite leaves the preview as it was.
    (void)engine.Composite(int32_t(width), int32_t(height), planes, int32_t(width), 4, Filter()->GetCoverage(),
                           int32_t(width), kUnsetCoord, kUnsetCoord, kUnsetCoord, kUnsetCoord, splitter, 0, 100);
    m_imageView.SetSelectionMask(m_pieceSelection.GetMask(), int32_t(width));
    m_extras = 1;
    AttachView(m_puzzleImage);
    // Undo steps from before the cut refer to the earlier pieces.
    m_pieceUndo.Forget();
    if (!m_pieceUndo.Reserve(Filter()->GetEngine().GetPieceCount())) {
        ShowNoMemory();
        EndDialog();
        return false;
    }
    if (m_cutter->pieceCountChanged)
        ResetEffectsAfterCut();
    return true;
}

// The Cutter was cancelled and put back the layout it opened with: the
// pieces of the earlier Puzzle mode come back as they were.
bool JigsawMainWindow::ShowPiecesAgain(uint32_t width, uint32_t height)
{
    // Cancelling before any cut was made finds no pieces to return to, so the dialog ends.
    if (m_puzzleImage.GetWidth() != width || m_puzzleImage.GetHeight() != height ||
        Filter()->GetEngine().GetPieceCount() == 0) {
        EndDialog();
        return false;
    }
    // The product is taken in 64 bits: 70000 x 70000 is 4.9 billion, beyond 32 bits.
    if (!m_pieceSelection.Holds(uint64_t(width) * height)) {
        ShowNoMemory();
        EndDialog();
        return false;
    }
    m_pieceSelection.SetAnchor(-1);
    m_imageView.SetSelectionMask(m_pieceSelection.GetMask(), int32_t(width));
    m_extras = 1;
    AttachView(m_puzzleImage);
    // Unlike after a cut, the undo steps are not forgotten, since the pieces are the same ones.
    if (!m_pieceUndo.Reserve(Filter()->GetEngine().GetPieceCount())) {
        ShowNoMemory();
        EndDialog();
        return false;
    }
    return true;
}

void JigsawMainWindow::EndDialog()
{
    // Makes a second call harmless once the window is destroyed.
    if (IsDestroyed())
        return;
    if (m_layoutMode && m_cutter)
        m_cutter->SavePosition();
    // The layout is applied while the window still exists, hence before Destroy.
    if (m_applied)
        ApplyLayout();
    Destroy();
}

void JigsawMainWindow::PollCursor()
{
    int32_t x = 0;
    int32_t y = 0;
    if (!GetCursorPosition(x, y))
        return;
    RECT screen{};
    GetScreenRect(screen);
    // The window under the point must be this one, so a spot covered by another window does not
    // count as over.
    const bool over = GetWindowAtPoint(int32_t(screen.left) + x, int32_t(screen.top) + y) == GetHwnd();
    if (x != m_lastPollX || y != m_lastPollY) {
        m_lastPollX = x;
        m_lastPollY = y;
        const bool inView = over && m_imageView.HitTest(int16_t(x), int16_t(y));
        UpdateInfoLine(kNoPoint, kNoPoint, !inView);
    }
    // Runs on each poll, even with a still mouse, so the cursor can follow a change of state
    // beneath it.
    if (over)
        UpdateCursor(int16_t(x), int16_t(y));
}

bool JigsawMainWindow::OnTimer(uint16_t id)
{
    if (id != kStatusTimer)
        return false;
    // The count runs 0 to 4 and only 0 polls, while the status line steps on every tick.
    if (m_timerTick == 0)
        PollCursor();
    m_timerTick = uint8_t((m_timerTick + 1) % kPollEvery);
    (void)m_status.Step();  // a changed look repaints itself
    return false;
}
