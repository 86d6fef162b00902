#pragma once
#include "framework/imaging/MaskCanvas.h"
#include "jigsaw-plugin/ui/EffectWindow.h"

// The motion blur effect window ("FXmblur"): the blur's direction on two
// dials (a start and an end angle, -90..90, each with its own edit) and its
// radius 0..100. Each dial shows its direction as a line.
class MotionBlurWindow : public EffectWindow {
public:
    enum Row {
        kAngle = 0,
        kRadius = 1
    };

    MotionBlurWindow();

    bool OnCreate(Compositor* compositor, uint16_t width, uint16_t height) override;
    void RenderPreview() override;
    void DrawDirectionDials();

    const Sprite& GetDial(bool end) const { return end ? m_endDial : m_startDial; }

protected:
    void CopyEffect(EffectBlocks& to, const EffectBlocks& from) const override { to.motionBlur = from.motionBlur; }
    void SetEnabled(EffectBlocks& blocks) const override { blocks.motionBlur.enabled = 1; }
    int32_t GetParam(const EffectBlocks& blocks, int row) const override;
    void SetParam(EffectBlocks& blocks, int row, int32_t value) const override;
    void MergeVaried(const EffectBlocks& interpolated, const EffectBlocks& saved, EffectBlocks& out) const override;
    void OnAutoBoxChanged(int box, bool on) override;
    void OnAutoControlsEnabled(bool on) override;
    void OnRowChanged(int row) override;
    void OnLoaded() override { DrawDirectionDials(); }

private:
    bool CreateDial(const char* suffix, Sprite& dial, ControlRect& rect);
    void DrawDial(Sprite& dial, const ControlRect& rect, int32_t angle);

    Sprite m_startDial;
    Sprite m_endDial;
    ControlRect m_startDialRect;
    ControlRect m_endDialRect;
    MaskCanvas m_canvas;
};
