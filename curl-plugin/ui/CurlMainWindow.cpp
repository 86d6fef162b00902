// The main window's construction from the skin, its closing paths, the
// interface settings it keeps in plugin.conf and its status line.
#include "curl-plugin/ui/CurlMainWindow.h"

#include "curl-plugin/filter/CurlApp.h"
#include "curl-plugin/filter/CurlPlugin.h"
#include "framework/controls/Button.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/RadioButton.h"
#include "framework/controls/StaticImage.h"
#include "framework/controls/StaticText.h"
#include "framework/host/HostImageInfo.h"
#include "framework/windows/AboutWindow.h"

namespace {

// Indexed by ButtonSlot: the names must stand in the order of the enum, or a slot would hold
// another button.
const char* const kButtonNames[CurlMainWindow::kButtonCount] = {
    "Main_Help",     "Main_CloseX",   "Main_Cancel",    "Main_Apply",   "Main_Reset",
    "Main_Defaults", "Main_DefineBS", "Main_DefineFS",  "Main_Swap",    "Main_Preview",
    "Main_MnMain",   "Main_MnAdjust", "Main_MnQuality", "Main_Options", "Main_Export",
};
// The buttons that open a menu report on the press.
const CurlMainWindow::ButtonSlot kMenuButtons[] = {
    CurlMainWindow::kButtonHelp,      CurlMainWindow::kButtonMnMain,  CurlMainWindow::kButtonMnAdjust,
    CurlMainWindow::kButtonMnQuality, CurlMainWindow::kButtonOptions, CurlMainWindow::kButtonDefineBS,
    CurlMainWindow::kButtonDefineFS,
};
// In the order of CheckSlot.
const char* const kCheckNames[CurlMainWindow::kCheckCount] = {"Main_FlipVB", "Main_FlipVF", "Main_FlipHB",
                                                              "Main_FlipHF"};
// In the order of RadioSlot.
const char* const kRadioNames[CurlMainWindow::kRadioCount] = {"Main_Curl", "Main_Fold", "Main_Up", "Main_Down"};
constexpr uint16_t kLineHeight = 15;

}  // namespace

CurlMainWindow::CurlMainWindow() = default;

CurlMainWindow::~CurlMainWindow() = default;

PluginFilter::DialogOutcome CurlMainWindow::RunDialog(CurlPlugin& plugin)
{
    // Declared before the window, so the application outlives it: locals are destroyed in reverse
    // order.
    CurlApp app;
    app.SetBridge(&plugin);
    CurlMainWindow window;
    window.SetPlugin(&plugin);
    if (app.RunMainWindow(window) == PluginApp::kNotBuilt) {
        // A window that memory could not be found for says so; the Start
        // ends with -128 all the same.
        plugin.ReportNoMemory(window.GetError());
        return PluginFilter::DialogOutcome::kNotShown;
    }
    // Only Close(true) sets the applied flag, so closing in another way counts as cancelled.
    return window.IsApplied() ? PluginFilter::DialogOutcome::kApplied : PluginFilter::DialogOutcome::kCancelled;
}

CurlParams& CurlMainWindow::Params() const
{
    return m_plugin->GetParams();
}

HostImageInfo& CurlMainWindow::Info() const
{
    return *m_info;
}

// Gives the bare pointer of the slot's reference; CreateControls must have filled the slot before
// a caller uses it.
Button* CurlMainWindow::ButtonAt(ButtonSlot slot) const
{
    return m_buttons[slot].Get();
}

RadioButton* CurlMainWindow::RadioAt(RadioSlot slot) const
{
    return m_radios[slot].Get();
}

CheckBox* CurlMainWindow::CheckAt(CheckSlot slot) const
{
    return m_checks[slot].Get();
}

// Builds the dialog in the order its parts depend on each other: settings, fonts, controls,
// sprites, host colours, source image, thumbnails. A false from any of these refuses the window;
// the first render and the timer come after that point and cannot.
bool CurlMainWindow::OnCreate(Compositor* /*compositor*/, uint16_t /*width*/, uint16_t /*height*/)
{
    m_ready = 0;
    if (m_plugin == nullptr)
        return false;
    // Comes before the controls, because CreateControls hands the loaded backdrop opacity to the
    // sliders.
    LoadUiSettings();
    // Each load clears the window's error: the first that fails ends it.
    int32_t editFont = -1;
    int32_t statusFont = -1;
    int32_t displayFont = -1;
    // A negative index means the font was not loaded; the chain stops there, so the later loads
    // cannot clear that error.
    if ((editFont = LoadFont("Edit Font")) < 0 || (statusFont = LoadFont("Status Font")) < 0 ||
        (displayFont = LoadFont("Display Font")) < 0)
        return false;
    if (!CreateControls(GetFont(editFont), GetFont(statusFont), GetFont(displayFont)) || !CreateSprites())
        return false;
    if (!AddControl("Main_NoContent", kControlStaticImage, m_noContent))
        return false;
    TakeHostColors();
    // Info() dereferences this pointer, so it may be called only from here on.
    m_info = m_plugin->GetImageInfo();
    if (!ReadSourceImage() || !PreparePreviewSource() || !LayoutThumbnails())
        return false;
    // The full-size copy is let go once the preview source and the thumbnails have been made.
    m_fullSourceImage.Clear();
    // The dialog opens even when the first preview cannot be drawn: the
    // preview stays empty until a change draws it again, and without the
    // fade timer the status line simply keeps its text.
    RefreshControls();
    (void)SeedFold();
    // RefreshControls and SeedFold still ran with the flag at zero; the first build and render
    // already see a ready window.
    m_ready = 1;
    BuildPreviewContent();
    (void)RenderPreview(true, true);
    (void)StartTimer(kFadePeriod, kMainStatusFadeTimer);
    return true;
}

// Stops at the first control that cannot be added and leaves the rest unfilled; OnCreate then
// gives up the window.
bool CurlMainWindow::CreateControls(BitmapFont* editFont, BitmapFont* statusFont, BitmapFont* displayFont)
{
    for (int i = 0; i < kButtonCount; ++i)
        if (!AddControl(kButtonNames[i], kControlButton, m_buttons[i]))
            return false;
    for (ButtonSlot slot : kMenuButtons)
        ButtonAt(slot)->SetNotifyOnPress(true);
    for (int i = 0; i < kCheckCount; ++i)
        if (!AddControl(kCheckNames[i], kControlCheckBox, m_checks[i]))
            return false;
    for (int i = 0; i < kRadioCount; ++i)
        if (!AddControl(kRadioNames[i], kControlRadioButton, m_radios[i]))
            return false;
    if (!m_params.CreateEdits(editFont) || !m_status.Create(statusFont))
        return false;
    if (!AddControl("Main_Quality", kControlStaticText, m_quality))
        return false;
    m_quality->SetFont(displayFont);
    m_quality->SetText("", 4, 1, kLineHeight);
    return m_params.CreateSliders(m_options.backdropOpacity);
}

bool CurlMainWindow::CreateSprites()
{
    if (!m_thumbnails.Create() || !m_previewArea.Create(*this, "Main_Preview"))
        return false;
    // The high-quality render has a target of its own, so that a failed one
    // leaves the preview as it was. An image of the preview's size fails
    // only for want of memory.
    if (m_preview.CreateHqTarget(m_previewArea.sprite.GetWidth(), m_previewArea.sprite.GetHeight()))
        return true;
    SetError(kErrorOutOfMemory);
    return false;
}

// Composing comes first, since painting shows what was composed.
void CurlMainWindow::Repaint(const PixelRect& rect)
{
    ComposeRect(rect.left, rect.top, rect.right, rect.bottom);
    PaintRect(rect.left, rect.top, rect.right, rect.bottom);
}

void CurlMainWindow::TakeHostColors()
{
    // A host without colour services leaves black and white.
    uint32_t foreground = 0xFF000000;
    uint32_t background = 0xFFFFFFFF;
    (void)m_plugin->GetForegroundColor(foreground);
    (void)m_plugin->GetBackgroundColor(background);
    // Asked from the filter object directly, because OnCreate sets m_info only after this method.
    const HostImageInfo* info = m_plugin->GetImageInfo();
    const bool grey = info->colorMode == kHostColorGrey;
    // In a grey document the first channel of the host's own colours replaces the values above. It
    // is repeated in the three low bytes under full alpha: 0x80 becomes 0xFF808080.
    if (grey) {
        const uint8_t fg = info->foregroundColor[0];
        const uint8_t bg = info->backgroundColor[0];
        foreground = 0xFF000000u | uint32_t(fg) | uint32_t(fg) << 8 | uint32_t(fg) << 16;
        background = 0xFF000000u | uint32_t(bg) | uint32_t(bg) << 8 | uint32_t(bg) << 16;
    }
    m_preview.SetHostColors(foreground, background, grey);
}

// Each way of closing ends here. The position is stored whether or not the effect was applied, but
// the interface settings and parameters only after Apply, and the host's result is set to match.
void CurlMainWindow::Destroy()
{
    // Without a window or a filter object there is nothing to store, so a repeated call leaves the
    // result as it is.
    if (GetHwnd() == nullptr || m_plugin == nullptr) {
        SkinWindow::Destroy();
        return;
    }
    StopTimer(kMainStatusFadeTimer);
    RECT rect{};
    // Must precede the base's Destroy, as the place on screen can be read only while the window
    // exists.
    if (GetScreenRect(rect))
        m_plugin->WriteWindowPos(String("Main"), String("ROOT"), rect.left, rect.top);
    if (m_applied != 0) {
        SaveUiSettings();
        m_plugin->SaveLastUsedParams();
        m_plugin->SetResultOk();
    } else {
        m_plugin->SetResultCancelled();
    }
    SkinWindow::Destroy();
}

// The flag is set first, because Destroy reads it to choose between saving and cancelling.
void CurlMainWindow::Close(bool apply)
{
    if (apply)
        m_applied = 1;
    Destroy();
}

// Leaving an edit box commits its text, so a typed value is not lost when the focus moves on.
void CurlMainWindow::ClearFocusedControl(int32_t id)
{
    SkinWindow::ClearFocusedControl(id);
    CommitEdit(id);
}

void CurlMainWindow::SaveUiSettings()
{
    // Without a filter object or a store the settings are simply not written.
    if (ResourceContainer* store = m_plugin != nullptr ? m_plugin->GetConfigStore() : nullptr)
        m_options.Save(*store);
}

void CurlMainWindow::LoadUiSettings()
{
    // Without a store the options keep the values they already have.
    if (ResourceContainer* store = m_plugin != nullptr ? m_plugin->GetConfigStore() : nullptr)
        m_options.Load(*store);
}

void CurlMainWindow::SetStatusText(const char* text)
{
    m_status.SetText(text);
}

bool CurlMainWindow::OnHoverControl(int32_t id)
{
    // A negative id means that the pointer is over no control; the hint is then looked up for
    // null.
    SetStatusText(CurlStatusLine::HintFor(id >= 0 ? GetControl(id) : nullptr));
    return true;
}

// Passes the pointer to the status line with the rectangles of the areas that are not hovered
// controls: front, back, quality and level, in that order.
bool CurlMainWindow::OnMouseMove(int16_t x, int16_t y, uint8_t /*flags*/)
{
    ControlRect quality;
    // Before the label exists its rectangle keeps the default value.
    if (m_quality)
        m_quality->GetRect(quality);
    m_status.OnPointerMoved(
        x, y, GetHoveredControl() >= 0,
        {m_thumbnails.GetFrontRect(), m_thumbnails.GetBackRect(), quality, m_thumbnails.GetLevelRect()});
    return false;
}

bool CurlMainWindow::OnTimer(uint16_t id)
{
    // Each tick advances the status line by one step; other timers are ignored here.
    if (id == kMainStatusFadeTimer)
        m_status.Step();
    return false;
}

void CurlMainWindow::ShowProgressText(const char* text, uint8_t percent)
{
    m_status.ShowProgressText(text, percent);
}

void CurlMainWindow::ShowAbout()
{
    AboutWindow::RunOver(this);
}
