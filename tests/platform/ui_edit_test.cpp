/*
 * Drives an EDIT control inside a test window and checks its text, notifications, clipboard keys
 * and painting. SetUp builds parent and control and points g_fixture at the test's own data,
 * through which ParentHandler counts notifications and hands out colours. Driver input is only
 * queued, so the tests call Pump before they look at its effect, while sent messages such as
 * WM_SETTEXT act at once.
 */
#include "ui_fixture.h"

using namespace uitest;

namespace {

struct EditFixture {
    HWND parent = nullptr;
    HWND edit = nullptr;
    HBRUSH normal = nullptr;
    HBRUSH greyed = nullptr;
    int changes = 0;
    int colorEdit = 0;
    int colorStatic = 0;
};

// ParentHandler uses this without a null check, so SetUp sets it before installing the handler.
EditFixture* g_fixture = nullptr;

// The setup's way: the parent answers the edit's colour questions.
bool ParentHandler(HWND, UINT m, WPARAM w, LPARAM, LRESULT& r)
{
    EditFixture& f = *g_fixture;
    // The high word of wParam carries the notification code. The message is counted but not
    // consumed.
    if (m == WM_COMMAND && HIWORD(w) == EN_CHANGE) {
        ++f.changes;
    }
    if (m == WM_CTLCOLOREDIT) {
        ++f.colorEdit;
        SetTextColor(reinterpret_cast<HDC>(w), RGB(16, 16, 12));
        SetBkColor(reinterpret_cast<HDC>(w), RGB(160, 164, 125));
        // The brush paints the control's background. Returning true makes TestProc pass r back
        // instead of the default answer.
        r = reinterpret_cast<LRESULT>(f.normal);
        return true;
    }
    // A disabled edit asks with this message instead of WM_CTLCOLOREDIT, which is how the greyed
    // look is chosen.
    if (m == WM_CTLCOLORSTATIC) {
        ++f.colorStatic;
        SetTextColor(reinterpret_cast<HDC>(w), RGB(123, 126, 96));
        r = reinterpret_cast<LRESULT>(f.greyed);
        return true;
    }
    return false;
}

class EditTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        g_fixture = &f;
        f.normal = CreateSolidBrush(RGB(160, 164, 125));
        f.greyed = CreateSolidBrush(RGB(136, 140, 106));
        f.parent = ShowNew("Main", 100, 100, 500, 200);
        Handlers()[f.parent] = ParentHandler;
        // Without WS_VISIBLE the control starts hidden, so each test shows it when ready.
        f.edit = CreateWindowExA(0, "EDIT", "EditCtrl", WS_CHILD | ES_AUTOHSCROLL | ES_OEMCONVERT | ES_WANTRETURN, 56,
                                 106, 363, 19, f.parent, nullptr, nullptr, nullptr);
        ASSERT_NE(f.edit, nullptr);
        HFONT font = CreateFontA(-13, 0, 0, 0, 700, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY,
                                 VARIABLE_PITCH | FF_SWISS, nullptr);
        SendMessageA(f.edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    EditFixture f;
};

// Text longer than 999 characters is cut to leave room for the terminator.
std::string TextOf(HWND edit)
{
    char buffer[1000];
    GetWindowTextA(edit, buffer, sizeof(buffer));
    return buffer;
}

}  // namespace

TEST_F(EditTest, SetTextAndTypingChangeTheTextAndTellTheParent)
{
    SetWindowTextA(f.edit, "C:\\");
    EXPECT_EQ(f.changes, 1);
    EXPECT_EQ(TextOf(f.edit), "C:\\");
    ShowWindow(f.edit, SW_SHOW);
    // Screen coordinates: the parent's corner is at 100, 100 and the edit sits at 56, 106 inside
    // it, so the click lands 300 pixels into the edit and 4 below its top.
    qx::driver::Click(100 + 56 + 300, 100 + 110);  // right of the text: the caret goes to the end
    qx::driver::Type("Tarnell");
    qx::driver::Key(VK_BACK);
    qx::driver::Pump();
    EXPECT_EQ(GetFocus(), f.edit);
    EXPECT_EQ(TextOf(f.edit), "C:\\Tarnel");
    // One change for setting the text, seven for the letters and one for the backspace.
    EXPECT_EQ(f.changes, 1 + 7 + 1);
    EXPECT_EQ(GetWindowTextLengthA(f.edit), 9);
    EXPECT_EQ(qx::driver::CursorName(), "ibeam");
}

TEST_F(EditTest, SelectionKeysAndTheClipboard)
{
    SetWindowTextA(f.edit, "abcdef");
    ShowWindow(f.edit, SW_SHOW);
    SetFocus(f.edit);
    SendMessageA(f.edit, EM_SETSEL, 1, 3);
    qx::driver::Key('C', false, true, false);  // copies "bc"
    qx::driver::Key(VK_END);
    qx::driver::Key('V', false, true, false);  // pastes at the end
    qx::driver::Key(VK_HOME);
    qx::driver::Key(VK_RIGHT, true, false, false);
    qx::driver::Key('X', false, true, false);  // cuts "a"
    qx::driver::Pump();
    // Pasting "bc" gives "abcdefbc"; cutting the first letter leaves this and replaces the
    // clipboard's "bc".
    EXPECT_EQ(TextOf(f.edit), "bcdefbc");
    EXPECT_EQ(qx::driver::ClipboardText(), "a");
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(f.edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 0u);

    // Seven characters are present, so a limit of 8 admits only the "x". It goes in front because
    // the cut left the caret at 0.
    SendMessageA(f.edit, EM_LIMITTEXT, 8, 0);
    qx::driver::Type("xyz");
    qx::driver::Pump();
    EXPECT_EQ(TextOf(f.edit), "xbcdefbc");
}

TEST_F(EditTest, PaintsInTheParentsColoursAndGreysWhenDisabled)
{
    SetWindowTextA(f.edit, "C:\\Program Files\\Tarnell");
    ShowWindow(f.edit, SW_SHOW);
    qx::driver::Pump();
    EXPECT_GT(f.colorEdit, 0);
    qx::driver::Image img = qx::driver::CaptureWindow(f.parent);
    // Pixel values read as alpha, blue, green, red: 125 is 7D, 164 is A4 and 160 is A0.
    EXPECT_EQ(img.Pixel(56 + 360, 106 + 2), 0xFF7DA4A0u);  // background 160, 164, 125
    int dark = 0;
    for (int x = 56; x < 56 + 150; ++x) {
        for (int y = 106; y < 125; ++y) {
            // Tests the red byte: text has 16 and background 160, so values below 60 are glyph
            // pixels.
            dark += (img.Pixel(x, y) & 0xFF) < 60;
        }
    }
    EXPECT_GT(dark, 20);

    EnableWindow(f.edit, FALSE);
    // RDW_UPDATENOW repaints before the call returns, so no Pump is needed ahead of the capture.
    RedrawWindow(f.edit, nullptr, nullptr, RDW_UPDATENOW | RDW_NOCHILDREN | RDW_INTERNALPAINT);
    EXPECT_GT(f.colorStatic, 0);
    img = qx::driver::CaptureWindow(f.parent);
    EXPECT_EQ(img.Pixel(56 + 360, 106 + 2), 0xFF6A8C88u);  // 136, 140, 106
    // A disabled edit takes no clicks: they go to the parent.
    Log().clear();
    qx::driver::Click(100 + 60, 100 + 110);
    qx::driver::Pump();
    EXPECT_EQ(CountOf(f.edit, WM_LBUTTONDOWN), 0u);
    EXPECT_EQ(CountOf(f.parent, WM_LBUTTONDOWN), 1u);
}

TEST_F(EditTest, AReadOnlyEditRefusesTyping)
{
    SetWindowTextA(f.edit, "keep");
    SendMessageA(f.edit, EM_SETREADONLY, TRUE, 0);
    ShowWindow(f.edit, SW_SHOW);
    // Without the focus the keys would miss the edit, and unchanged text would prove nothing.
    SetFocus(f.edit);
    qx::driver::Type("x");
    qx::driver::Key(VK_BACK);
    qx::driver::Pump();
    EXPECT_EQ(TextOf(f.edit), "keep");
}
