// EffectWindow: creation from the skin, the common controls, the
// notifications, keys and timers, hints and the closing.
#include "jigsaw-plugin/ui/EffectWindow.h"

#include <algorithm>

#include "framework/container/ResourceContainer.h"
#include "framework/controls/Button.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/Edit.h"
#include "framework/controls/RadioButton.h"
#include "framework/controls/Slider.h"
#include "framework/controls/StaticImage.h"
#include "framework/controls/StaticText.h"
#include "framework/host/HelpMenu.h"
#include "framework/windows/InputCodes.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/EffectHost.h"

namespace {

using D = EffectTargets;
// The direction buttons in the order GetAutoDirection tests them.
constexpr struct {
    const char* suffix;
    uint8_t direction;
} kDirections[8] = {{"_AT", D::kTop},    {"_ATL", D::kTopLeft},     {"_AL", D::kLeft},  {"_ABL", D::kBottomLeft},
                    {"_AB", D::kBottom}, {"_ABR", D::kBottomRight}, {"_AR", D::kRight}, {"_ATR", D::kTopRight}};
// The host's view accelerators an effect window passes on: Extras and the
// zoom commands.
constexpr int32_t kForwardedAccelerators[] = {1, 8, 12, 13, 14, 15, 16, 17};

}  // namespace

EffectWindow::EffectWindow(const char* shortName, uint16_t effectMask)
    : m_shortName(shortName), m_effectMask(effectMask)
{}

EffectWindow::~EffectWindow() = default;

String EffectWindow::SkinName() const
{
    // A short name of "Blur" gives "FXBlur", and ElementName("_Ok") then gives "FXBlur_Ok".
    String name("FX");
    name.AppendText(m_shortName.CStr());
    return name;
}

String EffectWindow::ElementName(const char* suffix) const
{
    String name = SkinName();
    name.AppendText(suffix);
    return name;
}

String EffectWindow::ConfigKey() const
{
    return ElementName("_MainPreview");
}

// ---- Creation

bool EffectWindow::OnCreate(Compositor* /*compositor*/, uint16_t /*width*/, uint16_t /*height*/)
{
    // The host must be set before the window is created, as the engine, the image mode and the
    // checker colours come from it.
    if (m_host == nullptr || (m_engine = m_host->GetEffectEngine()) == nullptr)
        return false;
    m_imageMode = m_host->GetEffectImageMode();
    uint32_t checker1 = 0xFFFFFFFF;
    uint32_t checker2 = 0xFFC0C0C0;
    m_host->GetCheckerColors(checker1, checker2);
    // The info font is needed only while the status text is built, but the edit font's index is
    // kept for AddNumericEdit, which derived windows call after this.
    const int32_t infoFont = LoadFont("Info Font");
    if (infoFont < 0 || (m_editFont = LoadFont("Edit Font")) < 0)
        return false;
    PixelRect rect;
    if (!GetSkinRect(ElementName("_Preview").CStr(), rect.left, rect.top, rect.right, rect.bottom) ||
        !m_preview.Create(rect, checker1, checker2))
        return false;
    if (AddSprite(&m_preview.Backdrop()) < 0 || AddSprite(&m_preview.Picture()) < 0)
        return false;
    if (!BuildCommonControls(infoFont))
        return false;
    // The picture control exists only after BuildCommonControls, and its pixels must be attached
    // before anything uses the resampler.
    ControlRect pictureRect;
    uint8_t* pixels = m_picture->GetStateRect(StaticImage::kStateNormal, pictureRect);
    if (!m_preview.AttachPicture(pixels, pictureRect))
        return false;
    if (m_imageMode == 0) {
        if (!m_preview.Resampler().AverageToGrey())
            return false;
        // The resampler's source is the picture control's own pixel memory, so the control is
        // shown again after the grey step.
        m_picture->Reshow();
    }
    if (!CollectTargets() || m_targets.GetCount() == 0)
        return false;
    // A single target has one centre and so no span to vary along; Auto Adjustments is not
    // offered.
    if (m_targets.GetCount() == 1)
        m_autoAdjust->Enable(false);
    ReadAutoPreviewFlag();
    (void)StartTimer(kBusyPeriod, kBusyTimer);  // fails only without a window, which has nothing to time then
    // Start relies on the status text that BuildCommonControls attached.
    m_status.Start(*this);
    OnHoverControl(-1);
    return true;
}

bool EffectWindow::BuildCommonControls(int32_t infoFont)
{
    ControlRef<StaticText> status;
    const bool buttons = AddElementControls({
        {"_GFrm", kControlStaticImage, m_frame},
        {"_Object", kControlStaticImage, m_picture},
        {"_CloseX", kControlButton, m_close},
        {"_Cancel", kControlButton, m_cancel},
        {"_Ok", kControlButton, m_ok},
        {"_Help", kControlButton, m_help},
        {"_Reset", kControlButton, m_reset},
        {"_Preview", kControlButton, m_previewButton},
        {"_ARND", kControlButton, m_random},
    });
    if (!buttons)
        return false;
    // m_directions[k] must stay parallel to kDirections[k]: the notifications and GetAutoDirection
    // turn a button's index straight into a direction.
    for (int k = 0; k < 8; ++k)
        if (!AddControl(ElementName(kDirections[k].suffix).CStr(), kControlRadioButton, m_directions[k]))
            return false;
    // The live-preview box shares its element name with the preview button.
    const bool boxes = AddElementControls({
        {"_Preview", kControlCheckBox, m_autoPreview},
        {"_AAdjust", kControlCheckBox, m_autoAdjust},
        {"_Status", kControlStaticText, status},
    });
    if (!boxes)
        return false;
    // The frame starts hidden because the start values show first. The picture is hidden because
    // the preview sprite shows the result in its place.
    m_frame->GetSprite().SetVisible(false);
    m_picture->GetSprite().SetVisible(false);
    m_help->SetNotifyOnPress(true);
    status->SetFont(GetFont(infoFont));
    status->SetText("", 1, -1, 11);
    m_status.Attach(status.Get());
    return true;
}

bool EffectWindow::AddElementControls(std::initializer_list<ControlEntry> entries)
{
    for (const ControlEntry& entry : entries) {
        // The entry points into this string, which lives for one turn of the loop, so the controls
        // are added one at a time rather than as a whole table.
        const String name = ElementName(entry.name);
        ControlEntry named = entry;
        named.name = name.CStr();
        if (!AddControls(&named, 1))
            return false;
    }
    return true;
}

void EffectWindow::ReadAutoPreviewFlag()
{
    uint8_t value = 1;
    JigsawFilter* filter = m_host->GetEffectFilter();
    ResourceContainer* store = filter != nullptr ? filter->GetConfigStore() : nullptr;
    // With no filter, no store or no stored value the live preview is on; a stored value other
    // than 1 turns it off.
    if (store == nullptr || !store->GetByte(ConfigKey(), value))
        value = 1;
    m_autoPreview->SetCheck(value == 1 ? 1 : 0, false);
    // The check above is set without notification, so the button's opposite state has to be set
    // here by hand.
    m_previewButton->Enable(value != 1);
}

bool EffectWindow::AddNumericEdit(const char* suffix, ControlRef<Edit>& edit)
{
    if (!AddControl(ElementName(suffix).CStr(), kControlEdit, edit))
        return false;
    edit->SetFont(GetFont(m_editFont));
    edit->SetColors(0xFFCBE3E1, 0xFFC1F7FA, 0xFFE4F7F5, 0xFF0A6CBA, 0xFFCBE3E1, 0xFF0303B1, 0xFF0303B1, 0xFF000000,
                    0xFFFFFFFF, 0xFFAAC1BF);
    return true;
}

bool EffectWindow::FinishCreate()
{
    // EnableAutoControls reaches into the rows and boxes, so this must be the derived window's
    // last creation step. It runs while m_created is still 0, so notifications it causes are
    // dropped by OnControlNotify; those from LoadFromPiece get through, with m_inCreate marking
    // them as part of creation.
    m_inCreate = 1;
    EnableAutoControls(false);
    m_created = 1;
    LoadFromPiece();
    m_inCreate = 0;
    ComposeRect();
    return true;
}

// ---- Notifications

bool EffectWindow::OnControlNotify(uint16_t code, int32_t id, const char* /*name*/, uint8_t type, void* extra)
{
    if (m_created == 0)
        return false;
    // An accelerator arrives with no control type. Those outside the list are reported as
    // unhandled.
    if (code == kNotifyAccelerator && type == kControlNone) {
        for (int32_t accelerator : kForwardedAccelerators)
            if (accelerator == id)
                return m_host->ForwardAccelerator(id);
        return false;
    }
    switch (type) {
    case kControlCheckBox:
        // A check box that is neither of the two common ones is passed on to HandleRowNotify.
        if (HandleCheckBox(id, GetControl(id)->GetCheck()))
            return true;
        break;
    case kControlButton: HandleButton(id); return true;
    case kControlRadioButton:
        if (const int k = FindControlRef(m_directions, id); k >= 0) {
            OnDirectionChosen(kDirections[k].direction);
            return true;
        }
        break;
    case kControlMenu:
        // For a menu command, extra points to the 16-bit command id, so a null cannot be handled.
        if (code != kNotifyMenuCommand || extra == nullptr)
            return false;
        (void)HelpMenu::Handle(*this, *static_cast<uint16_t*>(extra));  // the window has no other menu
        return true;
    default: break;
    }
    return HandleRowNotify(code, id, type, extra);
}

bool EffectWindow::HandleCheckBox(int32_t id, uint8_t state)
{
    if (m_autoAdjust.Is(id)) {
        OnAutoAdjustToggled(state != 0);
        return true;
    }
    if (m_autoPreview.Is(id)) {
        // The button is usable only while the live preview is off. The push is requested for both
        // states of the box.
        m_previewButton->Enable(state == 0);
        PushToMainPreview(false);
        return true;
    }
    return false;
}

void EffectWindow::HandleButton(int32_t id)
{
    if (m_cancel.Is(id) || m_close.Is(id)) {
        // The result is set before Destroy, which reads it to choose between OnOk and OnCancel.
        m_result = 0;
        Destroy();
    } else if (m_ok.Is(id)) {
        m_result = 1;
        Destroy();
    } else if (m_reset.Is(id)) {
        OnReset();
    } else if (m_help.Is(id)) {
        HelpMenu::ShowBelow(*this, m_help.Id());
    } else if (m_random.Is(id)) {
        // Random is a plain button with no state of its own: GetAutoDirection reports it when no
        // direction button is checked, so they are cleared before the update is scheduled.
        ResetDirectionButtons();
        OnDirectionChosen(EffectTargets::kRandom);
    } else if (m_previewButton.Is(id)) {
        PushToMainPreview(true);
    }
}

bool EffectWindow::OnKeyDown(uint8_t key, uint8_t /*flags*/)
{
    if (key != kKeyEnter && key != kKeyEscape)
        return false;
    m_result = key == kKeyEnter ? 1 : 0;
    // The key counts as handled even when Destroy leaves the window open because a render is
    // running.
    Destroy();
    return true;
}

bool EffectWindow::OnHoverControl(int32_t id)
{
    m_status.ShowEnabledHint(id >= 0 ? GetControl(id) : nullptr);
    return true;
}

// ---- Timers

bool EffectWindow::OnTimer(uint16_t id)
{
    if (m_status.OnTimer(id))
        return false;
    switch (id) {
    case kUpdateTimer:
        // The timer is stopped before the push, so one schedule gives one update.
        StopTimer(kUpdateTimer);
        if (IsAutoPreview()) {
            // The closing buttons go off ahead of the push; the busy timer turns them on again
            // once the host is idle.
            EnableOkCancel(false);
            PushToMainPreview(false);
        }
        return true;
    case kBusyTimer: {
        const bool busy = m_host != nullptr && m_host->IsRenderBusy();
        const bool okEnabled = m_ok->IsEnabled();
        // Equality means the buttons are wrong: busy with OK enabled, or idle with OK disabled.
        // The other two cases change nothing, so the buttons are not repainted on every tick.
        if (busy == okEnabled)
            EnableOkCancel(!busy);
        return false;
    }
    default: return SkinWindow::OnTimer(id);
    }
}

// ---- Shared operations

void EffectWindow::EnableOkCancel(bool enable)
{
    for (Button* control : {m_ok.Get(), m_cancel.Get(), m_close.Get()}) {
        if (control == nullptr)
            continue;
        control->Enable(enable);
        ControlRect rect;
        control->GetRect(rect);
        InvalidateArea(rect.left, rect.top, rect.right, rect.bottom);
    }
}

void EffectWindow::RedrawPreviewArea()
{
    const PixelRect& r = m_preview.GetRect();
    // The area is composed from the sprites first, as painting puts the composed result on the
    // screen.
    ComposeRect(r.left, r.top, r.right, r.bottom);
    PaintRect(r.left, r.top, r.right, r.bottom);
}

void EffectWindow::SetShowEnd(bool showEnd)
{
    // The flag changes before RenderPreview, because the block to preview is chosen by it.
    m_showEnd = showEnd ? 1 : 0;
    if (m_frame) {
        m_frame->GetSprite().SetVisible(showEnd);
        m_frame->Reshow();
    }
    RenderPreview();
    ShowRangeValues(showEnd);
}

void EffectWindow::EnsureShowEnd(bool showEnd)
{
    // SetShowEnd always renders, so callers that only need the right side visible come through
    // here and skip the work when it already shows.
    if ((m_showEnd != 0) != showEnd)
        SetShowEnd(showEnd);
}

uint8_t EffectWindow::GetAutoDirection() const
{
    for (int k = 0; k < 8; ++k) {
        if (m_directions[k] && m_directions[k]->GetCheck() != 0)
            return kDirections[k].direction;
    }
    // No checked button means random, which is also the answer before the buttons exist.
    return EffectTargets::kRandom;
}

void EffectWindow::ResetDirectionButtons()
{
    for (ControlRef<RadioButton>& button : m_directions)
        if (button)
            button->SetCheck(0, false);
}

bool EffectWindow::IsAutoAdjust() const
{
    return m_autoAdjust && m_autoAdjust->GetCheck() != 0;
}

bool EffectWindow::IsAutoPreview() const
{
    return m_autoPreview && m_autoPreview->GetCheck() != 0;
}

void EffectWindow::SetAutoAdjust(bool on, bool notify)
{
    if (m_autoAdjust)
        m_autoAdjust->SetCheck(on ? 1 : 0, notify);
}

void EffectWindow::EnableAutoControls(bool on)
{
    // Leaving the mode returns to the start values and forgets the direction, so the next entry
    // begins at random.
    if (!on) {
        SetShowEnd(false);
        ResetDirectionButtons();
    }
    m_random->Enable(on);
    for (ControlRef<RadioButton>& button : m_directions)
        button->Enable(on);
    m_rows.EnableAutoControls(on);
    if (!on)
        m_rows.DrawZones();
    OnAutoControlsEnabled(on);
    // SetShowEnd may have rendered already, but the A boxes have changed since, and in Auto
    // Adjustments mode they affect which values the preview shows.
    RenderPreview();
}

void EffectWindow::OnAutoAdjustToggled(bool on)
{
    // The controls change at once, while the main preview waits for the usual pause.
    EnableAutoControls(on);
    ScheduleUpdate(kUpdateLater);
}

void EffectWindow::OnDirectionChosen(uint8_t /*direction*/)
{
    ScheduleUpdate(kUpdateLater);
}

void EffectWindow::OnReset()
{
    LoadFromPiece();
}

// ---- Closing

void EffectWindow::Destroy()
{
    // A window that never finished creation has no edits to keep or undo, and one already closing
    // has dealt with them, so both go straight to the base class.
    if (m_created == 0 || m_closing != 0) {
        SkinWindow::Destroy();
        return;
    }
    // The main window's rendering pumps messages: the window stays open
    // until it is over.
    if (m_host != nullptr && m_host->IsRenderBusy())
        return;
    // Set before OnOk or OnCancel runs, so a nested Destroy cannot run either a second time.
    m_closing = 1;
    m_status.Stop(*this);
    StopTimer(kUpdateTimer);
    StopTimer(kBusyTimer);
    EnableOkCancel(false);
    // m_result starts at 0, so a Destroy that no button or key asked for counts as Cancel.
    if (m_result == 1)
        OnOk();
    else
        OnCancel();
    // The host is enabled again only after the blocks are settled, and before this window goes
    // away.
    if (m_host != nullptr)
        m_host->EnableAfterEffect();
    SkinWindow::Destroy();
}

// The position and the auto main preview switch are kept only by OK.
void EffectWindow::StorePlacement()
{
    JigsawFilter* filter = m_host != nullptr ? m_host->GetEffectFilter() : nullptr;
    if (filter == nullptr)
        return;
    RECT rect{};
    // Without a screen rectangle the old position stays stored, but the switch below is still
    // saved, as the 1 or 0 that ReadAutoPreviewFlag expects.
    if (GetScreenRect(rect))
        filter->WriteWindowPos(SkinName(), String(kPositionOpener), rect.left, rect.top);
    if (ResourceContainer* store = filter->GetConfigStore())
        // A preference that cannot be stored is only not remembered.
        (void)store->SetByte(ConfigKey(), IsAutoPreview() ? 1 : 0);
}
