/*
 * Drives the setup wizard as one skinned window that holds the controls of all its pages at once.
 * OnCreate works out the starting destination, makes the controls, hides them and starts the
 * timers; pages then differ in which controls are enabled. Mouse notifications and keys lead to
 * the same page methods, and the keys check the enabled state to learn what the current page
 * allows. The destination is typed into a native edit control, which needs its own colours, its
 * own showing and hiding, and a hole in the window's painting.
 */
#include "setup/pellick/SetupWindow.h"

#include <utility>

#include "framework/controls/CheckBox.h"
#include "framework/controls/ProgressBar.h"
#include "framework/controls/ScrollBar.h"
#include "framework/controls/StaticText.h"
#include "setup/pellick/SetupApp.h"

namespace {

// The rows must follow the order of SetupWindow::Control: CreateControls fills m_controls by row
// number, while the other methods look controls up by enum value.
struct ControlSpec {
    const char* name;
    uint8_t type;
};

// In the order the window makes them: later ones lie above earlier ones.
const ControlSpec kControls[SetupWindow::kControlCount] = {
    {"Cooler", kControlStaticImage},
    {"LCD", kControlStaticImage},
    {"TestingMsg", kControlStaticImage},
    {"StartingMsg", kControlStaticImage},
    {"Logo", kControlStaticImage},
    {"Header", kControlStaticText},
    {"BigText", kControlStaticText},
    {"Cancel", kControlButton},
    {"Agree", kControlButton},
    {"Install", kControlButton},
    {"ReadMe", kControlButton},
    {"Back", kControlButton},
    {"LineTop", kControlStaticImage},
    {"LineBottom", kControlStaticImage},
    {"AgreementScroll", kControlScrollBar},
    {"EditPlace", kControlStaticImage},
    {"LineMiddle", kControlStaticImage},
    {"SetupTxtDest", kControlStaticText},
    {"SetupTxtSpace", kControlStaticText},
    {"SetupTxtAddIcons", kControlStaticText},
    {"SetupTxtNotes", kControlStaticText},
    {"AddIcons", kControlCheckBox},
    {"Browse", kControlButton},
    {"Finish", kControlButton},
    {"Progress", kControlProgressBar},
    {"ProgCover", kControlStaticImage},
    {"InstStatus", kControlStaticText},
};

// A fixed text of a static text: its font and place within the control.
struct TextDesc {
    SetupWindow::Control control;
    int fontSlot;  // 0 header, 1 regular, 2 bold
    int16_t marginX;
    int16_t marginY;
    uint16_t lineHeight;
};

// CreateControls first applies these values with an empty text, then repeats the margins and line
// height for the four texts it fills. A change to one of those four has to be made in both places.
const TextDesc kTexts[] = {
    {SetupWindow::kHeader, 0, 8, 10, 20},          {SetupWindow::kBigText, 1, 0, 0, 14},
    {SetupWindow::kSetupTxtDest, 2, 5, 15, 20},    {SetupWindow::kSetupTxtSpace, 2, 5, 3, 15},
    {SetupWindow::kSetupTxtAddIcons, 2, 4, 6, 20}, {SetupWindow::kSetupTxtNotes, 1, 5, 15, 14},
    {SetupWindow::kInstStatus, 2, 7, 1, 15},
};

}  // namespace

SetupWindow::SetupWindow(SetupApp& app) : m_app(app), m_destination("C:\\") {}

// Puts back the window procedure that CreateEdit replaced, if the window still exists, so that
// later messages do not reach EditColorProc for an object that is going away.
SetupWindow::~SetupWindow()
{
    HWND hwnd = GetHwnd();
    if (hwnd && m_previousProc)
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previousProc));
}

// Null stands for a control that is not there; the helpers below then do nothing, which lets the
// wizard run with an incomplete skin.
SkinControl* SetupWindow::GetControlOf(Control control) const
{
    return control < kControlCount ? m_controls[control].Get() : nullptr;
}

// Hidden and greyed controls are both disabled, so this also answers whether the current page
// offers the control.
bool SetupWindow::IsEnabled(Control control) const
{
    SkinControl* item = GetControlOf(control);
    return item && item->IsEnabled();
}

void SetupWindow::Redraw(Control control)
{
    if (SkinControl* item = GetControlOf(control))
        item->Redraw();
}

// Hiding is disabling with a disabled opacity of 0. The control stays in place, and ShowControl
// brings it back by enabling it, without touching the opacity.
void SetupWindow::HideControl(Control control)
{
    if (SkinControl* item = GetControlOf(control)) {
        item->SetDisabledOpacity(0);
        item->Enable(false);
        item->Redraw();
    }
}

void SetupWindow::GreyControl(Control control)
{
    if (SkinControl* item = GetControlOf(control)) {
        item->SetDisabledOpacity(kGreyOpacity);
        item->Enable(false);
        item->Redraw();
    }
}

void SetupWindow::ShowControl(Control control)
{
    if (SkinControl* item = GetControlOf(control)) {
        item->Enable(true);
        item->Redraw();
    }
}

// The bar has a visible flag besides its enabled state, and both are cleared here.
void SetupWindow::HideProgressBar()
{
    if (auto* progress = ControlAs<ProgressBar>(kProgress))
        progress->SetVisible(false);
    HideControl(kProgress);
}

// ---- The native edit ----

bool SetupWindow::CreateEdit()
{
    HINSTANCE instance = m_app.GetInstance();
    // Created without WS_VISIBLE, so the edit stays unseen until ShowEdit(true).
    m_edit = CreateWindowExA(0, "EDIT", "EditCtrl", WS_CHILD | ES_AUTOHSCROLL | ES_OEMCONVERT | ES_WANTRETURN, kEditX,
                             kEditY, kEditWidth, kEditHeight, GetHwnd(), nullptr, instance, nullptr);
    // Everything but the edit: the window's blits leave the edit's pixels alone.
    GdiHandle<HRGN> whole(CreateRectRgn(0, 0, 700, 600));
    // XOR cuts the edit's rectangle out of the region only where it lies inside the 700 by 600
    // area; a part beyond that would be added instead. If a region cannot be made, m_clipRegion
    // stays empty and Paint does not clip.
    const GdiHandle<HRGN> hole(CreateRectRgn(kEditX, kEditY, kEditX + kEditWidth, kEditY + kEditHeight));
    if (whole && hole && CombineRgn(whole.Get(), whole.Get(), hole.Get(), RGN_XOR) != ERROR)
        m_clipRegion = std::move(whole);
    m_editBrush.Reset(CreateSolidBrush(kEditBack));
    m_greyedBrush.Reset(CreateSolidBrush(kGreyedBack));
    // It is the parent window's procedure that is replaced, not the edit's, because an edit sends
    // its change notices and colour requests to its parent. The old procedure is kept for passing
    // messages on and for the destructor.
    m_previousProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(GetHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SetupWindow::EditColorProc)));
    // A negative height asks for a character height of 13 units rather than a cell height.
    // WM_SETFONT does not hand over ownership, so the font is held in a member for as long as the
    // edit uses it.
    m_editFont.Reset(CreateFontA(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY,
                                 VARIABLE_PITCH | FF_SWISS, nullptr));
    if (m_edit && m_editFont)
        SendMessageA(m_edit, WM_SETFONT, reinterpret_cast<WPARAM>(m_editFont.Get()), FALSE);
    return m_edit != nullptr;
}

LRESULT CALLBACK SetupWindow::EditColorProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The user data is read as a SkinWindow pointer and then checked to be a SetupWindow that owns
    // this handle. Otherwise there is no saved procedure to use, and the message gets the default
    // handling.
    SetupWindow* window =
        dynamic_cast<SetupWindow*>(reinterpret_cast<SkinWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)));
    if (!window || window->GetHwnd() != hwnd)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    // Only marks the free space text as out of date; the message still goes on to the previous
    // procedure below.
    case WM_COMMAND:
        if (HIWORD(wParam) == EN_CHANGE)
            window->m_spaceDirty = 1;
        break;
    // Windows paints the edit's background with the returned brush but does not take it over, so
    // the member must keep it alive. Returning here keeps the previous procedure from answering
    // with another brush.
    case WM_CTLCOLOREDIT: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, kEditText);
        SetBkColor(dc, kEditBack);
        return reinterpret_cast<LRESULT>(window->m_editBrush.Get());
    }
    // An edit that is disabled or read-only asks for its colours with this message instead of
    // WM_CTLCOLOREDIT, hence the greyed set.
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, kGreyedText);
        SetBkColor(dc, kGreyedBack);
        return reinterpret_cast<LRESULT>(window->m_greyedBrush.Get());
    }
    default: break;
    }
    return window->m_previousProc ? CallWindowProcA(window->m_previousProc, hwnd, message, wParam, lParam)
                                  : DefWindowProcA(hwnd, message, wParam, lParam);
}

void SetupWindow::ShowEdit(bool show)
{
    // Recorded for Paint, which leaves the edit's area out only while the edit is shown.
    m_editShown = show ? 1 : 0;
    if (m_edit)
        ShowWindow(m_edit, show ? SW_SHOW : SW_HIDE);
}

void SetupWindow::SetEditText(const String& text)
{
    if (m_edit)
        SetWindowTextA(m_edit, text.CStr());
}

String SetupWindow::GetEditText() const
{
    if (!m_edit)
        return String();
    // Holds 999 characters and the closing null; longer text is cut. A failed read gives length 0
    // and so an empty string.
    char buffer[1000];
    const int length = GetWindowTextA(m_edit, buffer, sizeof buffer);
    return String(buffer, uint32_t(length > 0 ? length : 0));
}

// ---- Creation ----

void SetupWindow::CreateControls()
{
    ResourceContainer* skin = m_app.GetSkinContainer();
    m_fontHeader = LoadFont("AG_Helv_15_Bold");
    m_fontRegular = LoadFont("Vdn_10_Regular");
    m_fontBold = LoadFont("Vdn_10_Bold");
    // Indexed by TextDesc::fontSlot, so the order has to stay header, regular, bold.
    const int32_t fonts[3] = {m_fontHeader, m_fontRegular, m_fontBold};
    // A control the skin lacks stays unbound; the wizard runs without it.
    for (int i = 0; i < kControlCount; ++i)
        AddControl(kControls[i].name, kControls[i].type, m_controls[i]);

    if (skin)
        (void)skin->GetString("Product>FullSetupName", m_setupName);  // a missing key keeps the value set before
    for (const TextDesc& desc : kTexts) {
        auto* text = ControlAs<StaticText>(desc.control);
        if (!text)
            continue;
        text->SetFont(GetFont(fonts[desc.fontSlot]));
        text->SetText("", desc.marginX, desc.marginY, desc.lineHeight);
    }
    if (auto* header = ControlAs<StaticText>(kHeader))
        header->SetText(m_setupName.CStr(), 8, 10, 20);
    if (auto* dest = ControlAs<StaticText>(kSetupTxtDest))
        dest->SetText("Destination Folder:", 5, 15, 20);
    if (auto* icons = ControlAs<StaticText>(kSetupTxtAddIcons))
        icons->SetText("Add Start Menu Icons", 4, 6, 20);
    if (auto* notes = ControlAs<StaticText>(kSetupTxtNotes)) {
        String text;
        if (skin)
            (void)skin->GetString("Product>Notes", text);  // a missing key keeps the value set before
        notes->SetText(text.CStr(), 5, 15, 14);
    }
    if (auto* progress = ControlAs<ProgressBar>(kProgress)) {
        progress->SetRange(0.0, 100.0);
        progress->SetValue(0.0);
        progress->SetVisible(false);
    }
    // The check first: a check box that changes shows itself (enabled)
    // again, so the box is set before everything is hidden.
    if (SkinControl* box = GetControlOf(kAddIcons))
        box->SetCheck(m_defaults.addIcons, false);
    for (int i = 0; i < kControlCount; ++i)
        HideControl(Control(i));
    // The edit is a window of its own and not one of the skin's controls, so the loop above does
    // not reach it.
    ShowEdit(false);
    SetEditText(m_destination);
}

// The order matters: the edit must exist before CreateControls fills it, and the defaults and the
// destination must be settled before CreateControls uses them for the check box and the edit's
// text.
bool SetupWindow::OnCreate(Compositor* /*compositor*/, uint16_t /*width*/, uint16_t /*height*/)
{
    CreateEdit();
    ReadDefaults();
    m_destination = "C:\\";
    // The program files mode makes only the first lookup, the plug-in mode both. A failed lookup
    // puts drive C back, so a plug-in setup that finds no host starts at "C:\" and not in the
    // program files folder.
    if (m_defaults.pathMode != kPathDriveC && !GetProgramFilesFolder())
        m_destination = "C:\\";
    if (m_defaults.pathMode == kPathPlugins && !DetectHostPluginFolder())
        m_destination = "C:\\";
    m_additionalFolder = String();
    if (ResourceContainer* skin = m_app.GetSkinContainer())
        // A missing key keeps the value set before.
        (void)skin->GetString("Product>DefaultAdditionalFolder", m_additionalFolder);
    // Applies to each path mode, drive C included; without the key the additional folder is empty.
    m_destination = JoinDestination(m_destination, m_additionalFolder);
    // Divides by 1024 and rounds down: 2047 gives 1.
    m_requiredKb = m_app.GetTotalSize() >> 10;
    CreateControls();
    (void)StartTimer(700, kTimerIntro);  // fails only without a window, which has nothing to time then
    (void)StartTimer(100, kTimerTick);  // fails only without a window, which has nothing to time then
    return true;
}

// ---- Window behaviour ----

void SetupWindow::Destroy()
{
    // Cancel and Finish, clicked or by key, come here. During the intro or an installation the
    // request is dropped with a beep; at other times closing goes through StartExit instead of
    // ending the window at once.
    if (!m_introDone || m_installing) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    StartExit();
}

bool SetupWindow::HitDragArea(int16_t x, int16_t y)
{
    SkinControl* lcd = GetControlOf(kLcd);
    if (!lcd)
        return true;
    ControlRect rect;
    lcd->GetRect(rect);
    // The window can be dragged anywhere outside the LCD image. Right and bottom do not belong to
    // the image: with left 10 and right 20, x = 19 is inside and x = 20 is outside. Without the
    // image, every point drags.
    return !(x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom);
}

bool SetupWindow::Paint(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Has to come before the base class paints, or its output would cover the edit. With the edit
    // hidden there is no clipping, since that area then needs painting too. SelectClipRgn works
    // with a copy, so the member can be used again for the next paint.
    if (m_edit && m_editShown && m_clipRegion)
        SelectClipRgn(dc, m_clipRegion.Get());
    return SkinWindow::Paint(dc, left, top, right, bottom);
}

bool SetupWindow::OnMouseMove(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/)
{
    return true;
}

bool SetupWindow::OnLButtonDown(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/)
{
    // A click on the window takes the keyboard focus from the edit, so that keys go to the wizard
    // again instead of into the text.
    if (m_edit && GetFocus() == m_edit)
        SetFocus(GetHwnd());
    return true;
}

bool SetupWindow::OnMouseWheel(int16_t x, int16_t y, uint8_t flags, int16_t notches)
{
    // The wheel is passed to the scroll bar without a check that the pointer is over it, but only
    // while the agreement's scroll bar is enabled.
    ScrollBar* scroll = ControlAs<ScrollBar>(kAgreementScroll);
    if (scroll && scroll->IsEnabled())
        return scroll->OnMouseWheel(x, y, flags, notches);
    return false;
}

bool SetupWindow::OnKeyDown(uint8_t key, uint8_t flags)
{
    // A key that comes with any flag set is left unhandled, as is a key whose control is missing
    // or disabled on the current page.
    if (flags != 0)
        return false;
    ScrollBar* scroll = ControlAs<ScrollBar>(kAgreementScroll);
    const bool scrolling = scroll && scroll->IsEnabled();
    switch (key) {
    case kKeyUp:
        if (!scrolling)
            return false;
        scroll->LineUp();
        return true;
    case kKeyDown:
        if (!scrolling)
            return false;
        scroll->LineDown();
        return true;
    case kKeyPageUp:
        if (!scrolling)
            return false;
        scroll->PageUp();
        return true;
    case kKeyPageDown:
        if (!scrolling)
            return false;
        scroll->PageDown();
        return true;
    case kKeyBackspace:
        if (!IsEnabled(kBack))
            return false;
        ShowDestinationPage();
        return true;
    case kKeyEnter:
        // Agree is tried before Finish. Install is not tried, so Enter does not start the
        // installation from here.
        if (IsEnabled(kAgree)) {
            OnAgree();
            return true;
        }
        if (!IsEnabled(kFinish))
            return false;
        Destroy();
        return true;
    // Follows the Cancel button: where that is hidden or greyed, Escape does nothing. Destroy may
    // still refuse.
    case kKeyEscape:
        if (!IsEnabled(kCancel))
            return false;
        Destroy();
        return true;
    default: return false;
    }
}

bool SetupWindow::OnControlNotify(uint16_t /*code*/, int32_t id, const char* /*name*/, uint8_t /*type*/, void* extra)
{
    // The notification code is not looked at; the control's id alone picks the action.
    if (m_controls[kCancel].Is(id) || m_controls[kFinish].Is(id)) {
        Destroy();
    } else if (m_controls[kAgree].Is(id)) {
        OnAgree();
    } else if (m_controls[kReadMe].Is(id)) {
        ShowReadMe();
    } else if (m_controls[kBack].Is(id)) {
        ShowDestinationPage();
    } else if (m_controls[kInstall].Is(id)) {
        OnInstallClicked();
    } else if (m_controls[kBrowse].Is(id)) {
        OnBrowse();
    } else if (m_controls[kAgreementScroll].Is(id) && extra) {
        // For the scroll bar, extra points to a 32-bit position that says which part of the text
        // to show; a notification without it is ignored.
        ShowBigText(*static_cast<uint32_t*>(extra));
    }
    return true;
}
