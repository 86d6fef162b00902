#pragma once
#include <cstdint>
#include <vector>

#include "framework/base/MemoryBuffer.h"
#include "framework/base/String.h"
#include "framework/host/HintStatusLine.h"
#include "jigsaw-plugin/files/KnifeShape.h"
#include "jigsaw-plugin/ui/AnchorDrag.h"
#include "jigsaw-plugin/ui/CutterBase.h"
#include "jigsaw-plugin/ui/CutterCut.h"
#include "jigsaw-plugin/ui/CutterPreview.h"
#include "jigsaw-plugin/ui/CutterValues.h"
#include "jigsaw-plugin/ui/LayoutVariation.h"
#include "jigsaw-plugin/ui/ShapeHistory.h"
#include "jigsaw-plugin/ui/ShapeTarget.h"

class Button;
class CheckBox;
class Edit;
class JigsawMainWindow;
class ProgressBar;
class RadioButton;
class Slider;
class StaticImage;

// The knife-shape editor beside the main window in Layout mode (skin window
// "Cutter"): the user shapes one knife with the mouse in the preview, sets
// the grid's counts and knife settings, passes the shape on to the knives
// while Clone is checked, saves and loads shapes, and finally cuts the image
// into pieces, which closes it and puts the main window into Puzzle mode.
// Closing without a cut puts back the layout it opened with.
//
// The window is the face of its parts: the edited shape (CutterShape), its
// history (ShapeHistory), the preview (CutterPreview), the mouse's drags in
// it (AnchorDrag), the nine values (CutterValues), the shape files
// (ShapeFileDialogs), the presets (CutterPresets) and the popup menus
// (CutterMenus) and the cut (CutterCut). Its sources by topic: creation,
// commands and closing (this header's .cpp), the values (Controls), and the
// shape with its preview, history and mouse editing (Editing).
class CutterWindow : public CutterBase, public ShapeTarget {
public:
    static constexpr uint16_t kStatusTimer = 1;
    static constexpr uint16_t kPreviewCursor = 115;
    static constexpr const char* kHintKey = "Cutter";
    static constexpr const char* kPositionOpener = "Main";

    // The buttons, in the order they are created.
    enum ButtonSlot : uint8_t {
        kButtonHelp,
        kButtonCloseX,
        kButtonFlipH,
        kButtonFlipU,
        kButtonSave,
        kButtonLoad,
        kButtonPresets,
        kButtonReClone,
        kButtonReRandom,
        kButtonCut,
        kButtonCancel,
        kButtonReset,
        kButtonRedo,
        kButtonUndo,
        kButtonCount
    };

    CutterWindow();
    ~CutterWindow() override;

    // --- CutterBase ---
    bool Open(SkinWindow* owner, int32_t x, int32_t y) override;
    void SavePosition() override;
    void SaveLastShape() override;
    void UpdateControls() override;
    void LoadShape(uint32_t count, const float* u, const float* h, const float* s, bool clone) override;

    // --- SkinWindow ---
    void Destroy() override;
    bool OnCreate(Compositor* compositor, uint16_t width, uint16_t height) override;
    bool OnTimer(uint16_t id) override;
    bool OnMouseMove(int16_t x, int16_t y, uint8_t flags) override;
    bool OnLButtonDown(int16_t x, int16_t y, uint8_t flags) override;
    bool OnLButtonUp(int16_t x, int16_t y, uint8_t flags) override;
    bool OnContextMenu(int16_t x, int16_t y, uint8_t flags) override;
    bool OnKeyDown(uint8_t key, uint8_t flags) override;
    bool UpdateCursor(int16_t x, int16_t y) override;
    bool OnHoverControl(int32_t id) override;
    bool OnControlNotify(uint16_t code, int32_t id, const char* name, uint8_t type, void* extra) override;
    void ClearFocusedControl(int32_t id) override;

    // --- Commands ---
    void OnEscape();
    void ResetAll();
    void ReClone() { CloneToKnives(LayoutVariation::Anchors::kSelected); }
    // With Clone on: the shape into the main window's knives, each knife
    // first mirrored as asked (the shape's own flips).
    void CloneToKnives(LayoutVariation::Anchors anchors, LayoutVariation::Flip flip = LayoutVariation::Flip::kNone);
    void ShowContextMenu(int32_t x, int32_t y);
    void ShowPresetsMenu(int32_t x, int32_t y);

    // --- The nine values ---
    void UpdateState();
    void SetSmoothness(double value, bool commit);

    // --- Cutting ---
    bool Cut() { return m_cut.Cut(); }
    void EndCutting() { m_cut.EndCutting(); }
    bool IsCutting() const { return m_cut.IsCutting(); }

    // --- Shape files and settings ---
    void LoadShape(const KnifeShape& shape, bool clone) override;
    void LoadLastShape();
    bool SaveShapeDialog();
    bool LoadShapeDialog();
    bool SaveShapePostScriptDialog(bool illustrator);
    // The edited shape as a record (selection included), and back.
    KnifeShape CurrentShape() const { return shape.ToRecord(); }
    void SetCurrentShape(const KnifeShape& record) { shape.FromRecord(record); }

    // --- Preview and history ---
    void RenderPreview();
    void ComposePreview(bool show);
    void ToggleExtras();
    void ToggleAnchorPoints();
    void PushUndo(bool compare);
    void ResetUndo();
    void Undo();
    void Redo();
    void RestoreUndoStep();
    void EnableUndoRedo();

    // --- Anchor editing ---
    bool InsertNode(double x, double y, bool keepSelection, uint32_t position);
    void FlipH();
    void FlipU();
    void DeleteSelected();
    void SelectAll();
    void Deselect();
    void InverseSelection();

    // --- Presets ---
    void AddToPresets();
    void OpenPresetsManager();

    // --- What the main window and the tests read ---
    JigsawMainWindow* Main() const;
    const CutterPreview& GetPreview() const { return m_preview; }
    const ShapeHistory& GetHistory() const { return m_history; }
    double GetInsertSmoothness() const { return m_insertSmoothness; }
    const String& GetPendingStatus() const { return m_status.GetPending(); }
    uint32_t GetSnapshotSize() const { return m_layoutSnapshotSize; }

private:
    friend class CutterCut;

    // --- Creation ---
    // Created and not yet closed: its controls exist.
    bool IsLive() const;
    bool BuildControls(int32_t smallFont, int32_t editFont);
    bool BuildValueControls(int32_t smallFont, int32_t editFont);
    void PlaceBesideOwner(int32_t& x, int32_t& y) const;
    bool IsCloneChecked() const;
    void EnableCloseButtons(bool enable);

    // --- Dispatch ---
    bool HandleButton(int32_t slot);
    bool HandleMenuCommand(uint16_t value);
    bool HandleAccelerator(int32_t id);
    void OnCloneToggled();
    void OnZoomRadio();

    // --- The nine values ---
    void OnValueSlider(uint8_t slot, int32_t value, bool dragging);
    void OnValueText(uint8_t slot, const char* text);
    void CommitValue(uint8_t slot);
    void OnRowsColumnsSlider(bool rows, int32_t value, bool dragging);
    void CommitRowsColumns(bool rows, int32_t value);
    // The value a committed amount or main-window setting has now.
    double CurrentValue(uint8_t slot) const;
    void StoreValue(uint8_t slot, double value, bool tellMain);

    // --- The preview, the history and the mouse ---
    void RepaintPreview();
    void ShowHistoryStep(bool stepped);
    // The shape changed: the preview, the history, the smoothness shown.
    void ShapeEdited();
    // The selection changed: shown with its anchors, and a step.
    void SelectionEdited();
    bool PressOnAnchor(int32_t px, int32_t py, uint8_t flags);
    bool PressOnCurve(int32_t px, int32_t py, uint8_t flags);
    bool PressInSelection(int32_t px, int32_t py);

    HintStatusLine m_status{kHintKey, kStatusTimer};

    // [Controls]
    ControlRef<Button> m_buttons[kButtonCount];
    ControlRef<RadioButton> m_zoomRadios[3];
    ControlRef<Slider> m_sliders[CutterValues::kCount];
    ControlRef<Edit> m_edits[CutterValues::kCount];
    ControlRef<CheckBox> m_clone;
    ControlRef<CheckBox> m_antiAliasingBox;
    ControlRef<StaticImage> m_cover;
    ControlRef<Button> m_abort;
    ControlRef<ProgressBar> m_progressBar;

    // [Parts]
    CutterValues m_values;
    CutterPreview m_preview;
    AnchorDrag m_drag;
    ShapeHistory m_history;
    CutterCut m_cut{*this};
    // The S a new anchor takes: the last smoothness set.
    double m_insertSmoothness = 0.5;

    // [State]
    uint8_t m_created = 0;
    uint8_t m_notUpdating = 1;
    uint8_t m_cancelAllowed = 1;
    MemoryBuffer m_layoutSnapshot;
    uint32_t m_layoutSnapshotSize = 0;
    uint8_t m_closing = 0;
};
