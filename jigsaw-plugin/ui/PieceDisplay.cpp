/*
 * Turns changes to pieces into a new preview. A command picks its target pieces, changes their
 * current effects or shown flag, and RenderPieces applies the effects piece by piece while joining
 * the boxes; RenderRegion then composites that one box into the puzzle image and refreshes the
 * view. Showing and hiding skip the effects and go straight to RenderRegion. An open effect window
 * brackets its changes with DisableForEffect and EnableAfterEffect, which make them one undo step,
 * and paste, reset and switching an effect delete that window first.
 */
#include "jigsaw-plugin/ui/PieceDisplay.h"

#include <algorithm>

#include "framework/windows/SkinApp.h"
#include "framework/windows/SkinWindow.h"
#include "jigsaw-plugin/engine/KnifeLayout.h"
#include "jigsaw-plugin/files/JigsawPreferences.h"
#include "jigsaw-plugin/filter/EngineMessages.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/EditMode.h"
#include "jigsaw-plugin/ui/EffectCommands.h"
#include "jigsaw-plugin/ui/MainControls.h"
#include "jigsaw-plugin/ui/MainFrame.h"
#include "jigsaw-plugin/ui/MainStatusLine.h"
#include "jigsaw-plugin/ui/MainView.h"
#include "jigsaw-plugin/ui/StatusProgress.h"

namespace {

// Applying effects takes the progress from 0 to 70, and the composite that follows takes it from
// there to 100.
constexpr uint8_t kRenderShare = 70;
constexpr const char* kEffectOpener = "MAIN";
constexpr const char* kPiecesChangedUndoText =
    "The number of pieces has changed.\nThe Default effects will be applied.\n\nIf you want to apply the "
    "previous effects to the new layout,\nthen select menu item \"Main > Undo\" or press Ctrl+Z";

// A box that grows by union; empty until the first box joins.
struct Region {
    PixelRect box;
    bool any = false;

    void Join(const PieceRecord& piece)
    {
        // The first box is copied, not united, so that the initial coordinates of an empty region
        // cannot widen it.
        if (!any) {
            box = PixelRect{piece.box.left, piece.box.top, piece.box.right, piece.box.bottom};
            any = true;
            return;
        }
        box.left = std::min(box.left, piece.box.left);
        box.top = std::min(box.top, piece.box.top);
        box.right = std::max(box.right, piece.box.right);
        box.bottom = std::max(box.bottom, piece.box.bottom);
    }
};

// Reports i x 70 / n when its integer part changes.
void StepRenderProgress(StatusProgress& progress, StatusLine* line, size_t i, size_t n)
{
    // The product is formed in size_t before it is narrowed: piece 150 of 200 gives 10500 / 200 =
    // 52. The lower bound of 1 avoids a division by zero for an empty list.
    progress.OnProgress(uint8_t(i * kRenderShare / std::max<size_t>(n, 1)), line);
}

}  // namespace

PieceDisplay::PieceDisplay(SkinWindow& window, MainFrame& frame, MainView& view, const KnifeLayout& layout,
                           PieceSelection& selection, EditMode& mode, MainControls& controls, MainStatusLine& status,
                           const JigsawPreferences& preferences)
    : m_window(window), m_frame(frame), m_view(view), m_layout(layout), m_selection(selection), m_mode(mode),
      m_controls(controls), m_status(status), m_preferences(preferences)
{}

// Defaulted here, where SkinWindow is a complete type, as deleting the effect window needs.
PieceDisplay::~PieceDisplay() = default;

// Gathered anew for each call, because the engine, the puzzle's size and the coverage belong to
// other objects and may have changed since the last one.
PieceSelection::Pieces PieceDisplay::Pieces() const
{
    PieceSelection::Pieces pieces;
    pieces.engine = m_frame.Engine();
    pieces.width = m_view.puzzle.GetWidth();
    pieces.height = m_view.puzzle.GetHeight();
    pieces.coverage = m_frame.Filter() != nullptr ? m_frame.Filter()->GetCoverage() : nullptr;
    // The splitter piece 0 is skipped when the knives have a thickness.
    pieces.splitter = m_layout.knifeThickness > 0;
    return pieces;
}

void PieceDisplay::CollectTargets(std::vector<uint32_t>& out) const
{
    // Without an engine the list stays empty, so callers that loop over it and use the engine
    // inside the loop never reach that use.
    out.clear();
    if (JigsawEngine* engine = m_frame.Engine())
        EffectCommands::Targets(*engine, out);
}

// The numbers from and to are the part of the progress this composite covers: 0 to 100 when it is
// the whole work, 70 to 100 after effects. Without an engine, a puzzle image or coverage nothing
// is composited, yet the status line still fades back and a requested refresh still happens.
void PieceDisplay::RenderRegion(const PixelRect& region, bool refresh, uint8_t from, uint8_t to)
{
    JigsawEngine* engine = m_frame.Engine();
    PlanarImage& puzzle = m_view.puzzle;
    const int32_t w = puzzle.GetWidth();
    const int32_t h = puzzle.GetHeight();
    if (engine != nullptr && w > 0 && h > 0 && m_frame.Filter()->GetCoverage() != nullptr) {
        StatusProgress progress;
        progress.SetLine(&m_status);
        progress.SetUserValue(static_cast<StatusLine*>(&m_status));
        // Declared after the progress object, so it is destroyed first, while the object it was
        // given still exists.
        JigsawEngine::ProgressScope scope(*engine, &progress);
        uint8_t* planes[4] = {puzzle.GetPlane(0), puzzle.GetPlane(1), puzzle.GetPlane(2), puzzle.GetPlane(3)};
        // The flag is set only for knives that have a thickness and are drawn with anti-aliasing.
        const uint8_t splitter = m_layout.knifeThickness > 0 && m_layout.antiAliasing ? 1 : 0;
        // A failed composite leaves the preview as it was.
        (void)engine->Composite(w, h, planes, w, 4, m_frame.Filter()->GetCoverage(), w, region.left, region.top,
                                region.right, region.bottom, splitter, from, to);
    }
    m_status.Fade().FadeBack();
    if (refresh)
        m_view.imageView.RefreshView(true, true);
}

bool PieceDisplay::RenderPieces(const UInt32Array& pieces, bool pump)
{
    std::vector<uint32_t> list(pieces.GetCount());
    for (uint32_t i = 0; i < pieces.GetCount(); ++i)
        list[i] = pieces.GetAt(i);
    return RenderPieces(list, pump);
}

// A request while a rendering runs comes from a message the running one
// pumped: its pieces join the running work, which starts over. The work is
// a copy, so a caller may change its list while it waits; pieces already
// rendered keep their place in the region.
bool PieceDisplay::RenderPieces(const std::vector<uint32_t>& pieces, bool pump)
{
    // True here means that the running call has taken the pieces over, not that they are rendered
    // already.
    if (m_renderQueue.Join(pieces))
        return true;
    JigsawEngine* engine = m_frame.Engine();
    if (engine == nullptr)
        return false;
    m_renderQueue.Begin();
    StatusLine* line = &m_status;
    StatusProgress progress;
    progress.SetLine(line);
    progress.OnProgress(0, line);
    std::vector<uint32_t> work = pieces;
    // Lives outside the loop, so a restart keeps the boxes of pieces finished before it; these no
    // longer need rendering and would not join again.
    Region region;
    bool ok = true;
    for (size_t i = 0; i < work.size(); ++i) {
        StepRenderProgress(progress, line, i, work.size());
        // Messages are pumped only while an effect window is open and the caller allows it.
        // Handlers may call RenderPieces again from here, which is what the queue's Join catches.
        if (m_effectWindow && pump) {
            m_window.PumpMessages(nullptr, true, true, true, true);
            if (m_renderQueue.Restart(work, engine->GetPieceCount())) {
                // The loop's increment wraps this to 0, so the pass starts again with the first
                // piece of the new list.
                i = size_t(-1);
                continue;
            }
        }
        const uint32_t piece = work[i];
        if (!PieceNeedsRender(piece))
            continue;
        // The first failure ends the pass and skips the composite, but the code below still ends
        // the queue and fades the status line back.
        if (!engine->ApplyPieceEffects(piece)) {
            ok = false;
            break;
        }
        region.Join(*engine->GetPiece(piece));
    }
    if (ok && region.any) {
        progress.OnProgress(kRenderShare, line);
        RenderRegion(region.box, true, kRenderShare, 100);
    }
    progress.OnProgress(100, line);
    // Has to be reached once Begin was called, or later requests would go on joining a pass that
    // no longer runs.
    m_renderQueue.End();
    m_status.Fade().FadeBack();
    return ok;
}

// False also for an index without a piece or when there is no engine, so callers can pass an index
// unchecked.
bool PieceDisplay::PieceNeedsRender(uint32_t index) const
{
    JigsawEngine* engine = m_frame.Engine();
    const PieceRecord* piece = engine != nullptr ? engine->GetPiece(index) : nullptr;
    return piece != nullptr && EffectCommands::NeedsRender(*piece, engine->GetImageMode());
}

// Takes an image point and returns the lowest index whose mask covers it, or -1. The box test
// comes first: it is cheap and keeps the mask offset in range.
int32_t PieceDisplay::PieceAt(int32_t x, int32_t y) const
{
    JigsawEngine* engine = m_frame.Engine();
    if (engine == nullptr)
        return -1;
    for (uint32_t i = 0; i < engine->GetPieceCount(); ++i) {
        const PieceRecord* piece = engine->GetPiece(i);
        if (!piece->box.Contains(x, y))
            continue;
        const uint8_t* mask = piece->mask.GetData();
        const size_t width = size_t(piece->Width());
        // The mask is stored row by row from the box's corner: for a box at (10, 20) that is 30
        // wide, point (12, 21) reads offset 1 x 30 + 2 = 32.
        if (mask != nullptr && mask[size_t(y - piece->box.top) * width + size_t(x - piece->box.left)] != 0)
            return int32_t(i);
    }
    return -1;
}

// Only hands the mask over or takes it away; the view changes at its next refresh, which
// ToggleExtras asks for and ShowExtras leaves to its caller.
void PieceDisplay::ApplyExtras()
{
    if (m_extras)
        m_view.imageView.SetSelectionMask(m_selection.GetMask(), m_view.puzzle.GetWidth());
    else
        m_view.imageView.SetSelectionMask(nullptr, 0);
}

void PieceDisplay::ToggleExtras()
{
    m_extras = m_extras ? 0 : 1;
    ApplyExtras();
    m_view.imageView.RefreshView(true, true);
}

void PieceDisplay::ShowExtras()
{
    if (m_extras)
        return;
    m_extras = 1;
    ApplyExtras();
}

void PieceDisplay::SetPieceShown(uint32_t index, bool shown)
{
    JigsawEngine* engine = m_frame.Engine();
    PieceRecord* piece = engine != nullptr ? engine->GetPiece(index) : nullptr;
    // An unchanged state costs no composite.
    if (piece == nullptr || (piece->shown != 0) == shown)
        return;
    piece->shown = shown ? 1 : 0;
    // Only the composite is redone, over the piece's own box; its effects are not applied again.
    RenderRegion(PixelRect{piece->box.left, piece->box.top, piece->box.right, piece->box.bottom}, true, 0, 100);
}

void PieceDisplay::SetPiecesShown(bool shown)
{
    std::vector<uint32_t> targets;
    CollectTargets(targets);
    Region region;
    for (uint32_t i : targets) {
        PieceRecord* piece = m_frame.Engine()->GetPiece(i);
        // Pieces already in the wanted state stay out of the region, which keeps the composited
        // box small.
        if ((piece->shown != 0) != shown) {
            piece->shown = shown ? 1 : 0;
            region.Join(*piece);
        }
    }
    if (region.any)
        RenderRegion(region.box, true, 0, 100);
}

void PieceDisplay::ReverseShownPieces()
{
    std::vector<uint32_t> targets;
    CollectTargets(targets);
    Region region;
    for (uint32_t i : targets) {
        PieceRecord* piece = m_frame.Engine()->GetPiece(i);
        piece->shown = piece->shown ? 0 : 1;
        // Every target changes here, so each one joins.
        region.Join(*piece);
    }
    if (region.any)
        RenderRegion(region.box, true, 0, 100);
}

uint8_t PieceDisplay::EffectFlags(int32_t index) const
{
    JigsawEngine* engine = m_frame.Engine();
    return engine != nullptr ? EffectCommands::PieceFlags(*engine, index) : 0;
}

void PieceDisplay::CopyEffects(int32_t index)
{
    JigsawEngine* engine = m_frame.Engine();
    // Copies the rendered effects, not the current ones that may still wait for rendering. When
    // there is no source piece the clipboard keeps its content.
    if (const PieceRecord* piece = engine != nullptr ? EffectCommands::CopySource(*engine, index) : nullptr)
        m_effectsClipboard.Set(piece->rendered);
}

// An index of 0 or more pastes to that piece alone, a negative one to the command's targets. An
// empty clipboard returns before the effect window is touched.
void PieceDisplay::PasteEffects(int32_t index)
{
    if (m_effectsClipboard.IsEmpty())
        return;
    m_effectWindow.reset();
    JigsawEngine* engine = m_frame.Engine();
    if (engine == nullptr)
        return;
    std::vector<uint32_t> list;
    if (index >= 0) {
        if (uint32_t(index) >= engine->GetPieceCount())
            return;
        list.push_back(uint32_t(index));
    } else {
        CollectTargets(list);
    }
    // Only the wanted effects are set; RenderPieces compares and skips the pieces that need no
    // work.
    for (uint32_t i : list)
        engine->GetPiece(i)->current = m_effectsClipboard.Get();
    RenderPieces(list, true);
}

void PieceDisplay::ResetEffects()
{
    m_effectWindow.reset();
    JigsawEngine* engine = m_frame.Engine();
    if (engine == nullptr)
        return;
    std::vector<uint32_t> targets;
    CollectTargets(targets);
    EffectCommands::Reset(*engine, targets);
    // With the effect window gone RenderPieces does not pump messages, even though the argument
    // allows it.
    RenderPieces(targets, true);
}

void PieceDisplay::EnableEffect(EffectType effect)
{
    // -1 marks an empty cache. The targets' flags are taken before the effect window is deleted.
    if (m_cachedEffectFlags == -1)
        m_cachedEffectFlags = EffectFlags(-1);
    m_effectWindow.reset();
    JigsawEngine* engine = m_frame.Engine();
    if (engine == nullptr || engine->GetPieceCount() == 0)
        return;
    std::vector<uint32_t> candidates;
    uint8_t flags = 0;
    // -1 means no single piece was chosen, so the command works on the targets with the cached
    // flags; otherwise it works on that piece with its own flags.
    if (m_contextPiece == -1) {
        CollectTargets(candidates);
        flags = uint8_t(m_cachedEffectFlags);
    } else {
        if (uint32_t(m_contextPiece) < engine->GetPieceCount())
            candidates.push_back(uint32_t(m_contextPiece));
        flags = EffectFlags(m_contextPiece);
    }
    // Works as a toggle for the whole list: an effect whose bit is set in the flags is switched
    // off for all candidates, otherwise on.
    const uint8_t state = (flags & EffectMask(effect)) ? 0 : 1;
    std::vector<uint32_t> list;
    EffectCommands::Switch(*engine, candidates, effect, state, list);
    if (!list.empty())
        RenderPieces(list, true);
}

bool PieceDisplay::OpenEffectWindow(EffectType effect)
{
    if (effect == kEffectHsl && !m_frame.IsRgbDocument())
        return false;
    // The previous window goes before the next is made, so at most one effect window exists.
    m_effectWindow.reset();
    std::unique_ptr<SkinWindow> window = m_frame.NewEffectWindow(effect);
    if (!window)
        return false;
    m_effectWindow = std::move(window);
    const char* name = EffectWindowName(effect);
    // Without a filter to read a saved position from, both coordinates stay unset.
    int32_t x = kUnsetCoord;
    int32_t y = kUnsetCoord;
    if (m_frame.Filter() != nullptr)
        m_frame.Filter()->ReadWindowPos(String(name), String(kEffectOpener), x, y);
    if (!m_effectWindow->CreateFromSkin(name, x, y, &m_window))
        return false;
    // Done only after the window was created, so a failed creation leaves the buttons enabled and
    // begins no undo step.
    DisableForEffect();
    m_effectWindow->ComposeRect();
    m_effectWindow->Show();
    return true;
}

void PieceDisplay::CloseEffectWindow()
{
    // The window is destroyed but its object stays until DeleteEffectWindow or the next reset. The
    // qualified call runs SkinWindow's own Destroy, not an override of it.
    if (m_effectWindow && !m_effectWindow->IsDestroyed())
        m_effectWindow->SkinWindow::Destroy();
}

void PieceDisplay::DeleteEffectWindow()
{
    m_effectWindow.reset();
}

// The name selects the window in the skin and also keys its saved position. An unlisted effect
// gives null.
const char* PieceDisplay::EffectWindowName(EffectType effect)
{
    switch (effect) {
    case kEffectBevel: return "FXbevel";
    case kEffectBlur: return "FXblur";
    case kEffectMotionBlur: return "FXmblur";
    case kEffectOpacity: return "FXopac";
    case kEffectHsl: return "FXhsl";
    case kEffectBrightnessContrast: return "FXbc";
    case kEffectColorOverlay: return "FXcovr";
    }
    return nullptr;
}

void PieceDisplay::DisableForEffect()
{
    // Set before ShowModeIndicator, so that the indicator is drawn with the new mode;
    // EnableAfterEffect keeps the same order.
    m_mode.effectOpen = true;
    m_frame.ShowModeIndicator();
    m_controls.EnableButtons(false);
    // The undo record is taken here, before the window can change a piece; EnableAfterEffect
    // closes the step and has it compared.
    BeginPieceUndo();
}

void PieceDisplay::EnableAfterEffect()
{
    m_mode.effectOpen = false;
    m_frame.ShowModeIndicator();
    m_controls.EnableButtons(true);
    EndPieceUndo(true);
}

void PieceDisplay::BeginPieceUndo()
{
    m_pieceUndo.Begin(m_frame.Engine(), m_selection.GetAnchor());
}

void PieceDisplay::EndPieceUndo(bool compare)
{
    m_pieceUndo.End(m_frame.Engine(), compare);
}

// Exchanges every piece with its undo record, so that a second Undo redoes.
void PieceDisplay::PieceUndo()
{
    const uint32_t count = m_frame.PieceCount();
    // The records go by piece index, so they can be used only while the number of pieces is the
    // one they were taken with.
    if (m_pieceUndo.IsEmpty() || !m_pieceUndo.Fits(count))
        return;
    JigsawEngine* engine = m_frame.Engine();
    StatusLine* line = &m_status;
    StatusProgress progress;
    progress.SetLine(line);
    progress.OnProgress(0, line);
    Region region;
    bool selectionChanged = false;
    for (uint32_t i = 0; i < count; ++i) {
        StepRenderProgress(progress, line, i, count);
        PieceRecord* piece = engine->GetPiece(i);
        PieceEffects& record = m_pieceUndo.Record(i);
        if (piece->shown != record.shown) {
            std::swap(piece->shown, record.shown);
            region.Join(*piece);
        }
        if (piece->selected != record.selected) {
            // The wanted state is read first, as the record takes over the piece's present state
            // on the next line. The change itself goes through Select, not straight into the
            // piece, so that the selection object takes part in it.
            const uint8_t selected = record.selected;
            record.selected = piece->selected;
            m_selection.Select(Pieces(), i,
                               selected != 0 ? PieceSelection::Combine::kAdd : PieceSelection::Combine::kRemove);
            selectionChanged = true;
        }
        // With effects A rendered and B in the record, the piece gets B and the record A, so the
        // next Undo brings A back. The rendered effects must be saved before ApplyPieceEffects
        // runs below.
        piece->current = record.blocks;
        record.blocks = piece->rendered;
        if (PieceNeedsRender(i)) {
            if (!engine->ApplyPieceEffects(i)) {
                progress.OnProgress(100, line);
                m_status.Fade().FadeBack();
                return;
            }
            region.Join(*piece);
        }
    }
    // Set after the loop, so that no Select call above can override it.
    m_selection.SetAnchor(m_pieceUndo.GetAnchor());
    m_pieceUndo.Keep();
    if (region.any) {
        progress.OnProgress(kRenderShare, line);
        RenderRegion(region.box, true, kRenderShare, 100);
    } else if (selectionChanged) {
        m_view.imageView.RefreshView(true, true);
    }
    progress.OnProgress(100, line);
    m_status.Fade().FadeBack();
}

// After a cut that changed the number of pieces: the default effects as
// one undo step, and the message when that changed anything.
void PieceDisplay::ResetEffectsAfterCut()
{
    BeginPieceUndo();
    ResetEffects();
    EndPieceUndo(true);
    // The record is empty after the comparison when the reset changed nothing, and then there is
    // nothing to tell the user.
    if (!m_pieceUndo.IsEmpty() && SkinApp::GetGlobal() != nullptr)
        SkinApp::GetGlobal()->ShowMessage(kPiecesChangedUndoText, kAttentionCaption, &m_window);
}

JigsawFilter* PieceDisplay::GetEffectFilter()
{
    return m_frame.Filter();
}

JigsawEngine* PieceDisplay::GetEffectEngine()
{
    return m_frame.Engine();
}

uint8_t PieceDisplay::GetEffectImageMode() const
{
    const HostImageInfo* info = m_frame.ImageInfo();
    return info != nullptr ? info->colorMode : uint8_t(kHostColorRgb);
}

void PieceDisplay::GetCheckerColors(uint32_t& first, uint32_t& second) const
{
    // A solid backdrop is a checkerboard with both colours the same, so callers need no separate
    // case for it.
    first = m_preferences.alphaSolid ? m_preferences.alphaColorSolid : m_preferences.alphaColor1;
    second = m_preferences.alphaSolid ? m_preferences.alphaColorSolid : m_preferences.alphaColor2;
}

bool PieceDisplay::ForwardAccelerator(int32_t id)
{
    return m_frame.OnAccelerator(id);
}
