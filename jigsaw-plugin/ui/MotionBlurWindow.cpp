/*
 * Edits a blur direction and radius, each with a start and an end value, and previews the blur on
 * a piece. Two sprites serve as dials: their colour is filled once at creation, and each redraw
 * clears the alpha plane and draws the direction line anew. A changed angle, a switched automatic
 * box and newly loaded settings all lead to DrawDirectionDials, which reads the angles from
 * m_start and m_end.
 */
#include "jigsaw-plugin/ui/MotionBlurWindow.h"

#include <cmath>

namespace {

constexpr uint32_t kDialColour = 0x0075B3E7;  // R 231, G 179, B 117, clear
constexpr uint8_t kDialPlanes = 0x0F;
constexpr double kDialMargin = 10.0;
constexpr double kDialLineWidth = 4.0;
constexpr double kDegrees = 3.14159265358979323846 / 180.0;
constexpr SliderEditBinding::Options kAngleOptions{
    .range = {-90.0, 90.0}, .mapping = SliderEditBinding::kAxisDial, .negatives = true};
// The order must follow the Row enum: GetParam and SetParam take row 0 as the angle and the other
// as the radius.
constexpr EffectRows::Desc kMotionRows[] = {
    {"_Dir1", "_Dir2", "_Dir1", "_Dir2", nullptr, 0, kAngleOptions, false, 0, -90, 90},
    {"_Radius1", "_Radius2", "_Radius", nullptr, "_RangeRadius", 1, {.range = {0.0, 100.0}}, false, 100, 0, 100},
};
constexpr const char* kMotionBoxes[] = {"_AAngle", "_ARadius"};

}  // namespace

MotionBlurWindow::MotionBlurWindow() : EffectWindow("mblur", 32) {}

bool MotionBlurWindow::OnCreate(Compositor* compositor, uint16_t width, uint16_t height)
{
    // The chain stops at the first failure, so FinishCreate runs only with both dials and both
    // rows in place.
    return EffectWindow::OnCreate(compositor, width, height) && CreateDial("_Dir1", m_startDial, m_startDialRect) &&
           CreateDial("_Dir2", m_endDial, m_endDialRect) && AddRows(kMotionRows, 2, kMotionBoxes, 2) && FinishCreate();
}

bool MotionBlurWindow::CreateDial(const char* suffix, Sprite& dial, ControlRect& rect)
{
    if (!GetSkinRect(ElementName(suffix).CStr(), rect.left, rect.top, rect.right, rect.bottom) ||
        !dial.CreateRect(rect.left, rect.top, rect.right, rect.bottom, kRgba))
        return false;
    dial.Fill(kDialColour, kDialPlanes);
    return AddSprite(&dial) >= 0;
}

int32_t MotionBlurWindow::GetParam(const EffectBlocks& blocks, int row) const
{
    return row == kAngle ? blocks.motionBlur.angle : blocks.motionBlur.radius;
}

void MotionBlurWindow::SetParam(EffectBlocks& blocks, int row, int32_t value) const
{
    if (row == kAngle)
        blocks.motionBlur.angle = int8_t(value);
    else
        blocks.motionBlur.radius = uint8_t(value);
}

void MotionBlurWindow::MergeVaried(const EffectBlocks& interpolated, const EffectBlocks& saved, EffectBlocks& out) const
{
    const MotionBlurParams& i = interpolated.motionBlur;
    const MotionBlurParams& s = saved.motionBlur;
    // The angle travels as a raw byte and is cast back after the merge: -90 becomes 166 and
    // returns as -90.
    const uint8_t a[3] = {i.enabled, uint8_t(i.angle), i.radius};
    const uint8_t b[3] = {s.enabled, uint8_t(s.angle), s.radius};
    uint8_t merged[3] = {};
    MergeThreeByteBlock(IsBoxOn(0), IsBoxOn(1), a, b, merged);
    out.motionBlur = {merged[0], int8_t(merged[1]), merged[2]};
}

void MotionBlurWindow::OnAutoBoxChanged(int box, bool on)
{
    if (box == 0) {
        m_startDial.SetVisible(on);
        m_endDial.SetVisible(on);
    }
    DrawDirectionDials();
}

void MotionBlurWindow::OnAutoControlsEnabled(bool on)
{
    // With the automatic controls off the start dial alone is shown, whatever box 0 had set
    // before.
    if (!on) {
        m_startDial.SetVisible(true);
        m_endDial.SetVisible(false);
    }
    DrawDirectionDials();
}

void MotionBlurWindow::OnRowChanged(int row)
{
    if (row == kAngle)
        DrawDirectionDials();
}

void MotionBlurWindow::DrawDirectionDials()
{
    DrawDial(m_startDial, m_startDialRect, m_start.motionBlur.angle);
    DrawDial(m_endDial, m_endDialRect, m_end.motionBlur.angle);
}

void MotionBlurWindow::DrawDial(Sprite& dial, const ControlRect& rect, int32_t angle)
{
    if (dial.IsEmpty() || !m_canvas.AttachImage(dial))
        return;
    dial.Fill(0, kAlphaPlaneBit);
    const double c = (rect.right - rect.left) * 0.5;
    const double r = c - kDialMargin;
    const double t = angle * kDegrees;
    m_canvas.SetDrawValue(255);
    // Window y grows downward, so subtracting the sine turns positive angles counter-clockwise. In
    // a dial 60 wide c is 30 and r is 20: angle 0 runs from (50, 30) to (10, 30), angle 90 from
    // (30, 10) to (30, 50). The width gives the centre on both axes, so the rectangle has to be
    // square.
    m_canvas.DrawSegment(c + r * std::cos(t), c - r * std::sin(t), c - r * std::cos(t), c + r * std::sin(t),
                         kDialLineWidth, 0, 1, 0);
    ComposeRect(rect.left, rect.top, rect.right, rect.bottom);
    PaintRect(rect.left, rect.top, rect.right, rect.bottom);
}

void MotionBlurWindow::RenderPreview()
{
    if (Engine() == nullptr)
        return;
    EffectBlocks block;
    PreviewBlock(block);
    // A failed pass leaves the preview as it was.
    (void)RunOnPiece([&block](ImageResampler& piece) {
        return piece.MotionBlur(double(block.motionBlur.angle), double(block.motionBlur.radius), false, true);
    });
    RedrawPreviewArea();
}
