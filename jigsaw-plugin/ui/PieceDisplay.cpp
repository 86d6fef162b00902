#include "jigsaw-plugin/ui/PieceDisplay.h"

#include <algorithm>

#include "framework/windows/SkinApp.h"
#include "jigsaw-plugin/filter/EngineMessages.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/EffectCommands.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"
#include "jigsaw-plugin/ui/StatusProgress.h"

namespace {

constexpr uint8_t kRenderShare = 70;
constexpr const char* kEffectOpener = "MAIN";
constexpr const char* kPiecesChangedUndoText =
    "The number of pieces has changed.\nThe Default effects will be applied.\n\nIf you want to apply the "
    "previous effects to the new layout,\nthen select menu item \"Main > Undo\" or press Ctrl+Z";

// A box that grows by union; empty until the first box joins.
struct Region {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool any = false;

    void Join(const PieceRecord& piece)
    {
        if (!any) {
            left = piece.box.left;
            top = piece.box.top;
            right = piece.box.right;
            bottom = piece.box.bottom;
            any = true;
            return;
        }
        left = std::min(left, piece.box.left);
        top = std::min(top, piece.box.top);
        right = std::max(right, piece.box.right);
        bottom = std::max(bottom, piece.box.bottom);
    }
};

// Reports i x 70 / n when its integer part changes.
void StepRenderProgress(StatusProgress& progress, StatusLine* line, size_t i, size_t n)
{
    progress.OnProgress(uint8_t(i * kRenderShare / std::max<size_t>(n, 1)), line);
}

}  // namespace

void PieceDisplay::RenderRegion(int32_t left, int32_t top, int32_t right, int32_t bottom, bool redraw, uint8_t from,
                                uint8_t to)
{
    JigsawEngine* engine = m_main.Engine();
    const int32_t w = m_main.m_view.puzzle.GetWidth();
    const int32_t h = m_main.m_view.puzzle.GetHeight();
    if (engine != nullptr && w > 0 && h > 0 && m_main.Filter()->GetCoverage() != nullptr) {
        StatusProgress progress;
        progress.SetLine(&m_main.m_statusLine);
        progress.SetUserValue(static_cast<StatusLine*>(&m_main.m_statusLine));
        JigsawEngine::ProgressScope scope(*engine, &progress);
        uint8_t* planes[4] = {m_main.m_view.puzzle.GetPlane(0), m_main.m_view.puzzle.GetPlane(1),
                              m_main.m_view.puzzle.GetPlane(2), m_main.m_view.puzzle.GetPlane(3)};
        const uint8_t splitter = m_main.m_layout.knifeThickness > 0 && m_main.m_layout.antiAliasing ? 1 : 0;
        // A failed composite leaves the preview as it was.
        (void)engine->Composite(w, h, planes, w, 4, m_main.Filter()->GetCoverage(), w, left, top, right, bottom,
                                splitter, from, to);
    }
    m_main.m_statusLine.Fade().FadeBack();
    if (redraw)
        m_main.m_view.imageView.RefreshView(true, true);
}

bool PieceDisplay::RenderPieces(const UInt32Array& pieces, bool redraw, bool pump)
{
    std::vector<uint32_t> list(pieces.GetCount());
    for (uint32_t i = 0; i < pieces.GetCount(); ++i)
        list[i] = pieces.GetAt(i);
    return RenderPieces(list, redraw, pump);
}

// A request while a rendering runs comes from a message the running one
// pumped: its pieces join the running work, which starts over. The work is
// a copy, so a caller may change its list while it waits; pieces already
// rendered keep their place in the region.
bool PieceDisplay::RenderPieces(const std::vector<uint32_t>& pieces, bool redraw, bool pump)
{
    if (m_renderQueue.Join(pieces))
        return true;
    JigsawEngine* engine = m_main.Engine();
    if (engine == nullptr)
        return false;
    m_renderQueue.Begin();
    StatusLine* line = &m_main.m_statusLine;
    StatusProgress progress;
    progress.SetLine(line);
    progress.OnProgress(0, line);
    std::vector<uint32_t> work = pieces;
    Region region;
    bool ok = true;
    for (size_t i = 0; i < work.size(); ++i) {
        StepRenderProgress(progress, line, i, work.size());
        if (m_main.m_effectWindow && pump) {
            m_main.PumpMessages(nullptr, true, true, true, true);
            if (m_renderQueue.Restart(work, engine->GetPieceCount())) {
                i = size_t(-1);
                continue;
            }
        }
        const uint32_t piece = work[i];
        if (!PieceNeedsRender(piece))
            continue;
        if (!engine->ApplyPieceEffects(piece)) {
            ok = false;
            break;
        }
        region.Join(*engine->GetPiece(piece));
    }
    if (ok && region.any) {
        progress.OnProgress(kRenderShare, line);
        RenderRegion(region.left, region.top, region.right, region.bottom, redraw, kRenderShare, 100);
    }
    progress.OnProgress(100, line);
    m_renderQueue.End();
    m_main.m_statusLine.Fade().FadeBack();
    return ok;
}

bool PieceDisplay::PieceNeedsRender(uint32_t index)
{
    JigsawEngine* engine = m_main.Engine();
    const PieceRecord* piece = engine != nullptr ? engine->GetPiece(index) : nullptr;
    return piece != nullptr && EffectCommands::NeedsRender(*piece, engine->GetImageMode());
}

void PieceDisplay::SetExtras(bool on, bool redraw)
{
    if ((m_extras != 0) == on)
        return;
    m_extras = on ? 1 : 0;
    if (on)
        m_main.m_view.imageView.SetSelectionMask(m_main.m_pieceSelection.GetMask(), m_main.m_view.puzzle.GetWidth());
    else
        m_main.m_view.imageView.SetSelectionMask(nullptr, 0);
    if (redraw)
        m_main.m_view.imageView.RefreshView(true, true);
}

void PieceDisplay::SetPieceShown(uint32_t index, bool shown, bool redraw)
{
    JigsawEngine* engine = m_main.Engine();
    PieceRecord* piece = engine != nullptr ? engine->GetPiece(index) : nullptr;
    if (piece == nullptr || (piece->shown != 0) == shown)
        return;
    piece->shown = shown ? 1 : 0;
    RenderRegion(piece->box.left, piece->box.top, piece->box.right, piece->box.bottom, redraw, 0, 100);
}

void PieceDisplay::SetPiecesShown(bool shown, bool redraw)
{
    std::vector<uint32_t> targets;
    m_main.CollectTargets(targets);
    Region region;
    for (uint32_t i : targets) {
        PieceRecord* piece = m_main.Engine()->GetPiece(i);
        if ((piece->shown != 0) != shown) {
            piece->shown = shown ? 1 : 0;
            region.Join(*piece);
        }
    }
    if (region.any)
        RenderRegion(region.left, region.top, region.right, region.bottom, redraw, 0, 100);
}

void PieceDisplay::ReverseShownPieces(bool redraw)
{
    std::vector<uint32_t> targets;
    m_main.CollectTargets(targets);
    Region region;
    for (uint32_t i : targets) {
        PieceRecord* piece = m_main.Engine()->GetPiece(i);
        piece->shown = piece->shown ? 0 : 1;
        region.Join(*piece);
    }
    if (region.any)
        RenderRegion(region.left, region.top, region.right, region.bottom, redraw, 0, 100);
}

uint8_t PieceDisplay::EffectFlags(int32_t index)
{
    JigsawEngine* engine = m_main.Engine();
    return engine != nullptr ? EffectCommands::PieceFlags(*engine, index) : 0;
}

void PieceDisplay::CopyEffects(int32_t index)
{
    JigsawEngine* engine = m_main.Engine();
    if (const PieceRecord* piece = engine != nullptr ? EffectCommands::CopySource(*engine, index) : nullptr)
        m_effectsClipboard.Set(piece->rendered);
}

void PieceDisplay::PasteEffects(int32_t index)
{
    if (m_effectsClipboard.IsEmpty())
        return;
    m_main.m_effectWindow.reset();
    JigsawEngine* engine = m_main.Engine();
    if (engine == nullptr)
        return;
    std::vector<uint32_t> list;
    if (index >= 0) {
        if (uint32_t(index) >= engine->GetPieceCount())
            return;
        list.push_back(uint32_t(index));
    } else {
        m_main.CollectTargets(list);
    }
    for (uint32_t i : list)
        engine->GetPiece(i)->current = m_effectsClipboard.Get();
    RenderPieces(list, true, true);
}

void PieceDisplay::ResetEffects()
{
    m_main.m_effectWindow.reset();
    JigsawEngine* engine = m_main.Engine();
    if (engine == nullptr)
        return;
    std::vector<uint32_t> targets;
    m_main.CollectTargets(targets);
    EffectCommands::Reset(*engine, targets);
    RenderPieces(targets, true, true);
}

void PieceDisplay::EnableEffect(EffectType effect)
{
    if (m_cachedEffectFlags == -1)
        m_cachedEffectFlags = EffectFlags(-1);
    m_main.m_effectWindow.reset();
    JigsawEngine* engine = m_main.Engine();
    if (engine == nullptr || engine->GetPieceCount() == 0)
        return;
    std::vector<uint32_t> candidates;
    uint8_t flags = 0;
    if (m_contextPiece == -1) {
        m_main.CollectTargets(candidates);
        flags = uint8_t(m_cachedEffectFlags);
    } else {
        if (uint32_t(m_contextPiece) < engine->GetPieceCount())
            candidates.push_back(uint32_t(m_contextPiece));
        flags = EffectFlags(m_contextPiece);
    }
    const uint8_t state = (flags & EffectMask(effect)) ? 0 : 1;
    std::vector<uint32_t> list;
    EffectCommands::Switch(*engine, candidates, effect, state, list);
    if (!list.empty())
        RenderPieces(list, true, true);
}

bool PieceDisplay::OpenEffectWindow(EffectType effect)
{
    if (effect == kEffectHsl && !m_main.IsRgbDocument())
        return false;
    m_main.m_effectWindow.reset();
    std::unique_ptr<SkinWindow> window = m_main.NewEffectWindow(effect);
    if (!window)
        return false;
    m_main.m_effectWindow = std::move(window);
    const char* name = JigsawMainWindow::EffectWindowName(effect);
    int32_t x = kUnsetCoord;
    int32_t y = kUnsetCoord;
    if (m_main.Filter() != nullptr)
        m_main.Filter()->ReadWindowPos(String(name), String(kEffectOpener), x, y);
    if (!m_main.m_effectWindow->CreateFromSkin(name, x, y, &m_main))
        return false;
    DisableForEffect();
    m_main.m_effectWindow->ComposeRect();
    m_main.m_effectWindow->Show();
    return true;
}

void PieceDisplay::DisableForEffect()
{
    m_main.m_mode.effectOpen = 1;
    m_main.ShowModeIndicator();
    m_main.m_controls.EnableButtons(false);
    BeginPieceUndo();
}

void PieceDisplay::EnableAfterEffect()
{
    m_main.m_mode.effectOpen = 0;
    m_main.ShowModeIndicator();
    m_main.m_controls.EnableButtons(true);
    EndPieceUndo(true);
}

void PieceDisplay::BeginPieceUndo()
{
    m_pieceUndo.Begin(m_main.Engine(), m_main.m_pieceSelection.GetAnchor());
}

void PieceDisplay::EndPieceUndo(bool compare)
{
    m_pieceUndo.End(m_main.Engine(), compare);
}

// Exchanges every piece with its undo record, so that a second Undo redoes.
void PieceDisplay::PieceUndo()
{
    const uint32_t count = m_main.PieceCount();
    if (m_pieceUndo.IsEmpty() || !m_pieceUndo.Fits(count))
        return;
    JigsawEngine* engine = m_main.Engine();
    StatusLine* line = &m_main.m_statusLine;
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
            const uint8_t selected = record.selected;
            record.selected = piece->selected;
            m_main.SelectPiece(i, selected != 0, selected == 0, false);
            selectionChanged = true;
        }
        piece->current = record.blocks;
        record.blocks = piece->rendered;
        if (PieceNeedsRender(i)) {
            if (!engine->ApplyPieceEffects(i)) {
                progress.OnProgress(100, line);
                m_main.m_statusLine.Fade().FadeBack();
                return;
            }
            region.Join(*piece);
        }
    }
    m_main.m_pieceSelection.SetAnchor(m_pieceUndo.GetAnchor());
    m_pieceUndo.Keep();
    if (region.any) {
        progress.OnProgress(kRenderShare, line);
        RenderRegion(region.left, region.top, region.right, region.bottom, true, kRenderShare, 100);
    } else if (selectionChanged) {
        m_main.m_view.imageView.RefreshView(true, true);
    }
    progress.OnProgress(100, line);
    m_main.m_statusLine.Fade().FadeBack();
}

// After a cut that changed the number of pieces: the default effects as
// one undo step, and the message when that changed anything.
void PieceDisplay::ResetEffectsAfterCut()
{
    BeginPieceUndo();
    ResetEffects();
    EndPieceUndo(true);
    if (!m_pieceUndo.IsEmpty() && SkinApp::GetGlobal() != nullptr)
        SkinApp::GetGlobal()->ShowMessage(kPiecesChangedUndoText, kAttentionCaption, &m_main);
}

void PieceDisplay::GetCheckerColors(uint32_t& first, uint32_t& second) const
{
    const JigsawPreferences& preferences = m_main.m_preferences;
    first = preferences.alphaSolid ? preferences.alphaColorSolid : preferences.alphaColor1;
    second = preferences.alphaSolid ? preferences.alphaColorSolid : preferences.alphaColor2;
}
