#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "framework/base/String.h"
#include "framework/base/UInt32Array.h"
#include "framework/controls/StaticImage.h"
#include "framework/host/HintStatusLine.h"
#include "framework/windows/SkinWindow.h"
#include "jigsaw-plugin/engine/EffectBlocks.h"
#include "jigsaw-plugin/ui/EffectPreview.h"
#include "jigsaw-plugin/ui/EffectRows.h"
#include "jigsaw-plugin/ui/EffectTargets.h"

class Button;
class CheckBox;
class Edit;
class EffectHost;
class JigsawEngine;
class RadioButton;

// The common base of the seven modeless effect windows over the main
// window. Each edits one effect block of the target pieces (the selected
// ones, or all when none is selected) with a live built-in preview; the
// computed blocks go into the pieces' current blocks and the main window
// re-renders them (the main preview). In Auto Adjustments mode each
// parameter varies from a start to an end value across the targets, along a
// direction over their centres or at random. OK keeps the computed blocks;
// Cancel, the close box and Escape put back the blocks the pieces had.
//
// A derived window describes its parameters as rows (EffectRows: start
// slider, end slider, edit, range zone, A box) and its effect's block; the
// base keeps the start and end blocks and the interpolation, the target
// pieces (EffectTargets) and the built-in preview (EffectPreview). Sources
// by topic: creation, notifications, timers and closing (this header's
// .cpp), the rows' blocks and controls (Rows), the computed blocks and the
// main preview (Targets).
class EffectWindow : public SkinWindow {
public:
    static constexpr uint16_t kFadeTimer = 1;
    static constexpr uint16_t kUpdateTimer = 5;
    static constexpr uint16_t kBusyTimer = 6;
    static constexpr uint32_t kUpdateDelay = 50;
    static constexpr uint32_t kBusyPeriod = 50;
    // ScheduleUpdate's delay for "after the usual pause".
    static constexpr uint16_t kUpdateLater = 0xFFFF;
    static constexpr const char* kPositionOpener = "MAIN";
    static constexpr const char* kHintWindow = "Effect";
    static constexpr int32_t kRandomDivisor = 32766;

    EffectWindow(const char* shortName, uint16_t effectMask);
    ~EffectWindow() override;

    void SetHost(EffectHost* host) { m_host = host; }
    EffectHost* GetHost() const { return m_host; }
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
    // The hint of a zone of the window (no control; empty: none).
    void ShowZoneHint(const char* zone) { m_status.ShowHint(zone, 1, 0xFF); }

    // The interpolated value of a row: start + (end - start) x t through
    // single precision, truncated and clamped to the row's range.
    static int32_t Interpolate(int32_t start, int32_t end, double t, int32_t low, int32_t high);
    // The merge of the three-byte blocks (enabled and two parameters:
    // brightness/contrast, motion blur): both flags give the interpolated
    // block; else the saved one with its second byte (useFirst) or third
    // byte (useSecond) from the interpolated one. Enabled in every case.
    static void MergeThreeByteBlock(bool useFirst, bool useSecond, const uint8_t* interpolated, const uint8_t* saved,
                                    uint8_t* out);
    // Every row at start + (end - start) x t over the start block; enabled.
    void InterpolateBlock(double t, EffectBlocks& out) const;

    // --- What the tests and the main window read ---
    bool IsCreated() const { return m_created != 0; }
    const UInt32Array& GetTargets() const { return m_targets.Pieces(); }
    const EffectBlocks& GetStartBlock() const { return m_start; }
    const EffectBlocks& GetEndBlock() const { return m_end; }
    // The computed block of the i-th target.
    const EffectBlocks& GetComputed(uint32_t i) const { return m_targets.Computed(i); }
    bool IsAutoAdjust() const;
    bool IsAutoPreview() const;
    const String& GetStatusText() const { return m_status.GetPending(); }
    const PixelRect& GetPreviewRect() const { return m_preview.GetRect(); }
    const RangeZone* GetZone(int row) const { return m_rows.GetZone(row); }
    uint8_t GetImageMode() const { return m_imageMode; }
    const Sprite& GetPreviewSprite() const { return m_preview.Picture(); }
    StaticImage* GetPicture() const { return m_picture.Get(); }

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
    bool AddRows(const EffectRows::Desc* rows, int rowCount, const char* const* autoBoxes, int boxCount);
    bool FinishCreate();
    bool AddNumericEdit(const char* suffix, ControlRef<Edit>& edit);

    // The block the built-in preview shows: the end block while it shows
    // the end values, else the start block; in Auto Adjustments mode a row
    // whose A box is off shows the engine's default value.
    void PreviewBlock(EffectBlocks& out) const;
    bool IsBoxOn(int box) const { return m_rows.IsBoxOn(box); }
    void SetAutoAdjust(bool on, bool notify);

    JigsawEngine* Engine() const { return m_engine; }
    EffectBlocks& EngineDefaults() const;
    ImageResampler& Resampler() { return m_preview.Resampler(); }
    // An effect that spreads pixels (a blur) over the piece in the picture
    // only, the rest of the picture shown as drawn; the effect's answer.
    bool RunOnPiece(const std::function<bool(ImageResampler&)>& effect) { return m_preview.RunOnPiece(effect); }
    Sprite& PreviewSprite() { return m_preview.Picture(); }
    StaticImage* Picture() const { return m_picture.Get(); }
    // The frame around the picture (shown while the end values show).
    const ControlRef<StaticImage>& Frame() const { return m_frame; }

    EffectBlocks m_start;
    EffectBlocks m_end;

private:
    bool BuildCommonControls(int32_t infoFont);
    // A control table whose names are suffixes of the window's element names.
    bool AddElementControls(std::initializer_list<ControlEntry> entries);
    void ReadAutoPreviewFlag();
    bool HandleCheckBox(int32_t id, uint8_t state);
    void HandleButton(int32_t id);
    bool HandleRowNotify(uint16_t code, int32_t id, uint8_t type, void* extra);
    void StorePlacement();
    void ComputeAutoBlock(uint32_t piece, double t, EffectBlocks& out) const;
    EffectTargets::CopyEffect Copier() const;
    String ConfigKey() const;

    // The row handlers.
    void OnRowSlider(int row, bool end, int32_t value, bool changing);
    void CommitRowEdit(int row, bool end, const char* text);
    void FinishRowEdit(int row, bool end);
    // The rows' sliders take the start and end blocks' values, without
    // notification.
    void SetRowSliders(int row);

    uint8_t m_result = 0;
    String m_shortName;
    uint16_t m_effectMask = 0;
    EffectHost* m_host = nullptr;
    JigsawEngine* m_engine = nullptr;
    uint8_t m_imageMode = 1;
    uint8_t m_created = 0;
    uint8_t m_closing = 0;
    // Set while OnCreate runs: the opener has not yet disabled its controls.
    uint8_t m_inCreate = 0;
    int32_t m_editFont = -1;
    ControlRef<Button> m_help;
    ControlRef<Button> m_close;
    ControlRef<Button> m_ok;
    ControlRef<Button> m_cancel;
    ControlRef<Button> m_reset;
    ControlRef<Button> m_previewButton;
    ControlRef<Button> m_random;
    ControlRef<RadioButton> m_directions[8];
    ControlRef<StaticImage> m_picture;
    ControlRef<StaticImage> m_frame;
    ControlRef<CheckBox> m_autoPreview;
    ControlRef<CheckBox> m_autoAdjust;
    HintStatusLine m_status{kHintWindow, kFadeTimer};
    EffectPreview m_preview;
    EffectTargets m_targets;
    EffectRows m_rows;
    uint8_t m_valuesComputed = 0;
    uint8_t m_showEnd = 0;
};
