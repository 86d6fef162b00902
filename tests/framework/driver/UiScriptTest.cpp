// UI scripts working skinned windows: modifier keys on clicks and drags,
// typed text in the programs' code page, pictures of a named window, the
// names an unknown element is answered with, keys that reach long work while
// it runs, and runs that end when a window will not close or a dialog or
// menu waits for an answer the script lacks or gives wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/driver/UiScript.h"
#include "framework/windows/SkinApp.h"
#include "framework/windows/SkinWindow.h"
#include "platform/driver.h"
#include "platform/win32.h"
#include "support/EncodedImages.h"
#include "support/TempFolder.h"
#include "support/TestSkin.h"

namespace {

constexpr uint32_t kGrey = 0xFF808080;

// Records the mouse and characters it gets; a stubborn pad will not close,
// as a window that waits for one particular button does not.
class Pad : public SkinWindow {
public:
    bool OnLButtonDown(int16_t x, int16_t y, uint8_t flags) override { return Log("down", x, y, flags); }
    // The release is logged before the work starts, so keys that arrive during the work always
    // follow "up" in events.
    bool OnLButtonUp(int16_t x, int16_t y, uint8_t flags) override
    {
        Log("up", x, y, flags);
        Work();
        return true;
    }
    bool OnKeyDown(uint8_t key, uint8_t) override
    {
        // The suffix tells a key let through by Work from one that came through the window's
        // ordinary message loop.
        events.push_back("key " + std::to_string(key) + (working ? " while working" : ""));
        return true;
    }
    bool OnChar(uint8_t character, uint8_t) override
    {
        // The character is stored before a box or menu opens, so typed already holds it while the
        // program waits for an answer.
        typed += char(character);
        if (askOnType)
            MessageBoxA(GetHwnd(), "Keep the text?", "Pad", MB_YESNO);
        // A menu with two items and a separator. The text after the tab is only the shortcut shown
        // beside the item, and scripts name that item plain "Copy".
        if (menuOnType) {
            HMENU menu = CreatePopupMenu();
            AppendMenuA(menu, MF_STRING, 1, "Copy\tCtrl+C");
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            AppendMenuA(menu, MF_STRING, 2, "Paste");
            // TPM_RETURNCMD makes the call return the chosen item's id instead of sending a
            // command: 1 for Copy, 2 for Paste, 0 when nothing was chosen.
            chosen.push_back(int(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, GetHwnd(), nullptr)));
            // The menu belongs to no window, so nothing else would free it.
            DestroyMenu(menu);
        }
        return true;
    }
    // While stubborn is set a request to close does nothing and the window stays open, which is
    // what keeps a modal run from ending by itself.
    void Destroy() override
    {
        if (!stubborn)
            SkinWindow::Destroy();
    }

    std::vector<std::string> events;
    std::string typed;
    int workSteps = 0;  // a click starts work that lets keys through this often
    bool working = false;
    bool stubborn = false;
    bool askOnType = false;
    bool menuOnType = false;
    std::vector<int> chosen;

private:
    // Stands in for a long job that pumps messages between its steps. With workSteps at 0 the loop
    // never pumps, so no key can arrive while working is true.
    void Work()
    {
        working = true;
        for (int step = 0; step < workSteps; ++step)
            PumpMessages(this, false, true, true, false);
        working = false;
    }

    // Writes an event such as "down 70,50 CS". The space before the modifier letters is there even
    // when none is held, so a plain click reads "down 70,50 " in the expected lists. It returns
    // true so that the mouse handlers can pass its result on.
    bool Log(const char* what, int x, int y, uint8_t flags)
    {
        std::string keys;
        keys += (flags & kModCtrl) ? "C" : "";
        keys += (flags & kModShift) ? "S" : "";
        // Alt is read from the keyboard state rather than from flags; GetKeyState is negative
        // while the key is down.
        keys += GetKeyState(VK_MENU) < 0 ? "A" : "";
        events.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y) + " " + keys);
        return true;
    }
};

// Holds two open windows, Pad and Side, whose different sizes and element names let a test tell
// which one a script reached. Tests go through Run, which drives the pad with a script and hands
// back the verdict and the error text.
class UiScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qx::driver::Reset();
        app = std::make_unique<SkinApp>();
        SkinApp::SetGlobal(app.get());
        // The skin is named after the running test, so that each test has its own.
        TestSkin skin(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(skin.Window("Pad", 200, 120, [](int, int) { return kGrey; }));
        ASSERT_TRUE(skin.Window("Side", 100, 80, [](int, int) { return kGrey; }));
        ASSERT_TRUE(skin.Rect("Pad_Area", 20, 20, 120, 80));
        ASSERT_TRUE(skin.Rect("Side_Area", 10, 10, 50, 50));
        ASSERT_TRUE(skin.Close());
        ASSERT_TRUE(app->OpenSkinFromFile(String(skin.WindowsPath().c_str()), true));
        ASSERT_TRUE(side.CreateFromSkin("Side", 400, 100, nullptr));
        side.Show();
        ASSERT_TRUE(pad.CreateFromSkin("Pad", 100, 100, nullptr));
    }
    void TearDown() override
    {
        // This must come first: a pad that is still stubborn would ignore Destroy and stay open.
        pad.stubborn = false;
        side.Destroy();
        pad.Destroy();
        // The global pointer is cleared before the object it points to is deleted.
        SkinApp::SetGlobal(nullptr);
        app.reset();
        qx::driver::Reset();
    }

    // Runs the pad modally under the script (made again where an earlier
    // run that was ended left it closed); Finish's verdict, and its error.
    bool Run(const std::string& text, std::string& error, const std::string& screenshot = std::string())
    {
        UiScript script;
        // A script that does not parse, or a pad that cannot be made, marks the test as failed
        // here. Returning false alone would look like a script that ran and failed, which many
        // tests expect.
        if (!script.Parse(text, error) || (!pad.GetHwnd() && !pad.CreateFromSkin("Pad", 100, 100, nullptr))) {
            ADD_FAILURE() << "the script or the pad: " << error;
            return false;
        }
        script.SetScreenshot(screenshot);
        // The script has to be installed before RunModal, which returns only when the pad's modal
        // run is over; Finish can judge the run after that.
        script.Install();
        (void)pad.RunModal();
        const bool finished = script.Finish();
        error = script.Error();
        return finished;
    }

    std::unique_ptr<SkinApp> app;
    Pad side;
    Pad pad;
    TempFolder folder;
    std::string error;
};

TEST_F(UiScriptTest, ClicksAndDragsHoldTheirModifierKeys)
{
    // Pad_Area's middle is (70, 50) in the pad.
    EXPECT_TRUE(
        Run("click Pad_Area Ctrl\nclick Pad_Area shift+alt\ndrag Pad_Area +10 +0 30 100 Ctrl+Shift\n"
            "click Pad_Area\n",
            error))
        << error;
    // The drag presses on the middle of Pad_Area and releases at 30,100 in the window; the stop at
    // +10 +0 leaves no event because the pad logs no moves. The last, plain click shows that the
    // modifiers were let go again.
    const std::vector<std::string> expected = {"down 70,50 C",  "up 70,50 C",   "down 70,50 SA", "up 70,50 SA",
                                               "down 70,50 CS", "up 30,100 CS", "down 70,50 ",   "up 70,50 "};
    EXPECT_EQ(pad.events, expected);
}

TEST_F(UiScriptTest, TypedTextArrivesInTheProgramsCodePageAndQuotesKeepItsSpaces)
{
    // The script text is UTF-8, and a doubled quote inside quotes stands for one quote. The
    // literal is split before the 1 because that digit would otherwise be read as part of the hex
    // escape.
    EXPECT_TRUE(
        Run("type \"  Knobby_\xC3\xBC"
            "1 \"\"x\"\" \"\ntype \xE2\x82\xAC 5\n",
            error))
        << error;
    // The two type lines join without a break. In code page 1252 the u with two dots is FC and the
    // euro sign is 80, one byte each, and the space before the euro sign comes from inside the
    // quotes.
    EXPECT_EQ(pad.typed,
              "  Knobby_\xFC"
              "1 \"x\" \x80 5");
}

TEST_F(UiScriptTest, AShotPicturesTheNamedWindowOrTheTopOne)
{
    const std::string named = folder.LinuxPath("side view.png");
    const std::string top = folder.LinuxPath("top.png");
    // The quotes keep the space in the file name, and "side" finds the window "Side" whatever its
    // case. The second line names no window, so the picture's size below must be the pad's.
    EXPECT_TRUE(Run("shot \"" + named + "\" side\nshot " + top + "\n", error)) << error;
    EXPECT_EQ(encoded::PngFileSize(named), "100 x 80");
    EXPECT_EQ(encoded::PngFileSize(top), "200 x 120");

    EXPECT_FALSE(Run("shot " + top + " Cutter\n", error));
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    EXPECT_NE(error.find("no window 'Cutter' is open; the open ones: \"Pad\", \"Side\""), std::string::npos) << error;
}

TEST_F(UiScriptTest, AnUnknownElementFailsTheLineWithTheNamesEachWindowAnswers)
{
    EXPECT_FALSE(Run("wait 10\nclick Pad_Nothing\nclick Pad_Area\n", error));
    // The message gives the line's number and its own text first, then the names that can be used
    // in each open window.
    EXPECT_NE(error.find("UI script line 2 (click Pad_Nothing): no element 'Pad_Nothing'"), std::string::npos) << error;
    EXPECT_NE(error.find("\"Pad\" answers: Pad_Area"), std::string::npos) << error;
    EXPECT_NE(error.find("\"Side\" answers: Side_Area"), std::string::npos) << error;
    EXPECT_TRUE(pad.events.empty()) << "the script stops at the failing line";
}

// Work started by a click lets keys through as it runs: a busy line's key
// lands there, any other line's once the program waits for input again.
TEST_F(UiScriptTest, ABusyLineActsWhileTheWorkRunsAndOtherLinesOnceItIsDone)
{
    // Each click now pumps messages three times, enough to let the two keys of the last case
    // through.
    pad.workSteps = 3;
    // Escape reaches the pad as key 7 and Enter as key 6. One busy covers only the next line: in
    // the first case Enter waits until the work is done, and in the last each key has its own
    // busy.
    const struct {
        const char* script;
        std::vector<std::string> events;
    } cases[] = {
        {"click Pad_Area\nbusy\nkey Escape\nkey Enter\n", {"down 70,50 ", "up 70,50 ", "key 7 while working", "key 6"}},
        {"click Pad_Area\nkey Escape\n", {"down 70,50 ", "up 70,50 ", "key 7"}},
        {"click Pad_Area\nbusy\nkey Escape\nbusy\nkey Enter\n",
         {"down 70,50 ", "up 70,50 ", "key 7 while working", "key 6 while working"}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.script);
        // The pad outlives each run, so events of the case before have to go.
        pad.events.clear();
        EXPECT_TRUE(Run(entry.script, error)) << error;
        EXPECT_EQ(pad.events, entry.events);
    }

    // Nothing works, so nothing lets the key through.
    pad.events.clear();
    EXPECT_FALSE(Run("busy\nkey Escape\n", error));
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the error begins with the message.
    EXPECT_EQ(error.rfind("UI script line 1 (busy): the program waits for input: the line before started no work", 0),
              0u)
        << error;
    EXPECT_TRUE(pad.events.empty());
}

TEST_F(UiScriptTest, AWindowThatWillNotCloseEndsTheRunWithinSecondsOfItsClock)
{
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"wait 10\n", "the UI script ended but the program's windows \"Pad\", \"Side\" did not close"},
        {"click Pad_Missing\n", "UI script line 1 (click Pad_Missing): no element"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.script);
        pad.stubborn = true;
        // The driver's clock is not reset between the cases, so the time is taken as a difference.
        const uint32_t start = qx::driver::Now();
        EXPECT_FALSE(Run(entry.script, error, folder.LinuxPath("last.png")));
        EXPECT_LT(qx::driver::Now() - start, 20000u);
        // The script's own error comes first when there is one, and the note about windows that
        // did not close follows it.
        EXPECT_EQ(error.rfind(entry.message, 0), 0u) << error;
        EXPECT_NE(error.find("did not close when asked to, so the run was ended"), std::string::npos) << error;
        EXPECT_TRUE(std::filesystem::exists(folder.LinuxPath("last.png")));
    }
}

TEST_F(UiScriptTest, ASystemDialogTheScriptDoesNotAnswerEndsTheRun)
{
    // A null message marks a script that must succeed. Buttons can be named by text or by id: 6 is
    // the Yes button of a Yes/No box. An answer given too early is reported under its own line
    // number, not under the line that opened the box.
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"type x\n", "the UI script has run out while the message box \"Pad\" (Keep the text?) waits"},
        {"type x\nanswer open /tmp/a.png\n",
         "UI script line 2 (answer open /tmp/a.png): the message box \"Pad\" (Keep the text?) waits for an answer"},
        {"type x\nanswer message Maybe\n",
         "UI script line 2 (answer message Maybe): the message box \"Pad\" (Keep the text?) has no button 'Maybe' "
         "(its buttons: Yes,No)"},
        {"type x\nanswer message No\ntype y\nanswer message 6\n", nullptr},
        // Given before the box opens, an answer waits for it and is checked then.
        {"answer message No\ntype x\n", nullptr},
        {"answer message Ignore\ntype x\n",
         "UI script line 1 (answer message Ignore): the message box \"Pad\" (Keep the text?) has no button 'Ignore' "
         "(its buttons: Yes,No)"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.script);
        pad.askOnType = true;
        // The run must succeed exactly when the case has no message.
        EXPECT_EQ(Run(entry.script, error), entry.message == nullptr) << error;
        if (entry.message != nullptr) {
            EXPECT_EQ(error.rfind(entry.message, 0), 0u) << error;
        }
    }
}

TEST_F(UiScriptTest, AMenuIsAnsweredByAnItemItHasOrTheRunEnds)
{
    pad.menuOnType = true;
    EXPECT_TRUE(Run("type a\nmenu paste\ntype b\nmenu 1\ntype c\nmenu none\n", error)) << error;
    // One entry for each typed character: Paste, then Copy, then 0 for the menu left without a
    // choice.
    EXPECT_EQ(pad.chosen, (std::vector<int>{2, 1, 0}));
    // Chosen before the menu opens: the choice waits for it.
    EXPECT_TRUE(Run("menu copy\ntype a\n", error)) << error;
    // The list keeps growing over the runs, so only its last entry belongs to this one.
    EXPECT_EQ(pad.chosen.back(), 1);

    // Each error names the menu line, whether it stands before or after the line that opens the
    // menu.
    const struct {
        const char* script;
        const char* message;
    } mistakes[] = {
        {"type a\nmenu Cut\n",
         "UI script line 2 (menu Cut): the popup menu has no item 'Cut' (its items: Copy, Paste)"},
        {"type a\nmenu 4\n", "UI script line 2 (menu 4): the popup menu has no item '4'"},
        {"menu Cut\ntype a\n", "UI script line 1 (menu Cut): the popup menu has no item 'Cut'"},
    };
    for (const auto& entry : mistakes) {
        SCOPED_TRACE(entry.script);
        EXPECT_FALSE(Run(entry.script, error));
        EXPECT_EQ(error.rfind(entry.message, 0), 0u) << error;
    }
}

}  // namespace
