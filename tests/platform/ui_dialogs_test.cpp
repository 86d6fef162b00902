/*
 * Exercises message boxes, file and colour dialogs, popup menus, the clipboard and cursors with
 * nobody at the screen. The dialog and menu tests queue an Answer through qx::driver before the
 * blocking Win32 call, or install an idle hook that queues one while the call waits. They then
 * compare the return value, the changed structures and the journal entry that the call left
 * behind. An answer, a default or a hook has to be in place first, because a box that finds none
 * ends the process.
 */
#include <cstring>

#include "ui_fixture.h"

using namespace uitest;
using qx::driver::Answer;

TEST_F(UiTest, AMessageBoxDisablesItsOwnerAndTimersKeepFiringUntilItIsAnswered)
{
    HWND owner = ShowNew("owner", 0, 0, 200, 100);
    // With no callback the ticks arrive as WM_TIMER at the window procedure, where the handler
    // below can count them.
    SetTimer(owner, 9, 100, nullptr);
    int ticks = 0;
    bool ownerEnabledDuringBox = true;
    int result = 0;
    Handlers()[owner] = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m == WM_TIMER) {
            ++ticks;
            // The flag is sticky: one tick that sees the owner disabled turns it false for good.
            // The handler returns false, so the message still reaches the default procedure.
            ownerEnabledDuringBox = ownerEnabledDuringBox && IsWindowEnabled(h);
            EXPECT_EQ(qx::driver::WaitingUi(), qx::driver::kMessageBox);
        }
        return false;
    };
    Answer answer;
    answer.result = IDRETRY;
    // The timer fires at 100, 200 and 300 ms and the answer comes at 350 ms, before a fourth tick,
    // hence the three ticks expected below.
    answer.delayMs = 350;
    qx::driver::QueueAnswer(qx::driver::kMessageBox, answer);
    result = MessageBoxA(owner, "Error!\n\nFile \"x\" cannot be created.", "Error!",
                         MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION);
    EXPECT_EQ(result, IDRETRY);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(ownerEnabledDuringBox);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    ASSERT_EQ(qx::driver::JournalOf(qx::driver::kMessageBox).size(), 1u);
    qx::driver::JournalEntry e = qx::driver::JournalOf(qx::driver::kMessageBox)[0];
    EXPECT_EQ(e.Field("text"), "Error!\n\nFile \"x\" cannot be created.");
    EXPECT_EQ(e.Field("caption"), "Error!");
    EXPECT_EQ(e.Field("buttons"), "Abort,Retry,Ignore");
    EXPECT_EQ(e.Field("icon"), "warning");
}

TEST_F(UiTest, MessageBoxAnswersByButtonNameDefaultsAndTheIdleHook)
{
    Answer byName;
    // The button is chosen by its label and the case need not match; result stays unset.
    byName.text = "cancel";
    qx::driver::QueueAnswer(qx::driver::kMessageBox, byName);
    EXPECT_EQ(MessageBoxA(nullptr, "?", "Q", MB_OKCANCEL), IDCANCEL);

    // An Answer with no field set leaves the choice to the box: MB_DEFBUTTON2 makes the second of
    // Yes and No the default, so IDNO comes back.
    qx::driver::SetDefaultAnswer(qx::driver::kMessageBox, Answer{});
    EXPECT_EQ(MessageBoxA(nullptr, "?", "Q", MB_YESNO | MB_DEFBUTTON2), IDNO);
    // Without this the default could answer the next box, and the idle hook would not be put to
    // the test.
    qx::driver::ClearDefaultAnswer(qx::driver::kMessageBox);

    qx::driver::SetIdleHook([](qx::driver::IdleContext context) {
        if (context != qx::driver::IdleContext::SystemUi) {
            return false;
        }
        Answer ok;
        ok.result = IDOK;
        qx::driver::QueueAnswer(qx::driver::kMessageBox, ok);
        return true;
    });
    // A null caption is journalled as "Error", the title Windows itself uses in that case.
    EXPECT_EQ(MessageBoxA(nullptr, "Done", nullptr, MB_OK), IDOK);
    EXPECT_EQ(qx::driver::Journal().back().Field("caption"), "Error");
}

using UiDeathTest = UiTest;

TEST_F(UiDeathTest, AMessageBoxWithoutAnAnswerEndsTheRun)
{
    // EXPECT_DEATH runs the call in a child process, so the test run survives. The pattern wants
    // the caption first and the reason after it.
    EXPECT_DEATH(MessageBoxA(nullptr, "Corrupt", "Corrupt Setup File!", MB_OK), "Corrupt Setup File!.*no answer");
}

TEST_F(UiDeathTest, AnAnswerThatIsNoButtonOfTheBoxEndsTheRun)
{
    Answer yes;
    // MB_OK offers only an OK button, so IDYES matches nothing in the box.
    yes.result = IDYES;
    qx::driver::QueueAnswer(qx::driver::kMessageBox, yes);
    EXPECT_DEATH(MessageBoxA(nullptr, "x", "y", MB_OK), "no button");
}

TEST_F(UiTest, FileDialogsRecordTheirFieldsAndReturnThePathWithTheDefaultExtension)
{
    HWND owner = ShowNew("owner", 0, 0, 100, 100);
    char file[260] = "preset";
    char title[260] = "";
    // A filter is a list of label and pattern strings, each ended by a null, with an empty string
    // closing the list. The journal joins the pieces with "|".
    const char filter[] = "Settings\0*.a;*.b\0\0";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof(file);
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof(title);
    ofn.lpstrInitialDir = "C:\\Plug-ins\\";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING;
    ofn.lpstrDefExt = "a";
    bool ownerEnabled = true;
    // Queuing from the hook lets the test look at the owner while the dialog is up, which an
    // answer queued beforehand would not allow.
    qx::driver::SetIdleHook([&](qx::driver::IdleContext) {
        ownerEnabled = IsWindowEnabled(owner);
        Answer chosen;
        chosen.result = 1;
        // The path has no extension, so lpstrDefExt has to supply ".a".
        chosen.text = "C:\\Data\\mine";
        qx::driver::QueueAnswer(qx::driver::kSaveFile, chosen);
        return true;
    });
    ASSERT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_STREQ(file, "C:\\Data\\mine.a");
    EXPECT_STREQ(title, "mine.a");
    // Offsets count from zero in "C:\Data\mine.a": the name starts after the second backslash at
    // 8, and the extension after the dot at 13.
    EXPECT_EQ(ofn.nFileOffset, 8);
    EXPECT_EQ(ofn.nFileExtension, 13);
    qx::driver::JournalEntry e = qx::driver::JournalOf(qx::driver::kSaveFile).at(0);
    EXPECT_EQ(e.Field("filter"), "Settings|*.a;*.b");
    // The journal holds the name passed in, although the buffer has since been overwritten with
    // the chosen path.
    EXPECT_EQ(e.Field("file"), "preset");
    EXPECT_EQ(e.Field("initialDir"), "C:\\Plug-ins\\");
    EXPECT_EQ(e.Field("defExt"), "a");
    // The four flags add up as 0x2 + 0x4 + 0x80000 + 0x800000.
    EXPECT_EQ(e.Field("flags"), "0x880006");

    // Cancelled, too long for the buffer, wrong record size.
    qx::driver::SetIdleHook(nullptr);
    // An empty Answer means cancel. The call returns FALSE with extended error 0, which is how a
    // caller tells a cancel from a failure.
    qx::driver::QueueAnswer(qx::driver::kOpenFile, Answer{});
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    Answer tooLong;
    tooLong.result = 1;
    // 300 characters cannot fit the 260 bytes given in nMaxFile.
    tooLong.text = std::string(300, 'x');
    qx::driver::QueueAnswer(qx::driver::kOpenFile, tooLong);
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    // No answer is queued for this call, so the size check has to reject the record before the
    // dialog would wait for one.
    ofn.lStructSize = 76;
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
}

TEST_F(UiTest, ChooseColorAnswersAColour)
{
    COLORREF custom[16] = {};
    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof(cc);
    cc.rgbResult = RGB(1, 2, 3);
    cc.lpCustColors = custom;
    cc.Flags = 0x103;
    Answer pick;
    pick.result = 1;
    pick.value = RGB(200, 100, 50);
    qx::driver::QueueAnswer(qx::driver::kChooseColor, pick);
    ASSERT_TRUE(ChooseColorA(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(200, 100, 50));
    // COLORREF keeps red in the low byte, so RGB(1, 2, 3) reads 0x30201. The entry holds the
    // starting colour, not the one picked.
    EXPECT_EQ(qx::driver::JournalOf(qx::driver::kChooseColor)[0].Field("color"), "0x30201");
    qx::driver::QueueAnswer(qx::driver::kChooseColor, Answer{});
    EXPECT_FALSE(ChooseColorA(&cc));
}

TEST_F(UiTest, APopupMenuIsJournalledTakesTheCaptureAndAnswersItsCommand)
{
    HWND hwnd = ShowNew("w", 0, 0, 200, 200);
    SetCapture(hwnd);
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 1, "Open\tCtrl+'O'");
    AppendMenuA(menu, MF_SEPARATOR, 2, nullptr);
    AppendMenuA(menu, MF_STRING, 3, "Save");
    CheckMenuItem(menu, 3, MF_BYCOMMAND | MF_CHECKED);
    // Inserting at position 0 pushes the others down; the order is now First (4), Open (1),
    // separator (2), Save (3).
    InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING | MF_GRAYED, 4, "First");
    EXPECT_EQ(GetMenuItemCount(menu), 4);

    Answer save;
    save.text = "save";
    qx::driver::QueueAnswer(qx::driver::kPopupMenu, save);
    Log().clear();
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTBUTTON, 50, 60, 0, hwnd, nullptr), 3);
    // The menu takes the capture away from hwnd, so the loss is reported inside the menu loop. The
    // capture is not handed back afterwards.
    EXPECT_EQ(Only(hwnd, {WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_CAPTURECHANGED, WM_EXITMENULOOP}),
              (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_CAPTURECHANGED, WM_EXITMENULOOP}));
    EXPECT_EQ(GetCapture(), nullptr);

    qx::driver::JournalEntry e = qx::driver::JournalOf(qx::driver::kPopupMenu).at(0);
    ASSERT_EQ(e.items.size(), 4u);
    EXPECT_EQ(e.items[0].text, "First");
    EXPECT_TRUE(e.items[0].grayed);
    EXPECT_EQ(e.items[1].text, "Open\tCtrl+'O'");
    EXPECT_TRUE(e.items[2].separator);
    EXPECT_TRUE(e.items[3].checked);
    EXPECT_EQ(e.Field("x"), "50");

    // A grey item cannot be chosen; no answer chosen is 0; by position.
    Answer grey;
    grey.result = 4;
    qx::driver::QueueAnswer(qx::driver::kPopupMenu, grey);
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, hwnd, nullptr), 0);
    qx::driver::QueueAnswer(qx::driver::kPopupMenu, Answer{});
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, hwnd, nullptr), 0);
    Answer second;
    // The value counts positions from one: 1 is First and 2 is Open, whose command id is 1.
    second.value = 2;
    qx::driver::QueueAnswer(qx::driver::kPopupMenu, second);
    // Without TPM_RETURNCMD the return value only tells success, and the command is posted to hwnd
    // as WM_COMMAND.
    EXPECT_TRUE(TrackPopupMenu(menu, 0, 0, 0, 0, hwnd, nullptr));
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenu(menu));
}

TEST_F(UiTest, ClipboardTextTravelsInMoveableBlocks)
{
    HWND hwnd = MakeWindow("w", 0, 0, 10, 10);
    ASSERT_TRUE(OpenClipboard(hwnd));
    // A second open is refused while the first is still held, even for the same window.
    EXPECT_FALSE(OpenClipboard(hwnd));
    EXPECT_TRUE(EmptyClipboard());
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 6);
    char* p = static_cast<char*>(GlobalLock(block));
    std::memcpy(p, "hello", 6);
    // GlobalUnlock returns FALSE once the lock count reaches zero, so FALSE is the good outcome
    // here.
    EXPECT_FALSE(GlobalUnlock(block));
    // From here the clipboard owns the block, so the test must not free it.
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
    CloseClipboard();
    EXPECT_EQ(qx::driver::ClipboardText(), "hello");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));

    qx::driver::SetClipboardText("from the test");
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_TEXT);
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(static_cast<char*>(GlobalLock(data)), "from the test");
    GlobalUnlock(data);
    EmptyClipboard();
    CloseClipboard();
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // closed

    // Makes opening fail although no window holds the clipboard, as when another program keeps it
    // busy.
    qx::driver::SetClipboardAvailable(false);
    EXPECT_FALSE(OpenClipboard(hwnd));
}

TEST_F(UiTest, CursorsAreObservable)
{
    HCURSOR ibeam = LoadCursorA(nullptr, IDC_IBEAM);
    // System cursors are shared: loading one again yields the same handle.
    EXPECT_EQ(LoadCursorA(nullptr, IDC_IBEAM), ibeam);
    SetCursor(ibeam);
    EXPECT_EQ(qx::driver::CursorName(), "ibeam");
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(12345)), nullptr);
}
