#pragma once
#include <cstdint>
#include <vector>

#include "framework/base/MemoryBuffer.h"
#include "framework/base/String.h"
#include "framework/controls/SliderEditBinding.h"
#include "framework/controls/StatusFade.h"
#include "framework/host/HelpMenu.h"
#include "framework/imaging/MaskCanvas.h"
#include "framework/imaging/Sprite.h"
#include "jigsaw-plugin/engine/CurveAnchor.h"
#include "jigsaw-plugin/engine/Geometry2D.h"
#include "jigsaw-plugin/files/KnifeShape.h"
#include "jigsaw-plugin/ui/CutterBase.h"
#include "jigsaw-plugin/ui/ShapeTarget.h"

class Button;
class CheckBox;
class JigsawMainWindow;
class ProgressBar;
class RadioButton;
class StaticImage;
class StaticText;

// The knife-shape editor beside the main window in Layout mode (skin window
// "Cutter"): the user shapes one knife with the mouse in the preview, sets
// the grid's counts and knife settings, passes the shape on to the knives
// while Clone is checked, saves and loads shapes, and finally cuts the image
// into pieces, which closes it and puts the main window into Puzzle mode.
// Closing without a cut puts back the layout it opened with.
//
// Its sources by topic: creation, commands and closing (this header's
// .cpp), the nine values (Controls), the cut (Cut), shape files and the
// LastShape settings (Shapes), the preview and the history (Preview), mouse
// editing and the shape commands (Editing), and the presets' windows
// (Presets).
class CutterWindow : public CutterBase, public ShapeTarget {
public:
    static constexpr uint16_t kStatusTimer = 1;
    static constexpr uint32_t kStatusTimerPeriod = 30;
    static constexpr uint32_t kHistorySteps = 200;
    static constexpr uint16_t kPreviewCursor = 115;
    static constexpr const char* kHintKey = "Cutter";
    static constexpr const char* kPositionOpener = "Main";
    // Plane masks of the preview's sprites; half the side of a handle.
    static constexpr uint8_t kAllPlanes = 0x0F;
    static constexpr uint8_t kAlphaPlaneMask = 0x08;
    static constexpr int32_t kHandleHalf = 3;

    // The commands of the popup menus.
    enum CutterCommand : uint16_t {
        kCommandAbout = HelpMenu::kAbout,
        kCommandHelp = HelpMenu::kHelp,
        kCommandAddToPresets = 16,
        kCommandPresetManager = 17,
        kCommandSaveShape = 32,
        kCommandSaveEps = 33,
        kCommandSaveAi = 34,
        kCommandSelectAll = 48,
        kCommandDeselect = 49,
        kCommandInverse = 50,
        kCommandDeleteSelected = 51,
        kCommandExtras = 52,
        kCommandShowAnchors = 53,
    };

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

    // The nine values, each a slider and an edit of one name.
    enum ValueSlot : uint8_t {
        kValueSmoothness,
        kValueMutS,
        kValueMutU,
        kValueMutH,
        kValueRows,
        kValueColumns,
        kValueKnifeTh,
        kValueTipsSize,
        kValueRndKnots,
        kValueCount
    };
    static const char* const kValueNames[kValueCount];

    // A point of the preview (window coordinates less the preview's corner).
    struct PreviewPoint {
        double x = 0.0;
        double y = 0.0;
    };
    struct HandleRect {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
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
    void ReClone() { CloneToKnives(true); }
    void CloneToKnives(bool selectedAnchorsOnly);
    void ShowContextMenu(int32_t x, int32_t y);
    void ShowPresetsMenu(int32_t x, int32_t y);

    // --- The nine values ---
    void SetRowsValue(uint32_t count);
    void SetColumnsValue(uint32_t count);
    void UpdateState();
    void SetSmoothness(double value, bool commit);

    // --- Cutting ---
    bool Cut();
    void EndCutting();
    bool IsCutting() const { return m_cutting != 0; }

    // --- Shape files and settings ---
    void LoadShape(const KnifeShape& shape, bool clone) override;
    void LoadLastShape();
    bool SaveShapeDialog();
    bool LoadShapeDialog();
    bool SaveShapePostScriptDialog(bool illustrator);
    // The edited shape as a record (selection included), and back.
    KnifeShape CurrentShape() const;
    void SetCurrentShape(const KnifeShape& record);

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
    // Where an anchor lies in the preview at the current zoom.
    PreviewPoint AnchorPosition(uint32_t index) const;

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

    // --- State the main window and the tests read ---
    JigsawMainWindow* Main() const;
    uint8_t GetZoom() const { return m_zoom; }
    double GetHLimit() const { return m_hLimit; }
    const PreviewPoint& GetKnifeStart() const { return m_knifeStart; }
    const PreviewPoint& GetKnifeEnd() const { return m_knifeEnd; }
    const HandleRect& GetHandleRect(uint32_t index) const { return m_handleRects[index]; }
    const ControlRect& GetPreviewRect() const { return m_previewRect; }
    uint32_t GetHistoryIndex() const { return m_historyIndex; }
    uint32_t GetHistoryTop() const { return m_historyTop; }
    bool IsOverlayShown() const { return m_overlaySprite.IsVisible(); }
    bool AreAnchorsShown() const { return m_showAnchors != 0; }
    bool IsBoxShown() const { return m_boxShown != 0; }
    bool IsBoxHandleShown(uint32_t index) const { return m_boxHandleShown[index] != 0; }
    const HandleRect& GetBoxHandle(uint32_t index) const { return m_boxHandles[index]; }
    bool IsCancelAllowed() const { return m_cancelAllowed != 0; }
    double GetInsertSmoothness() const { return m_insertSmoothness; }
    const String& GetPendingStatus() const { return m_status.GetPending(); }
    Sprite& GetCurveSprite() { return m_curveSprite; }
    Sprite& GetOverlaySprite() { return m_overlaySprite; }
    uint32_t GetCurvePointCount() const { return m_curvePointCount; }
    // A point of the flattened curve (preview pixels) and the span it lies
    // on (0: from the knife's start to the first anchor).
    PreviewPoint GetCurvePoint(uint32_t index) const
    {
        const auto* p = reinterpret_cast<const double*>(m_curvePoints.GetData());
        return PreviewPoint{p[2 * index], p[2 * index + 1]};
    }
    int32_t GetCurveSpan(uint32_t index) const
    {
        return reinterpret_cast<const int32_t*>(m_curveSpans.GetData())[index];
    }
    uint32_t GetSnapshotSize() const { return m_layoutSnapshotSize; }

private:
    // --- Creation ---
    // Created and not yet closed: its controls exist.
    bool IsLive() const;
    bool BuildControls();
    bool BuildValueControls();
    void PlaceBesideOwner(int32_t& x, int32_t& y) const;
    Button* ButtonAt(ButtonSlot slot) const;
    SkinControl* ControlAt(int32_t id) const { return GetControl(id); }
    int32_t ButtonSlotOf(int32_t id) const;
    int32_t SliderSlotOf(int32_t id) const;
    int32_t EditSlotOf(int32_t id) const;
    bool IsCloneChecked() const;
    void SetStatusText(const char* text);
    void ShowHint(const char* element, uint8_t enabled, uint8_t type);
    void EnableCloseButtons(bool enable);

    // --- Dispatch ---
    bool HandleButton(int32_t slot);
    bool HandleMenuCommand(uint16_t value);
    bool HandleAccelerator(int32_t id, void* extra);
    void OnCloneToggled();
    void OnZoomRadio();
    void ShowSaveMenu();
    void CloneFlipH();
    void CloneFlipU();

    // --- The nine values ---
    void OnValueSlider(uint8_t slot, int32_t value, bool dragging);
    void OnValueText(uint8_t slot, const char* text);
    void CommitValue(uint8_t slot);
    void OnRowsColumnsSlider(bool rows, int32_t value, bool dragging);
    void CommitRowsColumns(bool rows, int32_t value);
    // The value a committed float member or main-window setting has now.
    double CurrentValue(uint8_t slot) const;
    void StoreValue(uint8_t slot, double value, bool tellMain);
    void SetCountValue(uint8_t slot, uint32_t count);
    SliderEditBinding& Binding(uint8_t slot) { return m_values[slot]; }

    // --- Cutting ---
    void PumpDuringCut(bool cutterInput);
    void SetControlsHidden(bool hidden);
    const std::vector<PieceEffects>* StoredEffects() const;

    // --- Preview ---
    void ComputeGeometry();
    void DrawOverlayHandles();
    void DrawRubberBand();
    void DrawSelectionBox();
    void RepaintPreview();
    void HandleOf(uint32_t index, int32_t& x, int32_t& y) const;
    bool SameAsRecord(const KnifeShape& record) const;

    // --- Anchor editing ---
    bool PointInPreview(int32_t x, int32_t y) const;
    void SelectionBox(int32_t& minX, int32_t& minY, int32_t& maxX, int32_t& maxY, int32_t& lastSelected) const;
    bool PressOnAnchor(int32_t px, int32_t py, uint8_t flags);
    bool PressOnBoxHandle(int32_t px, int32_t py, int32_t minX, int32_t minY, int32_t maxX, int32_t maxY);
    bool PressOnCurve(int32_t px, int32_t py, uint8_t flags);
    void DragAnchors(int32_t px, int32_t py);
    void DragRubberBand(int32_t px, int32_t py);
    void DragBoxScaling(int32_t px, int32_t py);
    bool MouseOperationRunning() const { return m_dragging != 0 || m_bandActive != 0 || m_scaling != 0; }

    // [Status]
    StatusFade m_status;

    // [Fonts and controls]
    int32_t m_smallFont = -1;
    int32_t m_infoFont = -1;
    int32_t m_editFont = -1;
    int32_t m_buttonIds[kButtonCount] = {};
    int32_t m_zoomRadioIds[3] = {-1, -1, -1};
    int32_t m_sliderIds[kValueCount] = {};
    int32_t m_statusId = -1;
    StaticText* m_statusText = nullptr;
    int32_t m_editIds[kValueCount] = {};
    int32_t m_cloneId = -1;
    int32_t m_antiAliasingId = -1;
    int32_t m_coverId = -1;
    int32_t m_abortId = -1;
    int32_t m_progressId = -1;
    ProgressBar* m_progressBar = nullptr;
    SliderEditBinding m_values[kValueCount];
    // What the main window last heard of each value that only the Cutter
    // keeps (mutations, knot randomness).
    double m_passed[kValueCount] = {};

    // [Preview]
    Geometry2D m_geometry;
    ControlRect m_previewRect;
    Sprite m_curveSprite;
    Sprite m_overlaySprite;
    int32_t m_curveSpriteIndex = -1;
    int32_t m_overlaySpriteIndex = -1;
    MaskCanvas m_canvas;
    PreviewPoint m_knifeStart;
    PreviewPoint m_knifeEnd;
    double m_hLimit = 1.0;
    HandleRect m_handleRects[kMaxAnchors];
    uint8_t m_zoom = 0;
    MemoryBuffer m_curvePoints;
    MemoryBuffer m_curveSpans;
    uint32_t m_curvePointCount = 0;
    CurveAnchor m_curveAnchors[kMaxAnchors + 2];
    double m_insertSmoothness = 0.5;
    uint8_t m_showAnchors = 1;

    // [Mouse operations]
    uint8_t m_dragging = 0;
    uint8_t m_draggedIndex = 0;
    int32_t m_grabX = 0;
    int32_t m_grabY = 0;
    uint8_t m_bandActive = 0;
    int32_t m_bandStartX = 0;
    int32_t m_bandStartY = 0;
    int32_t m_bandX = 0;
    int32_t m_bandY = 0;
    uint8_t m_bandSavedSelection[kMaxAnchors] = {};
    uint8_t m_boxShown = 0;
    HandleRect m_boxHandles[8];
    uint8_t m_boxHandleShown[8] = {};
    uint8_t m_scaling = 0;
    uint8_t m_scalingHandle = 0;
    int32_t m_scaleBox[4] = {};
    int32_t m_scaleStartX = 0;
    int32_t m_scaleStartY = 0;
    PreviewPoint m_scaleRelative[kMaxAnchors];

    // [History]
    std::vector<KnifeShape> m_history;
    uint32_t m_historyTop = 0;
    uint32_t m_historyIndex = 0;

    // [State]
    uint8_t m_created = 0;
    uint8_t m_notUpdating = 1;
    uint8_t m_cutting = 0;
    uint8_t m_abortRequested = 0;
    uint8_t m_cancelAllowed = 1;
    MemoryBuffer m_layoutSnapshot;
    uint32_t m_layoutSnapshotSize = 0;
    uint8_t m_closing = 0;
};
