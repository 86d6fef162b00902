#pragma once
#include <cstdint>
#include <vector>

#include "framework/base/UInt32Array.h"
#include "jigsaw-plugin/engine/EffectBlocks.h"
#include "jigsaw-plugin/engine/EffectType.h"
#include "jigsaw-plugin/ui/Clipboard.h"
#include "jigsaw-plugin/ui/PieceUndoStep.h"
#include "jigsaw-plugin/ui/RenderQueue.h"

class JigsawMainWindow;

// The main window's puzzle image kept up to date in Puzzle mode: pieces
// re-rendered when their effects change and their region recomposited,
// pieces shown and hidden, the effect commands, the effect windows' bracket
// and the single-level piece undo.
class PieceDisplay {
public:
    explicit PieceDisplay(JigsawMainWindow& main) : m_main(main) {}

    void RenderRegion(int32_t left, int32_t top, int32_t right, int32_t bottom, bool redraw, uint8_t from, uint8_t to);
    bool RenderPieces(const UInt32Array& pieces, bool redraw, bool pump);
    bool RenderPieces(const std::vector<uint32_t>& pieces, bool redraw, bool pump);
    bool PieceNeedsRender(uint32_t piece);
    void SetExtras(bool on, bool redraw);
    void SetPieceShown(uint32_t piece, bool shown, bool redraw);
    void SetPiecesShown(bool shown, bool redraw);
    void ReverseShownPieces(bool redraw);
    uint8_t EffectFlags(int32_t piece);
    void CopyEffects(int32_t piece);
    void PasteEffects(int32_t piece);
    void ResetEffects();
    void EnableEffect(EffectType effect);
    bool OpenEffectWindow(EffectType effect);
    void DisableForEffect();
    void EnableAfterEffect();
    void BeginPieceUndo();
    void EndPieceUndo(bool compare);
    void PieceUndo();
    // After a cut that changed the number of pieces: every piece back to
    // the default effects as one piece undo step, and the message saying so.
    void ResetEffectsAfterCut();

    // The two colours of the image's transparency backdrop (preferences).
    void GetCheckerColors(uint32_t& first, uint32_t& second) const;

    PieceUndoStep& GetUndo() { return m_pieceUndo; }
    const PieceUndoStep& GetUndo() const { return m_pieceUndo; }
    const RenderQueue& GetRenderQueue() const { return m_renderQueue; }
    const Clipboard<EffectBlocks>& GetEffectsClipboard() const { return m_effectsClipboard; }
    // The selection stripes and outlines are shown.
    bool HasExtras() const { return m_extras != 0; }
    // The view's selection mask was set (or taken away) by the caller.
    void NoteExtras(bool on) { m_extras = on ? 1 : 0; }
    // The piece under the point of the last piece menu, -1 for the targets.
    int32_t GetContextPiece() const { return m_contextPiece; }
    void SetContextPiece(int32_t piece) { m_contextPiece = piece; }
    // The targets' effect flags as the Adjust menu showed them.
    void CacheEffectFlags(uint8_t flags) { m_cachedEffectFlags = flags; }

private:
    JigsawMainWindow& m_main;
    PieceUndoStep m_pieceUndo;
    RenderQueue m_renderQueue;
    Clipboard<EffectBlocks> m_effectsClipboard;
    uint8_t m_extras = 1;
    int16_t m_cachedEffectFlags = -1;
    int32_t m_contextPiece = -1;
};
