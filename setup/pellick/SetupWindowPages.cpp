// The wizard's pages, its intro and exit animations.
#include "framework/controls/ProgressBar.h"
#include "framework/controls/ScrollBar.h"
#include "framework/controls/StaticImage.h"
#include "framework/controls/StaticText.h"
#include "setup/pellick/SetupApp.h"
#include "setup/pellick/SetupWindow.h"

namespace {

// The seven controls of the destination page besides the edit and Browse.
const SetupWindow::Control kDestinationControls[] = {
    SetupWindow::kEditPlace,     SetupWindow::kLineMiddle,       SetupWindow::kSetupTxtDest,
    SetupWindow::kSetupTxtSpace, SetupWindow::kSetupTxtAddIcons, SetupWindow::kSetupTxtNotes,
    SetupWindow::kAddIcons,
};

}  // namespace

void SetupWindow::SplitTextLines()
{
    m_lines.Split(m_pageText.CStr(), m_pageText.GetLength());
}

// Scrolling works by handing the control the page text from the chosen line's offset to the end.
// The offset comes from m_lines, so SplitTextLines must have run on the current m_pageText. A line
// past the table shows the page from its top.
void SetupWindow::ShowBigText(uint32_t firstLine)
{
    auto* text = ControlAs<StaticText>(kBigText);
    if (!text)
        return;
    const uint32_t start = m_lines.GetLineStart(firstLine < m_lines.GetLineCount() ? firstLine : 0);
    text->SetText(m_pageText.CStr() + start, 0, 0, 14);
    text->Redraw();
}

// Reads a page's text and shows it from its first line, with the scroll
// bar's range set to its lines.
void SetupWindow::LoadPage(const char* key)
{
    // Emptied first, so a page whose text cannot be read shows blank with one line instead of the
    // page before it.
    m_pageText = String();
    if (ResourceContainer* skin = m_app.GetSkinContainer())
        (void)skin->GetString(key, m_pageText);  // a missing key keeps the value set before
    SplitTextLines();
    ShowBigText(0);
    if (auto* scroll = ControlAs<ScrollBar>(kAgreementScroll)) {
        scroll->SetRange(m_lines.GetLineCount(), uint32_t(kLinesPerPage));
        scroll->SetPosition(0);
        scroll->Redraw();
    }
}

void SetupWindow::ShowAgreement()
{
    for (Control control : {kHeader, kCancel, kAgree, kLineTop, kLineBottom, kAgreementScroll})
        ShowControl(control);
    ShowControl(kBigText);
    LoadPage("Product>Agreement");
}

// Only kAgree is hidden here: ShowDestinationPage takes away the agreement's text and scroll bar,
// while the header, Cancel and outer lines stay for the next pages.
void SetupWindow::OnAgree()
{
    HideControl(kAgree);
    ShowDestinationPage();
}

void SetupWindow::ShowDestinationPage()
{
    HideControl(kAgreementScroll);
    HideControl(kBigText);
    HideControl(kBack);
    // ShowReadMe saves this flag when it hides kInstall, so coming back from the read-me leaves
    // the button as usable as it was.
    if (m_installWasEnabled)
        ShowControl(kInstall);
    else
        GreyControl(kInstall);
    ShowControl(kReadMe);
    for (Control control : kDestinationControls)
        ShowControl(control);
    ShowEdit(true);
    ShowControl(kBrowse);
}

void SetupWindow::ShowReadMe()
{
    LoadPage("Product>ReadMe");
    // Must be read before the next line: a hidden control no longer counts as enabled, and the
    // destination page would then come back with Install greyed.
    m_installWasEnabled = IsEnabled(kInstall) ? 1 : 0;
    HideControl(kInstall);
    HideControl(kReadMe);
    for (Control control : kDestinationControls)
        HideControl(control);
    ShowEdit(false);
    HideControl(kBrowse);
    ShowControl(kAgreementScroll);
    ShowControl(kBigText);
    ShowControl(kBack);
}

void SetupWindow::SetStatus(const char* text)
{
    if (auto* status = ControlAs<StaticText>(kInstStatus)) {
        status->SetText(text, 7, 1, 15);
        status->Redraw();
    }
}

// Install runs inside this handler, so the page is locked and the progress controls are shown
// before the call, and its result decides what is shown afterwards.
void SetupWindow::OnInstallClicked()
{
    m_installing = 1;
    HideControl(kInstall);
    HideControl(kReadMe);
    HideControl(kCancel);
    // Not kDestinationControls: that list also holds kLineMiddle, which is left as it is.
    for (Control control : {kEditPlace, kSetupTxtDest, kSetupTxtSpace, kSetupTxtAddIcons, kSetupTxtNotes, kAddIcons})
        GreyControl(control);
    if (m_edit) {
        EnableWindow(m_edit, FALSE);
        // RDW_UPDATENOW repaints the edit before the call returns, so it looks disabled before
        // Install begins.
        RedrawWindow(m_edit, nullptr, nullptr, RDW_UPDATENOW | RDW_NOCHILDREN | RDW_INTERNALPAINT);
    }
    GreyControl(kBrowse);
    GreyControl(kFinish);
    ShowControl(kProgCover);
    if (auto* progress = ControlAs<ProgressBar>(kProgress)) {
        // Reset while still hidden, so a second attempt does not flash the value the first one
        // reached.
        progress->SetValue(0.0);
        progress->SetVisible(true);
        ShowControl(kProgress);
    }
    ShowControl(kInstStatus);
    SetStatus("Setup is in progress...");

    const InstallResult result = Install();
    // Without a folder the page goes back to its state before the click, so that another folder
    // can be tried. Any other result, an abort included, ends at kFinish.
    if (result == kInstallFolderFailed) {
        HideControl(kFinish);
        HideControl(kProgCover);
        HideProgressBar();
        HideControl(kInstStatus);
        ShowControl(kInstall);
        ShowControl(kReadMe);
        ShowControl(kCancel);
        for (Control control :
             {kEditPlace, kSetupTxtDest, kSetupTxtSpace, kSetupTxtAddIcons, kSetupTxtNotes, kAddIcons})
            ShowControl(control);
        if (m_edit) {
            EnableWindow(m_edit, TRUE);
            RedrawWindow(m_edit, nullptr, nullptr, RDW_UPDATENOW | RDW_NOCHILDREN | RDW_INTERNALPAINT);
        }
        ShowControl(kBrowse);
    } else {
        SetStatus(result == kInstallDone ? "Setup complete" : "Setup has been aborted");
        ShowControl(kFinish);
    }
    // The input is flushed while m_installing is still set; the flag falls last.
    FlushInput();
    m_installing = 0;
}

// Clears the pages, whichever one is showing, and starts the closing animation: the LCD goes after
// 300 ms and the cooler after 700 ms. TickMain waits for both, then starts the 1000 ms timer that
// destroys the window.
void SetupWindow::StartExit()
{
    for (Control control :
         {kHeader, kCancel, kAgree, kLineTop, kLineBottom, kAgreementScroll, kBigText, kInstall, kReadMe, kBack})
        HideControl(control);
    for (Control control : kDestinationControls)
        HideControl(control);
    ShowEdit(false);
    HideControl(kBrowse);
    HideControl(kFinish);
    HideProgressBar();
    HideControl(kProgCover);
    HideControl(kInstStatus);
    (void)StartTimer(700, kTimerCoolerOff);  // fails only without a window, which has nothing to time then
    (void)StartTimer(300, kTimerLcdOff);  // fails only without a window, which has nothing to time then
    // Stops the blinking in TickMain, which could otherwise show the cooler again after its timer
    // has hidden it.
    m_coolerOn = 0;
}

// ---- Timers ----

void SetupWindow::OnceTimer(uint16_t id)
{
    // Timers repeat until stopped, so a step meant to run once stops its own timer first.
    StopTimer(id);
}

// m_testingBlinks first counts a delay, then the blinks. From 0 with the message hidden, 11 ticks
// only count, the 12th shows the message, and each later hiding adds one. The ninth hiding makes
// it 20 and ends the test on tick 29, about 1.5 seconds at 50 ms a tick.
void SetupWindow::TickTesting()
{
    SkinControl* message = GetControlOf(kTestingMsg);
    const bool shown = message && message->IsEnabled();
    if (!shown) {
        if (m_testingBlinks < 11)
            ++m_testingBlinks;
        else
            ShowControl(kTestingMsg);
        return;
    }
    HideControl(kTestingMsg);
    if (++m_testingBlinks >= 20) {
        StopTimer(kTimerTesting);
        ShowControl(kStartingMsg);
        (void)StartTimer(1500, kTimerCooler);  // fails only without a window, which has nothing to time then
    }
}

void SetupWindow::TickLogo()
{
    // Tested before the subtraction so that the unsigned value cannot wrap: at least 21 less 20
    // leaves 1 or more. From 255, twelve ticks bring it down to 15 and the thirteenth hides the
    // logo.
    if (m_logoOpacity < 21) {
        StopTimer(kTimerLogo);
        m_logoFaded = 1;
        HideControl(kLogo);
        return;
    }
    m_logoOpacity = uint8_t(m_logoOpacity - 20);
    if (auto* logo = ControlAs<StaticImage>(kLogo)) {
        logo->GetSprite().SetOpacity(m_logoOpacity);
        logo->Redraw();
    }
}

// Polls the flags that the other timers set, so the intro and the exit each move on only when all
// their parts are finished, in whatever order those end.
void SetupWindow::TickMain()
{
    if (m_introDone) {
        if (m_coolerOn) {
            ++m_coolerTicks;  // wraps from 255 to 0: the fan rests again
            // The cooler is toggled on counts 51 to 255, 205 ticks in a row, then left alone for
            // counts 0 to 50.
            if (m_coolerTicks >= 51) {
                if (IsEnabled(kCooler))
                    HideControl(kCooler);
                else
                    ShowControl(kCooler);
            }
        }
    } else if (m_lcdOn && m_coolerOn && m_logoFaded) {
        // Set so that later ticks take the branch above and the agreement is not shown again.
        m_introDone = 1;
        ShowAgreement();
    }
    if (m_lcdOff && m_coolerOff) {
        (void)StartTimer(1000, kTimerGone);  // fails only without a window, which has nothing to time then
        m_introDone = 0;
        // If the tick went on, both flags would still be set and each tick would start kTimerGone
        // again.
        StopTimer(kTimerTick);
        return;
    }
    UpdateSpaceInfo();
}

// The intro is a chain in which each step starts the next timer: kTimerIntro, kTimerTesting,
// kTimerCooler, kTimerLogo. kTimerTick runs beside it. An unknown id returns false.
bool SetupWindow::OnTimer(uint16_t id)
{
    switch (id) {
    case kTimerIntro:
        OnceTimer(id);
        ShowControl(kLcd);
        ShowControl(kLogo);
        m_lcdOn = 1;
        (void)StartTimer(50, kTimerTesting);  // fails only without a window, which has nothing to time then
        return true;
    case kTimerTesting: TickTesting(); return true;
    case kTimerCooler:
        OnceTimer(id);
        ShowControl(kCooler);
        HideControl(kStartingMsg);
        m_coolerOn = 1;
        (void)StartTimer(50, kTimerLogo);  // fails only without a window, which has nothing to time then
        return true;
    case kTimerLogo: TickLogo(); return true;
    case kTimerTick: TickMain(); return true;
    case kTimerCoolerOff:
        OnceTimer(id);
        HideControl(kCooler);
        m_coolerOff = 1;
        return true;
    case kTimerLcdOff:
        OnceTimer(id);
        HideControl(kLcd);
        m_lcdOff = 1;
        return true;
    case kTimerGone:
        OnceTimer(id);
        // The qualified call goes straight to the base class, past any override of Destroy in this
        // class.
        SkinWindow::Destroy();
        return true;
    default: return false;
    }
}
