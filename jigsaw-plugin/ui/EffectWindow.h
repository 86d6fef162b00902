#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/base/MemoryBuffer.h"
#include "framework/base/String.h"
#include "framework/base/UInt32Array.h"
#include "framework/controls/SliderEditBinding.h"
#include "framework/controls/StatusFade.h"
#include "framework/imaging/ImageResampler.h"
#include "framework/imaging/Sprite.h"
#include "framework/windows/SkinWindow.h"
#include "jigsaw-plugin/engine/EffectBlocks.h"
#include "jigsaw-plugin/ui/PreviewPiece.h"
#include "jigsaw-plugin/ui/RangeZone.h"

class Button;
class CheckBox;
class Edit;
class EffectHost;
class JigsawEngine;
class Slider;
class StaticImage;
class StaticText;

// The common base of the seven modeless effect windows over the main
// window. Each edits one effect block of the target pieces (the selected
// ones, or all when none is selected) with a live built-in preview; the
// computed blocks go into the pieces' current blocks and the main window
// re-renders them (the main preview). In Auto Adjustments mode each
// parameter varies from a start to an end value across the targets, along a
// direction over their centres or at random. OK keeps the computed blocks;
// Cancel, the close box and Escape put back the blocks the pieces had.
//
// A derived window describes its parameters as rows (start slider, end
// slider, edit, range zone, A box); the base keeps the rows' controls, the
// start and end blocks and the interpolation. Sources by topic: creation,
// notifications, timers and closing (this header's .cpp), parameter rows
// and their controls (Rows), targets, computed blocks and the main preview
// (Targets).
class EffectWindow : public SkinWindow {
public:
    enum AutoDirection : uint8_t {
        kRandom = 0,
        kTopLeft = 1,
        kTop = 2,
        kTopRight = 3,
        kRight = 4,
        kBottomRight = 5,
        kBottom = 6,
        kBottomLeft = 7,
        kLeft = 8,
    };

    static constexpr uint16_t kFadeTimer = 1;
    static constexpr uint16_t kUpdateTimer = 5;
    static constexpr uint16_t kBusyTimer = 6;
    static constexpr uint32_t kFadePeriod = 30;
    static constexpr uint32_t kUpdateDelay = 50;
    static constexpr uint32_t kBusyPeriod = 50;
    // ScheduleUpdate's delay for "after the usual pause".
    static constexpr uint16_t kUpdateLater = 0xFFFF;
    static constexpr const char* kPositionOpener = "MAIN";
    static constexpr const char* kHintWindow = "Effect";
    static constexpr int32_t kRandomDivisor = 32766;

    // A row's A box: the index among the window's A boxes, or none (the row
    // follows the Auto Adjustments box alone).
    static constexpr int8_t kNoAutoBox = -1;

    // One parameter that varies from a start to an end value. Names are
    // suffixes of the window's skin name. The binding's options say what the
    // edit accepts and how slider values show (offset, dial).
    struct RowDesc {
        const char* startSlider;
        const char* endSlider;
        const char* edit;
        // A second edit for the end slider; null: one edit shows the
        // start or the end value, whichever the preview shows.
        const char* endEdit;
        const char* zone;
        int8_t autoBox;
        SliderEditBinding::Options options;
        // The block holds 0..255 for the percent the controls show.
        bool percent;
        // The zone's scale in slider values; 0: the bevel depth's split.
        int32_t zoneRange;
        // The block's range of the parameter.
        int32_t low;
        int32_t high;
    };

    EffectWindow(const char* shortName, uint16_t effectMask);
    ~EffectWindow() override;

    void SetHost(EffectHost* host) { m_host = host; }
    // The host, owned by the window.
    void AdoptHost(std::unique_ptr<EffectHost> host);
    EffectHost* GetHost() const { return m_host; }
    const String& GetShortName() const { return m_shortName; }
    uint16_t GetEffectMask() const { return m_effectMask; }
    // "FX" + the short name: the skin window and its position's name.
    String SkinName() const;
    // The element of this window with that suffix.
    String ElementName(const char* suffix) const;

    // --- SkinWindow ---
    void Destroy() override;
    bool OnCreate(Compositor* compositor, uint16_t width, uint16_t height) override;
    bool OnTimer(uint16_t id) override;
    bool OnKeyDown(uint8_t key, uint8_t flags) override;
    bool OnHoverControl(int32_t id) override;
    bool OnControlNotify(uint16_t code, int32_t id, const char* name, uint8_t type, void* extra) override;
    void ClearFocusedControl(int32_t id) override;

    // --- Operations of every effect window ---
    virtual void OnOk();
    virtual void OnCancel();
    virtual void OnReset();
    virtual bool CollectTargets();
    virtual void EnableAutoControls(bool on);
    virtual void OnAutoAdjustToggled(bool on);
    virtual void RenderPreview() {}
    virtual void ShowRangeValues(bool showEnd);
    virtual void PushToMainPreview(bool force);
    virtual void ComputePieceValues();
    virtual void LoadFromPiece();
    virtual void OnDirectionChosen(uint8_t direction);

    void EnableOkCancel(bool enable);
    void RedrawPreviewArea();
    void SetShowEnd(bool showEnd);
    bool IsShowingEnd() const { return m_showEnd != 0; }
    void EnsureShowEnd(bool showEnd);
    void ScheduleUpdate(uint16_t delay);
    uint8_t GetAutoDirection() const;
    void ResetDirectionButtons();
    void SetStatusText(const char* text);

    // The parameter of t along the direction for a piece centre, clamped to
    // 0..1; 0 when the targets' centres give no line to measure along.
    double DirectionParameter(uint8_t direction, double x, double y) const;
    // The interpolated value of a row: start + (end - start) x t through
    // single precision, truncated and clamped to the row's range.
    static int32_t Interpolate(int32_t start, int32_t end, double t, int32_t low, int32_t high);
    // The percent a 0..255 byte shows: q / 10, plus 1 when q mod 10 > 5,
    // with q = byte x 1000 / 255.
    static int32_t PercentOfByte(int32_t value);
    static int32_t ByteOfPercent(int32_t percent) { return percent * 255 / 100; }
    // The merge of the three-byte blocks (enabled and two parameters:
    // brightness/contrast, motion blur): both flags give the interpolated
    // block; else the saved one with its second byte (useFirst) or third
    // byte (useSecond) from the interpolated one. Enabled in every case.
    static void MergeThreeByteBlock(bool useFirst, bool useSecond, const uint8_t* interpolated, const uint8_t* saved,
                                    uint8_t* out);

    // --- What the tests and the main window read ---
    bool IsCreated() const { return m_created != 0; }
    bool IsValuesComputed() const { return m_valuesComputed != 0; }
    const UInt32Array& GetTargets() const { return m_targets; }
    const EffectBlocks& GetStartBlock() const { return m_start; }
    const EffectBlocks& GetEndBlock() const { return m_end; }
    // The computed block of the i-th target.
    const EffectBlocks& GetComputed(uint32_t i) const { return m_computed[i]; }
    bool IsAutoAdjust() const;
    bool IsAutoPreview() const;
    const String& GetStatusText() const { return m_status.GetPending(); }
    const ControlRect& GetPreviewRect() const { return m_previewRect; }
    const RangeZone* GetZone(int row) const;
    uint8_t GetImageMode() const { return m_imageMode; }
    const Sprite& GetPreviewSprite() const { return m_preview; }
    StaticImage* GetPicture() const { return m_picture; }

protected:
    // --- The derived window's effect block ---
    virtual void CopyEffect(EffectBlocks& to, const EffectBlocks& from) const = 0;
    virtual void SetEnabled(EffectBlocks& blocks) const = 0;
    virtual int32_t GetParam(const EffectBlocks& blocks, int row) const = 0;
    virtual void SetParam(EffectBlocks& blocks, int row, int32_t value) const = 0;
    // What a piece's block is built on in Auto Adjustments mode before the
    // varied rows go in: the piece's saved block, so that a parameter whose
    // A box is off keeps the piece's own value.
    virtual void AutoBase(const EffectBlocks& saved, EffectBlocks& out) const { CopyEffect(out, saved); }
    // A piece's block in Auto Adjustments mode from the block interpolated
    // for it and its saved block: AutoBase, with the varied rows'
    // interpolated values and the other rows' saved ones.
    virtual void MergeVaried(const EffectBlocks& interpolated, const EffectBlocks& saved, EffectBlocks& out) const;
    // What InterpolateBlock varies besides the rows (the overlay's colour).
    virtual void InterpolateExtra(double /*t*/, EffectBlocks& /*out*/) const {}
    // Hooks of the rows' handling for what a window shows besides them.
    virtual void OnAutoBoxChanged(int /*box*/, bool /*on*/) {}
    virtual void OnAutoControlsEnabled(bool /*on*/) {}
    virtual void OnRowChanged(int /*row*/) {}
    virtual void OnLoaded() {}
    // The delay a final slider change schedules its update with.
    virtual uint16_t SliderUpdateDelay() const { return kUpdateLater; }

    // The derived OnCreate: the base part, then its rows and A boxes, then
    // its own elements, then FinishCreate.
    bool AddRows(const RowDesc* rows, int rowCount, const char* const* autoBoxes, int boxCount);
    bool FinishCreate();
    bool AddNumericEdit(const char* suffix, Edit*& edit, int32_t& id);
    void SetUpEdit(Edit* edit);

    // The block the built-in preview shows: the end block while it shows
    // the end values, else the start block; in Auto Adjustments mode a row
    // whose A box is off shows the engine's default value.
    void PreviewBlock(EffectBlocks& out) const;
    // The row handlers.
    void OnRowSlider(int row, bool end, int32_t value, bool changing);
    void CommitRowEdit(int row, bool end, const char* text);
    void FinishRowEdit(int row, bool end);
    void DrawRangeZones();
    // The rows' sliders take the start and end blocks' values, without
    // notification.
    void SetRowSliders(int row);
    // The block value of a slider value and back.
    int32_t BlockValue(int row, int32_t sliderValue) const;
    int32_t SliderValueOf(int row, int32_t blockValue) const;
    bool IsRowVaried(int row) const;
    bool IsBoxOn(int box) const;
    void SetAutoAdjust(bool on, bool notify);

    JigsawEngine* Engine() const { return m_engine; }
    EffectBlocks& EngineDefaults() const;
    ImageResampler& Resampler() { return m_resampler; }
    // An effect that spreads pixels (a blur) over the piece in the picture
    // only, the rest of the picture shown as drawn; the effect's answer.
    bool RunOnPiece(const std::function<bool(ImageResampler&)>& effect) { return m_piece.Run(m_resampler, effect); }
    Sprite& PreviewSprite() { return m_preview; }
    StaticImage* Picture() const { return m_picture; }
    // The reference piece: the anchor piece when it exists, else the first
    // target.
    uint32_t ReferencePiece() const;
    int32_t GetEditFont() const { return m_editFont; }

    EffectBlocks m_start;
    EffectBlocks m_end;
    EffectBlocks* m_computed = nullptr;

private:
    struct Row {
        RowDesc desc{};
        int32_t startSliderId = -1;
        int32_t endSliderId = -1;
        int32_t editId = -1;
        int32_t endEditId = -1;
        Slider* startSlider = nullptr;
        Slider* endSlider = nullptr;
        SliderEditBinding startBinding;
        SliderEditBinding endBinding;
        std::unique_ptr<RangeZone> zone;
    };
    struct AutoBox {
        int32_t id = -1;
        CheckBox* box = nullptr;
    };

    bool BuildCommonControls();
    bool AttachPicture();
    void ReadAutoPreviewFlag();
    bool HandleCheckBox(int32_t id, uint8_t state);
    bool HandleButton(int32_t id);
    bool HandleRowNotify(uint16_t code, int32_t id, uint8_t type, void* extra);
    void StorePlacement();
    void ComputeAutoBlock(uint32_t piece, double t, EffectBlocks& out) const;

public:
    // Every row at start + (end - start) x t over the start block; enabled.
    void InterpolateBlock(double t, EffectBlocks& out) const;

private:
    SliderEditBinding& BindingOf(Row& row, bool end) { return end ? row.endBinding : row.startBinding; }
    // The side whose binding the row's edit serves now.
    bool EditSide(const Row& row, int32_t editId) const;
    int FindRowOfSlider(int32_t id, bool& end) const;
    int FindRowOfEdit(int32_t id) const;
    String ConfigKey() const;

    uint8_t m_result = 0;
    String m_shortName;
    uint16_t m_effectMask = 0;
    EffectHost* m_host = nullptr;
    std::unique_ptr<EffectHost> m_ownedHost;
    JigsawEngine* m_engine = nullptr;
    uint8_t m_imageMode = 1;
    uint8_t m_created = 0;
    uint8_t m_closing = 0;
    // Set while OnCreate runs: the opener has not yet disabled its controls.
    uint8_t m_inCreate = 0;
    uint32_t m_checkerColor1 = 0xFFFFFFFF;
    uint32_t m_checkerColor2 = 0xFFC0C0C0;
    int32_t m_editFont = -1;
    int32_t m_infoFont = -1;
    int32_t m_helpButton = -1;
    int32_t m_closeButton = -1;
    int32_t m_okButton = -1;
    int32_t m_cancelButton = -1;
    int32_t m_resetButton = -1;
    int32_t m_previewButton = -1;
    int32_t m_pictureId = -1;
    StaticImage* m_picture = nullptr;
    int32_t m_frameId = -1;
    StaticImage* m_frame = nullptr;
    int32_t m_randomButton = -1;
    int32_t m_directionButtons[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int32_t m_autoPreviewId = -1;
    CheckBox* m_autoPreview = nullptr;
    int32_t m_autoAdjustId = -1;
    CheckBox* m_autoAdjust = nullptr;
    int32_t m_statusId = -1;
    StaticText* m_statusLine = nullptr;
    ControlRect m_previewRect;
    int32_t m_backdropSprite = -1;
    int32_t m_previewSprite = -1;
    Sprite m_backdrop;
    Sprite m_preview;
    ImageResampler m_resampler;
    PreviewPiece m_piece;
    uint8_t m_valuesComputed = 0;
    UInt32Array m_targets;
    uint8_t m_showEnd = 0;
    double m_centreBox[4] = {0.0, 0.0, 0.0, 0.0};
    StatusFade m_status;
    MemoryBuffer m_computedBuffer;
    std::vector<Row> m_rows;
    std::vector<AutoBox> m_autoBoxes;
};
