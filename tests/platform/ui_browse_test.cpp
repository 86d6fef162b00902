/*
 * Runs SHBrowseForFolderA with queued answers in place of a user, and checks the folder returned
 * and the order in which the callback hears of each step. A test fills BROWSEINFOA, queues an
 * Answer for kBrowseFolder and makes the call: the lines of the answer's text are the folders
 * selected in turn, and a result of 1 presses OK. Callback sends messages back to the dialog while
 * it runs, and Events turns the journal into lines that can be compared. Every call needs its own
 * answer queued beforehand, as a call without one ends the process.
 */
#include <string>
#include <vector>

#include "sys_fixture.h"
#include "ui_fixture.h"

namespace {

using qx::driver::Answer;

class FolderBrowse : public SysTest {
protected:
    void SetUp() override
    {
        SysTest::SetUp();
        // The driver is reset after the base set-up and, in TearDown, before the base teardown, so
        // queued answers and journal entries do not pass from one test to the next.
        qx::driver::Reset();
        uitest::RegisterTestClass();
    }
    void TearDown() override
    {
        qx::driver::Reset();
        SysTest::TearDown();
    }
};

// A callback as a setup program writes one: the initial folder on
// BFFM_INITIALIZED, the selection's path as status text on BFFM_SELCHANGED.
struct CallbackState {
    std::string initial;
    // Starts true and is combined with the owner's state at each selection, so a single sight of a
    // disabled owner leaves it false.
    bool ownerEnabled = true;
    HWND owner = nullptr;
};

// The dialog passes BROWSEINFOA's lParam back as data, so the caller must put a CallbackState
// there that outlives the call.
int Callback(HWND dialog, UINT message, LPARAM parameter, LPARAM data)
{
    auto* state = reinterpret_cast<CallbackState*>(data);
    if (message == BFFM_INITIALIZED) {
        // TRUE says that the last argument is a path and not an item list. A successful selection
        // calls this function again with BFFM_SELCHANGED before SendMessageA returns, so that
        // status text is set before the one on the next line.
        SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(state->initial.c_str()));
        SendMessageA(dialog, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(state->initial.c_str()));
    } else if (message == BFFM_SELCHANGED) {
        char path[MAX_PATH];
        // Items such as My Computer have no path, and the status text is then set to an empty
        // string.
        if (!SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(parameter), path))
            path[0] = '\0';
        SendMessageA(dialog, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(path));
        state->ownerEnabled = state->ownerEnabled && IsWindowEnabled(state->owner);
    }
    return 0;
}

// Joins the event name and the values of its other fields with spaces, in field order. An empty
// value still adds its space, which is why some expected lines end in one.
std::vector<std::string> Events()
{
    std::vector<std::string> out;
    for (const qx::driver::JournalEntry& e : qx::driver::JournalOf(qx::driver::kBrowseFolderEvent)) {
        std::string text = e.Field("event");
        for (const auto& [name, value] : e.fields) {
            if (name != "event")
                text += " " + value;
        }
        out.push_back(text);
    }
    return out;
}

TEST_F(FolderBrowse, TheCallbackHearsEachStepInOrderAndTheChosenFolderComesBack)
{
    MakeFolder("C/Start Here");
    MakeFolder("D/Stuff/Tarnell Quendle 2.0");
    HWND owner = uitest::ShowNew("owner", 0, 0, 300, 200);
    CallbackState state;
    // Lower case and the trailing backslash are deliberate: the selection is found anyway and
    // reported as C:\Start Here, the way the folder is stored.
    state.initial = "c:\\start here\\";
    state.owner = owner;
    char display[MAX_PATH] = {};
    BROWSEINFOA info{};
    info.hwndOwner = owner;
    info.pszDisplayName = display;
    info.lpszTitle = "Please, choose destination folder...";
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN | BIF_STATUSTEXT;
    info.lpfn = Callback;
    info.lParam = reinterpret_cast<LPARAM>(&state);
    Answer answer;
    answer.result = 1;
    // Two selections in turn: first an item without a path, then a folder written in the wrong
    // case. The last one is what OK returns.
    answer.text = "::My Computer\nd:\\stuff\\TARNELL QUENDLE 2.0";
    qx::driver::QueueAnswer(qx::driver::kBrowseFolder, answer);

    LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
    ASSERT_NE(chosen, nullptr);
    char path[MAX_PATH];
    ASSERT_TRUE(SHGetPathFromIDListA(chosen, path));
    EXPECT_STREQ(path, "D:\\Stuff\\Tarnell Quendle 2.0");
    EXPECT_STREQ(display, "Tarnell Quendle 2.0");
    ILFree(chosen);
    EXPECT_EQ(qx_sys_shell_blocks(), 0);
    // The owner is disabled while the dialog is up and enabled again once it has closed.
    EXPECT_FALSE(state.ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(owner));

    const std::vector<std::string> expected = {
        "BFFM_INITIALIZED",
        "BFFM_SETSELECTIONA c:\\start here\\ 1",
        "BFFM_SELCHANGED C:\\Start Here",
        "BFFM_SETSTATUSTEXTA C:\\Start Here",
        "BFFM_SETSTATUSTEXTA c:\\start here\\",
        "BFFM_SELCHANGED ::My Computer",
        "BFFM_SETSTATUSTEXTA ",
        "BFFM_SELCHANGED D:\\Stuff\\Tarnell Quendle 2.0",
        "BFFM_SETSTATUSTEXTA D:\\Stuff\\Tarnell Quendle 2.0",
    };
    EXPECT_EQ(Events(), expected);
    const auto calls = qx::driver::JournalOf(qx::driver::kBrowseFolder);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Field("title"), "Please, choose destination folder...");
    // The three flags are 0x1, 0x2 and 0x4, which add up to 0x7.
    EXPECT_EQ(calls[0].Field("flags"), "0x7");
    EXPECT_EQ(calls[0].Field("root"), "::Desktop");
}

TEST_F(FolderBrowse, CancelAMissingInitialFolderAndNoCallback)
{
    CallbackState state;
    state.initial = "C:\\Does not exist";
    BROWSEINFOA info{};
    info.lpfn = Callback;
    info.lParam = reinterpret_cast<LPARAM>(&state);
    // A default Answer cancels the dialog, so the call returns null and there is no list to free.
    qx::driver::QueueAnswer(qx::driver::kBrowseFolder, Answer{});
    EXPECT_EQ(SHBrowseForFolderA(&info), nullptr);
    const std::vector<std::string> expected = {
        "BFFM_INITIALIZED",
        "BFFM_SETSELECTIONA C:\\Does not exist 0",  // the selection stays where it was
        "BFFM_SETSTATUSTEXTA C:\\Does not exist",
        "BFFM_SELCHANGED ::Desktop",
        "BFFM_SETSTATUSTEXTA ",
    };
    EXPECT_EQ(Events(), expected);

    // Without a callback, OK on the root gives a list without a path.
    qx::driver::ClearJournal();
    BROWSEINFOA plain{};
    Answer ok;
    // No text is given, so the selection stays on the Desktop root. The list returned is not null
    // and must be freed, even though it has no path.
    ok.result = 1;
    qx::driver::QueueAnswer(qx::driver::kBrowseFolder, ok);
    LPITEMIDLIST chosen = SHBrowseForFolderA(&plain);
    ASSERT_NE(chosen, nullptr);
    char path[MAX_PATH];
    EXPECT_FALSE(SHGetPathFromIDListA(chosen, path));
    ILFree(chosen);
    EXPECT_EQ(Events(), std::vector<std::string>{"BFFM_SELCHANGED ::Desktop"});
}

using FolderBrowseDeathTest = FolderBrowse;

TEST_F(FolderBrowseDeathTest, AnswersThatNoUserCouldGiveEndTheRun)
{
    BROWSEINFOA info{};
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    Answer missing;
    missing.result = 1;
    missing.text = "C:\\Nowhere";
    // EXPECT_DEATH runs its statement in a child process, so the answer is queued inside it. The
    // parent's queue stays empty, which the last check below relies on.
    EXPECT_DEATH(
        {
            qx::driver::QueueAnswer(qx::driver::kBrowseFolder, missing);
            SHBrowseForFolderA(&info);
        },
        "no existing folder");
    Answer virtualOk;
    virtualOk.result = 1;
    // BIF_RETURNONLYFSDIRS disables OK on an item that is no file system folder, so an answer that
    // presses it there is impossible.
    virtualOk.text = "::My Computer";
    EXPECT_DEATH(
        {
            qx::driver::QueueAnswer(qx::driver::kBrowseFolder, virtualOk);
            SHBrowseForFolderA(&info);
        },
        "OK is off");
    EXPECT_DEATH(SHBrowseForFolderA(&info), "no answer");
}

}  // namespace
