#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "jigsaw-plugin/engine/PieceEffects.h"
#include "jigsaw-plugin/ui/LayoutUndoStep.h"

class CutterBase;
class KnifeGrid;
class KnifeLayout;
class KnifeSelection;
class MainFrame;
class MemoryBuffer;
struct EditMode;
struct MainView;

// The layout's one step of undo with its brackets, and the layout as a
// layout blob (whole undo steps, last.data, documents, the Cutter's
// snapshot) and back. A step that cannot be stored for lack of memory says
// so and ends the dialog; a whole layout that cannot be written has said so
// itself and changes nothing.
class LayoutHistory {
public:
    using enum LayoutUndoStep::Kind;
    using enum LayoutUndoStep::Tag;

    LayoutHistory(KnifeLayout& layout, KnifeSelection& selection, KnifeGrid& grid, const EditMode& mode,
                  const MainView& view, const std::unique_ptr<CutterBase>& cutter, MainFrame& frame);

    // The brackets of a change: the state of its kind taken before it, the
    // step made after it. A whole-layout step is made before its change.
    bool Snapshot(uint32_t kind);
    bool Commit(uint32_t kind, uint32_t tag);
    // A partial step of the kind around the change; a step that cannot be
    // stored stops it.
    template <typename Change>
    bool WithUndo(uint32_t kind, Change&& change)
    {
        if (!Snapshot(kind))
            return false;
        change();
        return Commit(kind, 0);
    }
    // Undo (again: redo). A partial step of another grid is refused.
    void Undo();
    // Nothing to undo: a new Layout mode.
    void Forget() { m_step.Forget(); }
    const LayoutUndoStep& GetStep() const { return m_step; }

    // The layout as a blob; in Puzzle mode with the pieces' effects,
    // selection and visibility.
    bool WriteBlob(MemoryBuffer& buffer, uint32_t& length);
    // A blob read into the layout, and the knives redrawn; a malformed one
    // gives the default layout (not drawn). The piece records it lists go
    // to `records`.
    bool LoadBlob(const uint8_t* data, uint32_t length, std::vector<PieceEffects>& records);
    bool SaveLastData();
    // last.data's layout (the default one without it), and the effects it
    // lists for the next cut.
    bool LoadLastData(std::vector<PieceEffects>& effects);

private:
    // The layout replaced by a blob's; false (nothing changed) when it does
    // not read as one.
    bool TakeBlob(const uint8_t* data, uint32_t length, std::vector<PieceEffects>& records);

    KnifeLayout& m_layout;
    KnifeSelection& m_selection;
    KnifeGrid& m_grid;
    const EditMode& m_mode;
    const MainView& m_view;
    const std::unique_ptr<CutterBase>& m_cutter;
    MainFrame& m_frame;
    LayoutUndoStep m_step;
};
