#pragma once
#include <cstdint>
#include <vector>

#include "framework/windows/SkinWindow.h"
#include "jigsaw-plugin/engine/KnifeLayout.h"
#include "jigsaw-plugin/engine/PieceEffects.h"
#include "jigsaw-plugin/ui/CutterShape.h"
#include "jigsaw-plugin/ui/Mutation.h"

// The knife-shape editor as the main window drives it: what the main window
// hands it before it opens (counts, knife settings, the pieces' effects),
// what it reads back from it (the edited shape, the mutation amounts, whether
// a cut ran) and the few calls it makes. The editor window derives from it.
//
// On its own it is an editor without a window: it opens without showing
// anything, keeps the default knife shape and no mutations, and never cuts.
// The main window then stays in Layout mode with every layout command at
// hand, and Apply draws the knives.
class CutterBase : public SkinWindow {
public:
    static constexpr const char* kSkinName = "Cutter";
    static constexpr uint32_t kMaxAnchors = CutterShape::kMaxAnchors;
    // The knife shape as the editor holds it.
    using Shape = CutterShape;

    CutterBase();
    ~CutterBase() override;

    // Builds the editor beside its owner at (x, y) (kUnsetCoord: centred),
    // composes and shows it. False when it cannot be built.
    virtual bool Open(SkinWindow* owner, int32_t x, int32_t y);
    // Stores where the window is (window "Cutter" under "Main").
    virtual void SavePosition() {}
    // Stores the edited shape as the one the next run starts with.
    virtual void SaveLastShape() {}
    // Shows rows, columns and the knife settings after the main window
    // changed them.
    virtual void UpdateControls() {}
    // Takes a knife's shape (flips and knob size not applied) with every
    // anchor selected; with clone, gives it back to the knives.
    virtual void LoadShape(uint32_t count, const float* u, const float* h, const float* s, bool clone);
    // Takes down the window without telling the main window (which is going
    // away itself).
    virtual void CloseQuietly();

    // Counts and knife settings, set by the main window before Open.
    uint16_t rows = 1;
    uint16_t columns = 1;
    uint16_t knifeThickness = 0;
    uint16_t knobSize = 100;
    uint8_t antiAliasing = 1;
    // The pieces' effects when the editor opened (their rendered blocks and
    // shown flags), for the next cut.
    std::vector<PieceEffects> openingEffects;
    // The effects of a document loaded while the editor is open: the next
    // cut takes them instead of the opening's, until a reset forgets them.
    std::vector<PieceEffects> documentEffects;

    // The edited shape.
    Shape shape;
    // Mutation amounts 0..1 and the knots' random displacement.
    Mutation mutation;
    float knotRandomness = 0.0f;
    // A cut finished here; the cut gave another number of pieces than the
    // effect records it had.
    uint8_t cutDone = 0;
    uint8_t pieceCountChanged = 0;

    // The default knife shape with every anchor selected.
    void SetDefaultShape();
    // Counts and knife settings as the layout has them.
    void TakeLayoutSettings(const KnifeLayout& layout);
};
