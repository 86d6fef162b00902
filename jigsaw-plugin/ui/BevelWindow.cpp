/*
 * Runs the bevel effect's window: size, depth and soften rows handled by the base class, plus
 * opacities, colour swatches and a light direction set by thumb or by typed degrees. The controls
 * write into the start and end effect blocks, and RenderPreview draws from the block PreviewBlock
 * supplies. Changes in progress only redraw the preview; ScheduleUpdate follows when a drag ends,
 * a colour is picked or an edit is committed on losing focus. Opacities and typed angles go to
 * both blocks, while a dragged light or a picked colour goes to the start block alone.
 */
#include "jigsaw-plugin/ui/BevelWindow.h"

#include <algorithm>
#include <cmath>

#include "framework/controls/Edit.h"
#include "framework/controls/Slider.h"
#include "framework/controls/StaticImage.h"
#include "jigsaw-plugin/engine/OpacityPercent.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/EffectHost.h"

namespace {

constexpr uint8_t kBevelPlanes = 0x0F;
// In the byte order DrawSwatches uses, this is alpha 0 with red 255. It only fills the swatches
// until OnLoaded draws their real colours.
constexpr uint32_t kBevelSwatchClear = 0x000000FF;
// The thumb's image can reach past the zone when it sits at the rim, so MoveThumb repaints this
// many pixels more on each side.
constexpr int32_t kThumbRepaintMargin = 15;
// The upper bounds must fit the fields SetParam casts to: 200 and 20 go into 8 bits, 999 needs 16.
constexpr EffectRows::Desc kBevelRows[] = {
    {"_Size1", "_Size2", "_Size", nullptr, "_RangeSize", 0, {.range = {0.0, 200.0}}, false, 200, 0, 200},
    {"_Depth1", "_Depth2", "_Depth", nullptr, "_RangeDepth", 1, {.range = {0.0, 999.0}}, false, 0, 0, 999},
    {"_Soften1", "_Soften2", "_Soften", nullptr, "_RangeSoften", 2, {.range = {0.0, 20.0}}, false, 20, 0, 20},
};
constexpr const char* kBevelBoxes[] = {"_ASize", "_ADepth", "_ASoften"};
// OnZoneHover indexes this with the zone number, so the order must match the light zone, highlight
// swatch and shadow swatch constants.
constexpr const char* kZoneNames[] = {"Zone_Bevel_3DLight", "Zone_Bevel_HLSwatch", "Zone_Bevel_SHSwatch"};

}  // namespace

// The zone whose hint was shown last. It is static, so it is shared by all instances and outlives
// each window.
uint8_t BevelWindow::s_lastZone = BevelWindow::kNoZone;

BevelWindow::BevelWindow() : EffectWindow("bevel", 2) {}

bool BevelWindow::OnCreate(Compositor* compositor, uint16_t width, uint16_t height)
{
    // The base window comes first because rows and shading controls are added to it. A failure at
    // any step stops the chain, and FinishCreate is not reached.
    if (!EffectWindow::OnCreate(compositor, width, height) || !AddRows(kBevelRows, 3, kBevelBoxes, 3) ||
        !AddShadingControls())
        return false;
    return FinishCreate();
}

bool BevelWindow::AddShadingControls()
{
    const struct {
        const char* name;
        Sprite* sprite;
        ControlRect* rect;
    } swatches[] = {{"_HLColor", &m_highlightSwatch, &m_highlightSwatchRect},
                    {"_SHColor", &m_shadowSwatch, &m_shadowSwatchRect}};
    for (const auto& s : swatches) {
        ControlRect& r = *s.rect;
        // The swatches are plain sprites placed by skin rectangles, not controls, so clicks on
        // them are found by hit tests in OnLButtonDown.
        if (!GetSkinRect(ElementName(s.name).CStr(), r.left, r.top, r.right, r.bottom) ||
            !s.sprite->CreateRect(r.left, r.top, r.right, r.bottom, kRgba))
            return false;
        s.sprite->Fill(kBevelSwatchClear, kBevelPlanes);
        if (AddSprite(s.sprite) < 0)
            return false;
    }
    ControlRect& zone = m_lightZoneRect;
    if (!GetSkinRect(ElementName("_LightZone").CStr(), zone.left, zone.top, zone.right, zone.bottom))
        return false;
    // The shorter side sets the radius, so the zone stays a circle in an oblong rectangle. A
    // rectangle from 10 to 110 both ways gives centre 61 and radius 51.5.
    m_light.SetZone((zone.left + zone.right) * 0.5 + 1, (zone.top + zone.bottom) * 0.5 + 1,
                    (std::min(zone.right - zone.left, zone.bottom - zone.top) + 3) * 0.5);
    // The skin's name of the thumb has a capital B.
    ControlRef<StaticImage> thumbImage;
    if (!AddControl("FXBevel_LightThumb", kControlStaticImage, thumbImage))
        return false;
    // The control serves only as a source for the image. It is hidden, and the separate m_thumb
    // sprite draws that image wherever the light puts it.
    thumbImage->GetSprite().SetVisible(false);
    if (!m_thumb.SetPositionAndImage(0, 0, &thumbImage->GetSprite(), kRgba) || AddSprite(&m_thumb) < 0)
        return false;

    const struct {
        const char* edit;
        const char* slider;
        // The entries must stand in the order of the setting constants, because the same index
        // selects the entry in m_settings. Angle and altitude have no slider. An altitude of at
        // least 1 degree keeps the typed light in front of the picture plane, where the zone can
        // show it.
        SliderEditBinding::Options options;
    } settings[kSettingCount] = {{"_HLOpacity", "_HLOpacity", {.range = {0.0, 100.0}}},
                                 {"_SHOpacity", "_SHOpacity", {.range = {0.0, 100.0}}},
                                 {"_Angle", nullptr, {.range = {0.0, 359.0}}},
                                 {"_Alt", nullptr, {.range = {1.0, 90.0}}}};
    for (int k = 0; k < kSettingCount; ++k)
        if (!AddNumericEdit(settings[k].edit, m_settings[k].edit))
            return false;
    for (int k = 0; k < kSettingCount; ++k) {
        SettingControls& s = m_settings[k];
        if (settings[k].slider != nullptr &&
            !AddControl(ElementName(settings[k].slider).CStr(), kControlSlider, s.slider))
            return false;
        s.binding.Attach(s.edit.Get(), s.slider.Get(), settings[k].options);
    }
    return true;
}

int32_t BevelWindow::GetParam(const EffectBlocks& blocks, int row) const
{
    switch (row) {
    case kSize: return blocks.bevel.size;
    case kDepth: return blocks.bevel.depth;
    // Soften is the default case, so any row number other than size and depth reads it; SetParam
    // mirrors this.
    default: return blocks.bevel.soften;
    }
}

void BevelWindow::SetParam(EffectBlocks& blocks, int row, int32_t value) const
{
    switch (row) {
    case kSize: blocks.bevel.size = uint8_t(value); break;
    case kDepth: blocks.bevel.depth = uint16_t(value); break;
    default: blocks.bevel.soften = uint8_t(value); break;
    }
}

void BevelWindow::OnLoaded()
{
    // Both sliders must hold their loaded values before OnOpacitySlider runs, because
    // StoreOpacities reads the two together. Otherwise the first call would store an old value for
    // the other opacity.
    m_settings[kHighlightOpacity].binding.GetSlider()->SetValue(
        OpacityPercent::FromByte(m_start.bevel.highlightOpacity), false);
    m_settings[kShadowOpacity].binding.GetSlider()->SetValue(OpacityPercent::FromByte(m_start.bevel.shadowOpacity),
                                                             false);
    // Passing true for dragging refreshes the edits and the preview without scheduling an update
    // for a mere load. It also copies the start block's opacities into the end block.
    for (int k : {kHighlightOpacity, kShadowOpacity})
        OnOpacitySlider(k, m_settings[k].binding.GetSlider()->GetValue(), true);
    MoveThumb({m_start.bevel.lightX, m_start.bevel.lightY, m_start.bevel.lightZ});
    ShowAngleAltitude();
    DrawSwatches();
}

int BevelWindow::FindSetting(int32_t id, bool slider) const
{
    // The flag chooses which id is compared, since an opacity has both a slider and an edit. The
    // result is -1 when the id belongs to neither, which sends the notification on to the base
    // class.
    for (int k = 0; k < kSettingCount; ++k)
        if (slider ? m_settings[k].slider.Is(id) : m_settings[k].edit.Is(id))
            return k;
    return -1;
}

void BevelWindow::StoreOpacities()
{
    // The sliders hold percent and the blocks hold bytes. Both opacities are written whichever one
    // changed, so both sliders must be current when this is called.
    const int32_t highlight = OpacityPercent::ToByte(int32_t(m_settings[kHighlightOpacity].binding.SliderValue()));
    const int32_t shadow = OpacityPercent::ToByte(int32_t(m_settings[kShadowOpacity].binding.SliderValue()));
    for (EffectBlocks* block : {&m_start, &m_end}) {
        block->bevel.highlightOpacity = uint8_t(highlight);
        block->bevel.shadowOpacity = uint8_t(shadow);
    }
}

void BevelWindow::OnOpacitySlider(int setting, int32_t value, bool dragging)
{
    // The binding takes the new value before StoreOpacities reads the sliders back.
    m_settings[setting].binding.OnSliderMoved(value);
    StoreOpacities();
    RenderPreview();
    // While the slider is still moving only the preview follows; the final value schedules the
    // update.
    if (!dragging)
        ScheduleUpdate(kUpdateLater);
}

// Typed opacities move their sliders; an angle or altitude turns the light
// of both blocks, keeping the other of the two.
void BevelWindow::CommitSetting(int setting, const char* text)
{
    SliderEditBinding& binding = m_settings[setting].binding;
    // The text is passed to the binding first, because StoreOpacities below reads the slider and
    // not this value.
    const int32_t value = int32_t(binding.OnTextChanged(text));
    if (setting == kHighlightOpacity || setting == kShadowOpacity) {
        StoreOpacities();
    } else {
        int32_t angle = 0, altitude = 0;
        // The blocks keep only the vector, so the half that was not typed is recovered from the
        // start block. With altitude 30, typing angle 90 gives a light of about (0, 0.87, 0.5).
        BevelLight::VectorToAngleAltitude({m_start.bevel.lightX, m_start.bevel.lightY, m_start.bevel.lightZ}, angle,
                                          altitude);
        if (setting == kAngle)
            angle = value;
        else
            altitude = value;
        const BevelLight::Vector light = BevelLight::AngleAltitudeToVector(angle, altitude);
        SetLight(light, true);
        MoveThumb(light);
    }
    // No update is scheduled while typing; ClearFocusedControl does that once the edit is left.
    // The angle and altitude edits are not rewritten here either, which leaves the user's text
    // alone.
    RenderPreview();
}

void BevelWindow::SetLight(const BevelLight::Vector& light, bool bothBlocks)
{
    for (EffectBlocks* block : {&m_start, &m_end}) {
        block->bevel.lightX = light.x;
        block->bevel.lightY = light.y;
        block->bevel.lightZ = light.z;
        // The start block comes first in the list, so leaving after one pass changes it alone.
        if (!bothBlocks)
            break;
    }
}

bool BevelWindow::OnControlNotify(uint16_t code, int32_t id, const char* name, uint8_t type, void* extra)
{
    // Controls can notify while the window is still being built, before all the settings are
    // attached.
    if (!IsCreated())
        return false;
    if (type == kControlSlider && extra != nullptr && (code == kNotifyValueChanged || code == kNotifyValueChanging)) {
        const int setting = FindSetting(id, true);
        if (setting >= 0) {
            // The slider's new value arrives through the extra pointer, which is why null was
            // ruled out above. A changing code means the drag is still going on.
            OnOpacitySlider(setting, *static_cast<int32_t*>(extra), code == kNotifyValueChanging);
            return true;
        }
    }
    if (type == kControlEdit && code == kNotifyTextChanged) {
        const int setting = FindSetting(id, false);
        if (setting >= 0) {
            CommitSetting(setting, m_settings[setting].edit->GetText().CStr());
            return true;
        }
    }
    // Whatever is not one of the four settings, such as the size, depth and soften rows, is left
    // to the base class.
    return EffectWindow::OnControlNotify(code, id, name, type, extra);
}

void BevelWindow::ClearFocusedControl(int32_t id)
{
    EffectWindow::ClearFocusedControl(id);
    const int setting = IsCreated() ? FindSetting(id, false) : -1;
    double value = 0.0;
    // An update is scheduled only if the binding reports a commit, so leaving an edit of another
    // kind causes none here.
    if (setting >= 0 && m_settings[setting].binding.Commit(value))
        ScheduleUpdate(kUpdateLater);
}

void BevelWindow::MoveThumb(const BevelLight::Vector& light)
{
    int32_t x = 0, y = 0;
    m_light.VectorToThumb(light, x, y);
    // VectorToThumb gives the thumb's point on the zone, while the sprite is placed by its corner,
    // hence the offset.
    m_thumb.SetPosition(int16_t(x - kThumbOffset), int16_t(y - kThumbOffset));
    const ControlRect& r = m_lightZoneRect;
    // The whole zone with its margin is composed again and then painted, which wipes the thumb
    // from its old place without having to remember where that was.
    ComposeRect(r.left - kThumbRepaintMargin, r.top - kThumbRepaintMargin, r.right + kThumbRepaintMargin,
                r.bottom + kThumbRepaintMargin);
    PaintRect(r.left - kThumbRepaintMargin, r.top - kThumbRepaintMargin, r.right + kThumbRepaintMargin,
              r.bottom + kThumbRepaintMargin);
}

void BevelWindow::ShowAngleAltitude()
{
    int32_t angle = 0, altitude = 0;
    // The degrees come from the start block, the one a thumb drag changes. Calling this after
    // SetLight therefore shows the new direction.
    BevelLight::VectorToAngleAltitude({m_start.bevel.lightX, m_start.bevel.lightY, m_start.bevel.lightZ}, angle,
                                      altitude);
    m_settings[kAngle].binding.ShowValue(angle, false);
    m_settings[kAltitude].binding.ShowValue(altitude, false);
}

void BevelWindow::DrawSwatches()
{
    // Image mode 0 is treated as greyscale, where the colour's grey value is shown instead of red,
    // green and blue.
    const bool grey = GetImageMode() == 0;
    const struct {
        Sprite* sprite;
        const HostColor* colour;
        const ControlRect* rect;
    } swatches[] = {{&m_highlightSwatch, &m_start.bevel.highlight, &m_highlightSwatchRect},
                    {&m_shadowSwatch, &m_start.bevel.shadow, &m_shadowSwatchRect}};
    for (const auto& s : swatches) {
        const HostColor& c = *s.colour;
        // The multiplication repeats grey in three bytes: 0x80 gives 0xFF808080. In colour, red is
        // the lowest byte: red 0x10, green 0x20 and blue 0x30 give 0xFF302010.
        const uint32_t colour = grey ? 0xFF000000u + c.grey * 0x010101u
                                     : 0xFF000000u | uint32_t(c.blue) << 16 | uint32_t(c.green) << 8 | c.red;
        s.sprite->Fill(colour, kBevelPlanes);
        ComposeRect(s.rect->left, s.rect->top, s.rect->right, s.rect->bottom);
        PaintRect(s.rect->left, s.rect->top, s.rect->right, s.rect->bottom);
    }
}

bool BevelWindow::PickColour(bool shadow)
{
    HostColor& target = shadow ? m_start.bevel.shadow : m_start.bevel.highlight;
    JigsawFilter* filter = GetHost() != nullptr ? GetHost()->GetEffectFilter() : nullptr;
    // The picker works on a copy, so a cancelled choice leaves the block as it was.
    HostColor colour{};
    colour.red = target.red;
    colour.green = target.green;
    colour.blue = target.blue;
    // The result is true even without a choice, because the click on the swatch has been dealt
    // with either way.
    if (filter == nullptr || !filter->PickCustomColor(&colour))
        return true;
    target = colour;
    DrawSwatches();
    RenderPreview();
    ScheduleUpdate(kUpdateLater);
    return true;
}

bool BevelWindow::OnLButtonDown(int16_t x, int16_t y, uint8_t /*flags*/)
{
    if (m_highlightSwatchRect.Contains(x, y))
        return PickColour(false);
    if (m_shadowSwatchRect.Contains(x, y))
        return PickColour(true);
    const double dx = x - m_light.CentreX(), dy = y - m_light.CentreY();
    // The hit test is a circle, not the zone's rectangle, and reaches kGrabMargin beyond the rim.
    // ThumbToVector pulls such an outside point back into the zone.
    if (std::sqrt(dx * dx + dy * dy) > m_light.Radius() + kGrabMargin)
        return false;
    m_draggingLight = 1;
    // The press itself already moves the light to the pointer; no mouse movement is needed.
    OnThumbDragged(x, y);
    RenderPreview();
    ShowAngleAltitude();
    return true;
}

bool BevelWindow::OnMouseMove(int16_t x, int16_t y, uint8_t /*flags*/)
{
    // Hints are refreshed before the drag test, so they follow the pointer whether or not the
    // light is being dragged.
    OnZoneHover(x, y);
    if (m_draggingLight == 0)
        return false;
    // The light is stored first, since the preview and the edits are both derived from the blocks.
    OnThumbDragged(x, y);
    RenderPreview();
    ShowAngleAltitude();
    return true;
}

bool BevelWindow::OnLButtonUp(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/)
{
    if (m_draggingLight == 0)
        return false;
    m_draggingLight = 0;
    // The many moves of a drag lead to one scheduled update, at the release.
    ScheduleUpdate(kUpdateLater);
    return true;
}

// Only the start block's light follows the thumb.
void BevelWindow::OnThumbDragged(int16_t x, int16_t y)
{
    const BevelLight::Vector light = m_light.ThumbToVector(x, y);
    SetLight(light, false);
    MoveThumb(light);
}

void BevelWindow::OnZoneHover(int16_t x, int16_t y)
{
    const int32_t hovered = GetHoveredControl();
    // A control under the mouse other than the frame takes precedence over the zones. Forgetting
    // the last zone makes its hint appear again when the mouse comes back from the control.
    if (hovered >= 0 && !Frame().Is(hovered)) {
        s_lastZone = kNoZone;
        return;
    }
    uint8_t zone = kNoZone;
    if (m_lightZoneRect.Contains(x, y))
        zone = kLightZone;
    else if (m_highlightSwatchRect.Contains(x, y))
        zone = kHighlightSwatch;
    else if (m_shadowSwatchRect.Contains(x, y))
        zone = kShadowSwatch;
    // Mouse moves within one zone stop here, so the hint is set only when the zone changes.
    if (zone == s_lastZone)
        return;
    s_lastZone = zone;
    // kNoZone is not an index into the names, so it must be sorted out before the lookup.
    ShowZoneHint(zone == kNoZone ? "" : kZoneNames[zone]);
}

void BevelWindow::RenderPreview()
{
    if (Engine() == nullptr)
        return;
    EffectBlocks block;
    PreviewBlock(block);
    const BevelParams& b = block.bevel;
    const bool grey = GetImageMode() == 0;
    // In greyscale all three channels get the grey value, so the bevel pass can take three bytes
    // in either mode.
    const uint8_t highlight[3] = {grey ? b.highlight.grey : b.highlight.red,
                                  grey ? b.highlight.grey : b.highlight.green,
                                  grey ? b.highlight.grey : b.highlight.blue};
    const uint8_t shadow[3] = {grey ? b.shadow.grey : b.shadow.red, grey ? b.shadow.grey : b.shadow.green,
                               grey ? b.shadow.grey : b.shadow.blue};
    // A failed pass leaves the preview as it was.
    (void)Resampler().Bevel(b.size, b.depth, double(b.soften), b.lightX, b.lightY, b.lightZ, highlight,
                            b.highlightOpacity, shadow, b.shadowOpacity);
    RedrawPreviewArea();
}
