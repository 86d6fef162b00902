#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/PixelRect.h"
#include "framework/base/UInt32Array.h"
#include "jigsaw-plugin/engine/EffectBlocks.h"
#include "jigsaw-plugin/engine/EffectType.h"
#include "jigsaw-plugin/ui/Clipboard.h"
#include "jigsaw-plugin/ui/EffectHost.h"
#include "jigsaw-plugin/ui/PieceSelection.h"
#include "jigsaw-plugin/ui/PieceUndoStep.h"
#include "jigsaw-plugin/ui/RenderQueue.h"

class JigsawPreferences;
class KnifeLayout;
class MainControls;
class MainFrame;
class MainStatusLine;
class SkinWindow;
struct EditMode;
struct MainView;

// The main window's puzzle image kept up to date in Puzzle mode: pieces
// re-rendered when their effects change and their region recomposited,
// pieces shown and hidden, the effect commands, the effect window it
// opens (and what that window asks of it, as its EffectHost) with its
// bracket, and the single-level piece undo. Each change ends with the
// view refreshed.
class PieceDisplay : public EffectHost {
public:
    PieceDisplay(SkinWindow& window, MainFrame& frame, MainView& view, const KnifeLayout& layout,
                 PieceSelection& selection, EditMode& mode, MainControls& controls, MainStatusLine& status,
                 const JigsawPreferences& preferences);
    ~PieceDisplay() override;

    // The pieces as the selection sees them.
    PieceSelection::Pieces Pieces() const;

    // Recomposites a region of the puzzle image (image pixels, right and
    // bottom exclusive; unset: the whole image), the progress running
    // from `from` to `to` percent.
    void RenderRegion(const PixelRect& region, bool refresh, uint8_t from, uint8_t to);
    // Renders the listed pieces that need it and recomposites their region.
    // A call while a rendering runs (from a pumped message) makes the running
    // one start over with both lists; it works on its own copy of the list.
    bool RenderPieces(const std::vector<uint32_t>& pieces, bool pump);
    bool PieceNeedsRender(uint32_t piece) const;
    // The piece that covers an image pixel, or -1.
    int32_t PieceAt(int32_t x, int32_t y) const;
    void SetPieceShown(uint32_t piece, bool shown);
    // The targets: the selected pieces, or all while none is selected.
    void SetPiecesShown(bool shown);
    void ReverseShownPieces();
    // EffectMask bits of a piece's rendered effects; piece -1: OR over the targets.
    uint8_t EffectFlags(int32_t piece) const;
    void CopyEffects(int32_t piece);
    void PasteEffects(int32_t piece);
    void ResetEffects();
    void EnableEffect(EffectType effect);
    // Opens the window of an effect beside this one (modeless). False when
    // it cannot be built; the hue/saturation window only for RGB documents.
    bool OpenEffectWindow(EffectType effect);
    void DisableForEffect();
    SkinWindow* GetEffectWindow() const { return m_effectWindow.get(); }
    // The open effect window taken down without a word, or deleted.
    void CloseEffectWindow();
    void DeleteEffectWindow();
    // The skin window (and position name) of an effect's window.
    static const char* EffectWindowName(EffectType effect);

    // The piece undo's bracket and its undo (again: redo).
    void BeginPieceUndo();
    void EndPieceUndo(bool compare);
    void PieceUndo();
    template <typename Change>
    void WithPieceUndo(Change&& change)
    {
        BeginPieceUndo();
        change();
        EndPieceUndo(true);
    }
    // After a cut that changed the number of pieces: every piece back to
    // the default effects as one piece undo step, and the message saying so.
    void ResetEffectsAfterCut();

    // The selection stripes and outlines: switched by the Extras command,
    // shown again when the selection changes, or set by the caller with
    // the view's selection mask.
    void ToggleExtras();
    void ShowExtras();
    bool HasExtras() const { return m_extras != 0; }
    void NoteExtras(bool on) { m_extras = on ? 1 : 0; }

    PieceUndoStep& GetUndo() { return m_pieceUndo; }
    const PieceUndoStep& GetUndo() const { return m_pieceUndo; }
    const RenderQueue& GetRenderQueue() const { return m_renderQueue; }
    const Clipboard<EffectBlocks>& GetEffectsClipboard() const { return m_effectsClipboard; }
    // The piece under the point of the last piece menu, -1 for the targets.
    int32_t GetContextPiece() const { return m_contextPiece; }
    void SetContextPiece(int32_t piece) { m_contextPiece = piece; }
    // The targets' effect flags as the Adjust menu showed them.
    void CacheEffectFlags(uint8_t flags) { m_cachedEffectFlags = flags; }

    // --- EffectHost ---
    JigsawFilter* GetEffectFilter() override;
    JigsawEngine* GetEffectEngine() override;
    uint8_t GetEffectImageMode() const override;
    void GetCheckerColors(uint32_t& first, uint32_t& second) const override;
    int32_t GetAnchorPiece() const override { return m_selection.GetAnchor(); }
    bool IsRenderBusy() const override { return m_renderQueue.IsBusy(); }
    bool RenderPieces(const UInt32Array& pieces, bool pump) override;
    void EnableAfterEffect() override;
    bool ForwardAccelerator(int32_t id) override;

private:
    void CollectTargets(std::vector<uint32_t>& out) const;
    void ApplyExtras();

    SkinWindow& m_window;
    MainFrame& m_frame;
    MainView& m_view;
    const KnifeLayout& m_layout;
    PieceSelection& m_selection;
    EditMode& m_mode;
    MainControls& m_controls;
    MainStatusLine& m_status;
    const JigsawPreferences& m_preferences;
    PieceUndoStep m_pieceUndo;
    RenderQueue m_renderQueue;
    Clipboard<EffectBlocks> m_effectsClipboard;
    std::unique_ptr<SkinWindow> m_effectWindow;
    uint8_t m_extras = 1;
    int16_t m_cachedEffectFlags = -1;
    int32_t m_contextPiece = -1;
};
