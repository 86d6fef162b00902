/*
 * Builds the main window and moves it between laying out knives and showing cut pieces, by
 * swapping the image that the view is attached to. OnCreate loads the working image and ends in
 * Relayout, which opens a Cutter over it. When that Cutter closes, OnCutterClosed attaches the
 * puzzle image instead, freshly composed after a cut or unchanged after a cancel. The window,
 * view, mode flags and Cutter pointer belong to others and are shared by reference, so they must
 * outlive this object. An effects list read at creation waits here until Relayout hands it to a
 * Cutter.
 */
#include "jigsaw-plugin/ui/MainModes.h"

#include "framework/container/ResourceContainer.h"
#include "framework/controls/Button.h"
#include "framework/controls/Ruler.h"
#include "framework/controls/ScrollBar.h"
#include "framework/controls/Slider.h"
#include "framework/controls/StaticImage.h"
#include "framework/controls/StaticText.h"
#include "framework/imaging/Planes.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/CutterBase.h"
#include "jigsaw-plugin/ui/EditMode.h"
#include "jigsaw-plugin/ui/KnifeGrid.h"
#include "jigsaw-plugin/ui/LayoutHistory.h"
#include "jigsaw-plugin/ui/MainControls.h"
#include "jigsaw-plugin/ui/MainFrame.h"
#include "jigsaw-plugin/ui/MainStatus.h"
#include "jigsaw-plugin/ui/MainStatusLine.h"
#include "jigsaw-plugin/ui/MainView.h"
#include "jigsaw-plugin/ui/PieceDisplay.h"
#include "jigsaw-plugin/ui/PieceSelection.h"
#include "jigsaw-plugin/ui/PreferencesWindow.h"
#include "jigsaw-plugin/ui/WorkingImage.h"

MainModes::MainModes(SkinWindow& window, MainFrame& frame, MainControls& controls, MainView& view, EditMode& mode,
                     JigsawPreferences& preferences, MainStatusLine& status, KnifeLayout& layout, KnifeGrid& grid,
                     LayoutHistory& history, PieceSelection& pieceSelection, PieceDisplay& pieces,
                     std::unique_ptr<CutterBase>& cutter)
    : m_window(window), m_frame(frame), m_controls(controls), m_view(view), m_mode(mode), m_preferences(preferences),
      m_status(status), m_layout(layout), m_grid(grid), m_history(history), m_pieceSelection(pieceSelection),
      m_pieces(pieces), m_cutter(cutter)
{}

void MainModes::ReadPreferences()
{
    // With no filter or no store the preferences keep the values they already have.
    if (ResourceContainer* store = m_frame.Filter() != nullptr ? m_frame.Filter()->GetConfigStore() : nullptr)
        m_preferences.Read(*store);
}

void MainModes::EditPreferences()
{
    JigsawFilter* filter = m_frame.Filter();
    if (filter == nullptr)
        return;
    // The window edits a copy, so leaving it without OK changes nothing in use.
    JigsawPreferences values = m_preferences;
    if (!PreferencesWindow::Run(&m_window, *filter, values))
        return;
    // The new values must be in place first, because ApplyViewColours reads its margin colours
    // from m_preferences.
    m_preferences = values;
    ApplyViewColours();
    // The hidden knives take the new opacity.
    if (m_mode.layout)
        m_grid.RedrawLayout();
    m_view.imageView.RefreshView(true, true);
    if (ResourceContainer* store = filter->GetConfigStore())
        m_preferences.Write(*store);
}

void MainModes::ApplyViewColours()
{
    uint32_t image1 = 0;
    uint32_t image2 = 0;
    m_pieces.GetCheckerColors(image1, image2);
    // With the solid option on, both margin colours are the same, which turns the checkerboard
    // around the image into a flat area.
    const uint32_t margin1 =
        m_preferences.extAlphaSolid ? m_preferences.extAlphaColorSolid : m_preferences.extAlphaColor1;
    const uint32_t margin2 =
        m_preferences.extAlphaSolid ? m_preferences.extAlphaColorSolid : m_preferences.extAlphaColor2;
    m_view.imageView.SetCheckerColors(image1, image2, margin1, margin2);
}

bool MainModes::LoadWorkingImage()
{
    const HostImageInfo* info = m_frame.ImageInfo();
    // The order of the tests matters: the filter and the image info are dereferenced for Load once
    // both are known to exist.
    return m_frame.Filter() != nullptr && info != nullptr &&
           WorkingImage::Load(*m_frame.Filter(), *info, m_view.working);
}

bool MainModes::DrawNavigatorThumbnail()
{
    return m_controls.navigator &&
           WorkingImage::DrawThumbnail(m_view.working, m_controls.NavigatorRect(), m_window.GetSprite(0));
}

void MainModes::AttachView(PlanarImage& image)
{
    m_view.imageView.Attach(m_view.preview, &image, m_controls.vScroll.Get(), m_controls.hScroll.Get(),
                            m_controls.topRuler.Get(), m_controls.leftRuler.Get(), m_controls.navigator.Get());
}

void MainModes::StartView()
{
    HostImageInfo* info = m_frame.ImageInfo();
    AttachView(m_view.working);
    // Without host image info the view keeps whatever resolution it had.
    if (info != nullptr)
        m_view.imageView.SetResolution(info->horizontalResolution, info->verticalResolution);
    m_view.imageView.SetRulerUnit(m_view.rulerUnit);
    m_view.imageView.RefreshView(true, false);
}

// The largest zoom up to 100 percent at which the image fits the preview.
void MainModes::FitZoomOnOpen()
{
    int32_t k = 0;
    if (m_preferences.fitOnLoad) {
        const int32_t w = m_view.working.GetWidth();
        const int32_t h = m_view.working.GetHeight();
        const int32_t vw = m_view.preview.Width();
        const int32_t vh = m_view.preview.Height();
        // Each step halves the image by a shift, which rounds down. A 3000 x 2000 image in an 800
        // x 600 preview fails at 3000 and at 1500, then fits at 750 x 500, so k is 2. The limit on
        // k keeps the zoom index below from going under zero, even if the image still does not
        // fit.
        while (k < ViewScale::kActualPixels && !((w >> k) <= vw && (h >> k) <= vh))
            ++k;
    }
    // With fitting switched off k is still 0, which opens the image at actual pixels.
    m_controls.ZoomTo(ViewScale::kActualPixels - k);
}

// Returns false as soon as a needed part is missing. The order counts: preferences come before the
// colours taken from them, the skin rectangles before the markers and view placed in them, and the
// working image before the thumbnail and zoom computed from it.
bool MainModes::OnCreate()
{
    if (m_frame.Filter() == nullptr)
        return false;
    ReadPreferences();
    PixelRect& preview = m_view.preview;
    PixelRect topStrip;
    PixelRect leftStrip;
    if (!m_window.GetSkinRect("Main_Preview", preview.left, preview.top, preview.right, preview.bottom) ||
        !m_window.GetSkinRect("Main_HSplitRuler", topStrip.left, topStrip.top, topStrip.right, topStrip.bottom) ||
        !m_window.GetSkinRect("Main_VSplitRuler", leftStrip.left, leftStrip.top, leftStrip.right, leftStrip.bottom))
        return false;
    const HostImageInfo* info = m_frame.ImageInfo();
    const uint8_t units = info != nullptr ? info->rulerUnits : 0;
    // Host units 0 to 4 become ruler units 1 to 5, and a larger value falls back to pixels.
    // Missing image info counts as unit 0 and so gives 1.
    m_view.rulerUnit = units <= 4 ? uint8_t(units + 1) : uint8_t(kRulerPixels);
    if (!m_controls.Create(m_window, m_view.imageView))
        return false;
    m_status.Attach(m_controls.status.Get());
    if (!m_grid.CreateMarkers(m_window, topStrip, leftStrip))
        return false;
    m_controls.ShowZoom(ViewScale::kActualPixels);
    if (!LoadWorkingImage() || !DrawNavigatorThumbnail())
        return false;
    if (m_window.AddControlObject(&m_view.imageView) < 0)
        return false;
    ApplyViewColours();
    StartView();
    FitZoomOnOpen();
    if (!m_grid.CreateLayers(m_window))
        return false;
    // This has to run before Relayout, which passes the loaded effects to the Cutter while the
    // engine has no pieces yet.
    m_history.LoadLastData(m_pendingEffects);
    // Fails only without a window, which has nothing to time then.
    (void)m_window.StartTimer(MainStatus::kTimerPeriod, MainStatus::kTimer);
    // The result is not checked, so creation succeeds even when no Cutter could be opened.
    Relayout();
    return true;
}

bool MainModes::Relayout()
{
    // Destroying the old Cutter may lead back into OnCutterClosed. unique_ptr::reset clears the
    // pointer before it deletes the object, so that handler finds no Cutter and leaves the mode
    // alone.
    m_cutter.reset();
    if (m_controls.relayout)
        m_controls.relayout->Enable(false);
    std::unique_ptr<CutterBase> cutter = m_frame.NewCutter();
    if (!cutter)
        return false;
    cutter->TakeLayoutSettings(m_layout);
    JigsawEngine* engine = m_frame.Engine();
    // Pieces from an earlier cut pass on their current effects and visibility, one entry per piece
    // index. Before the first cut the list read in OnCreate stands in for them.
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
    // These stay unset when there is no filter to read a position from.
    int32_t x = kUnsetCoord;
    int32_t y = kUnsetCoord;
    if (m_frame.Filter() != nullptr)
        m_frame.Filter()->ReadWindowPos(String(CutterBase::kSkinName), String(MainFrame::kSkinName), x, y);
    m_cutter = std::move(cutter);
    // A failed Open returns before the mode, layers or view are touched, so the window stays in
    // the mode it was in, with the relayout button usable again.
    if (!m_cutter->Open(&m_window, x, y)) {
        m_cutter.reset();
        if (m_controls.relayout)
            m_controls.relayout->Enable(true);
        return false;
    }
    m_grid.SetKnotRandomness(0.0f);
    m_view.imageView.SetDim(true);
    m_grid.Layers().GetLayer().SetVisible(true);
    // Adjust mode starts with this layer cleared to 0, otherwise it is filled with the transparent
    // red.
    m_grid.Layers().GetSelectedLayer().Fill(m_mode.adjust ? 0 : kTransparentRed, kAllPlanes);
    m_mode.layout = true;
    m_history.Forget();
    m_frame.ShowModeIndicator();
    // The selection mask belongs to the puzzle pieces, so it is taken off the view while the
    // knives are being laid out.
    m_view.imageView.SetSelectionMask(nullptr, 0);
    m_pieces.NoteExtras(false);
    // Puts the working image back into the view in place of the puzzle image, and applies
    // resolution and ruler unit again.
    StartView();
    return true;
}

bool MainModes::EnterLayoutMode()
{
    // In Layout mode the open Cutter is kept. Only a call from Puzzle mode starts a new one.
    if (!m_mode.layout && !Relayout())
        return false;
    return m_cutter != nullptr;
}

// The Cutter is used without a check, so EnterLayoutMode must have returned true before this is
// called.
void MainModes::TakeDocument(std::vector<PieceEffects> effects)
{
    m_cutter->TakeLayoutSettings(m_layout);
    m_cutter->UpdateControls();
    // An empty list leaves the Cutter's earlier document effects in place.
    if (!effects.empty())
        m_cutter->documentEffects = std::move(effects);
}

void MainModes::OnCutterClosed()
{
    // Nothing is done when Relayout has just dropped the Cutter, after BeginTearDown, or once the
    // window is destroyed, since the code below touches controls, layers and the view.
    if (!m_cutter || m_tearingDown || m_window.IsDestroyed())
        return;
    if (m_controls.relayout)
        m_controls.relayout->Enable(true);
    m_view.imageView.SetDim(false);
    m_grid.Layers().GetLayer().SetVisible(false);
    m_grid.Layers().GetSelectedLayer().SetVisible(false);
    m_mode.layout = false;
    m_frame.ShowModeIndicator();
    const JigsawFilter* filter = m_frame.Filter();
    const uint32_t w = filter != nullptr ? uint32_t(filter->GetWorkWidth()) : 0;
    const uint32_t h = filter != nullptr ? uint32_t(filter->GetWorkHeight()) : 0;
    // Both functions end the dialog themselves when they fail, so the caller has nothing left to
    // refresh.
    const bool shown = m_cutter->cutDone ? ShowCutPieces(w, h) : ShowPiecesAgain(w, h);
    if (!shown)
        return;
    m_view.imageView.RefreshView(true, false);
}

// After a cut: the new pieces composed into the puzzle image and shown with
// an empty selection.
bool MainModes::ShowCutPieces(uint32_t width, uint32_t height)
{
    PlanarImage& puzzle = m_view.puzzle;
    // PlanarImage::Create takes 16-bit sizes. Without this limit a width of 65536 would be cast to
    // 0.
    if (width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF) {
        m_frame.EndDialog();
        return false;
    }
    // An image that already has the right size is used again, and a new one is created only when
    // the work size has changed.
    if ((puzzle.GetWidth() != width || puzzle.GetHeight() != height) &&
        !puzzle.Create(uint16_t(width), uint16_t(height), kRgba)) {
        m_frame.EndDialog();
        return false;
    }
    // The selection mask must match the puzzle image in size, because the view reads it with the
    // image width as its row length.
    if (!m_pieceSelection.Allocate(width, height)) {
        m_frame.ShowNoMemory();
        m_frame.EndDialog();
        return false;
    }
    m_pieceSelection.SetAnchor(-1);
    JigsawEngine& engine = *m_frame.Engine();
    uint8_t* planes[4] = {puzzle.GetPlane(0), puzzle.GetPlane(1), puzzle.GetPlane(2), puzzle.GetPlane(3)};
    // The splitter is asked for only when the knives have a thickness and anti-aliasing is on.
    const uint8_t splitter = m_layout.knifeThickness > 0 && m_layout.antiAliasing ? 1 : 0;
    // A failed composite leaves the preview as it was.
    (void)engine.Composite(int32_t(width), int32_t(height), planes, int32_t(width), 4, m_frame.Filter()->GetCoverage(),
                           int32_t(width), kUnsetCoord, kUnsetCoord, kUnsetCoord, kUnsetCoord, splitter, 0, 100);
    m_view.imageView.SetSelectionMask(m_pieceSelection.GetMask(), int32_t(width));
    m_pieces.NoteExtras(true);
    AttachView(puzzle);
    m_pieces.GetUndo().Forget();
    // Room for one undo state of all pieces is set aside now, so that a shortage of memory ends
    // the dialog here and not in the middle of editing.
    if (!m_pieces.GetUndo().Reserve(engine.GetPieceCount())) {
        m_frame.ShowNoMemory();
        m_frame.EndDialog();
        return false;
    }
    // With another number of pieces, effects stored by piece index no longer refer to the same
    // pieces.
    if (m_cutter->pieceCountChanged)
        m_pieces.ResetEffectsAfterCut();
    return true;
}

// The Cutter was cancelled and put back the layout it opened with: the
// pieces of the earlier Puzzle mode come back as they were.
bool MainModes::ShowPiecesAgain(uint32_t width, uint32_t height)
{
    // Cancelling before there are any pieces leaves nothing to go back to, so the dialog ends. The
    // same happens when the puzzle image no longer has the work size.
    if (m_view.puzzle.GetWidth() != width || m_view.puzzle.GetHeight() != height || m_frame.PieceCount() == 0) {
        m_frame.EndDialog();
        return false;
    }
    // The product is formed in 64 bits. In 32 bits, 65536 x 65536 would wrap round to 0 and pass
    // for a tiny mask.
    if (!m_pieceSelection.Holds(uint64_t(width) * height)) {
        m_frame.ShowNoMemory();
        m_frame.EndDialog();
        return false;
    }
    m_pieceSelection.SetAnchor(-1);
    m_view.imageView.SetSelectionMask(m_pieceSelection.GetMask(), int32_t(width));
    m_pieces.NoteExtras(true);
    AttachView(m_view.puzzle);
    if (!m_pieces.GetUndo().Reserve(m_frame.PieceCount())) {
        m_frame.ShowNoMemory();
        m_frame.EndDialog();
        return false;
    }
    return true;
}

void MainModes::SetAdjustMode(bool on)
{
    // Relayout does not clear this flag. It reads it to decide how the selected layer is filled.
    m_mode.adjust = on;
    m_grid.ApplyKnifeColours();
}
