/*
 * Runs FolderBrowser against a scripted folder dialog and checks both its result and its talk with
 * the dialog. A test queues the answer first, because Run takes it while the dialog is open, and
 * then reads the path through GetPath. The driver's journal holds the dialog call and the messages
 * in their order, so the tests can compare the sequence as well as the outcome. Counters of shell
 * memory show whether the chosen item was given back.
 */
#include <string>
#include <vector>

#include "platform/driver.h"
#include "platform/sys_fixture.h"
#include "setup/FolderBrowser.h"

namespace {

using qx::driver::Answer;

class FolderBrowserTest : public SysTest {
protected:
    void SetUp() override
    {
        SysTest::SetUp();
        qx::driver::Reset();
    }
    void TearDown() override
    {
        qx::driver::Reset();
        SysTest::TearDown();
    }

    // The text holds one selection per line, made in turn, and the last one is the choice. A name
    // starting with "::" stands for a shell folder without a path. Result 0 is a cancelled dialog.
    static void Queue(int result, const std::string& text)
    {
        Answer answer;
        answer.result = result;
        answer.text = text;
        qx::driver::QueueAnswer(qx::driver::kBrowseFolder, answer);
    }
};

// Flattens each journalled message to its name, a blank and the value of its second field. The
// blank stays when that value is empty, hence the expected "BFFM_SETSTATUSTEXTA " with nothing
// behind it.
std::vector<std::string> Events()
{
    std::vector<std::string> out;
    for (const qx::driver::JournalEntry& e : qx::driver::JournalOf(qx::driver::kBrowseFolderEvent)) {
        const std::string detail = e.fields.size() > 1 ? " " + e.fields[1].second : "";
        out.push_back(e.Field("event") + detail);
    }
    return out;
}

TEST_F(FolderBrowserTest, OpensOnTheInitialFolderShowsEachSelectionAndGivesTheChosenPath)
{
    MakeFolder("C/Program Files/Tarnell Quendle 2.0");
    MakeFolder("D/Stuff/Tarnell Quendle 2.0");
    FolderBrowser browser(nullptr, "Please, choose destination folder...");
    browser.SetFlags(BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN | BIF_STATUSTEXT);
    browser.SetInitialFolder("C:\\Program Files\\Tarnell Quendle 2.0\\");
    Queue(1, "::My Computer\nD:\\Stuff\\Tarnell Quendle 2.0");
    ASSERT_TRUE(browser.Run());
    char path[MAX_PATH];
    ASSERT_TRUE(browser.GetPath(path, sizeof path));
    EXPECT_STREQ(path, "D:\\Stuff\\Tarnell Quendle 2.0");
    // The chosen path has 28 characters, so 8 bytes cannot hold it; GetPath must refuse instead of
    // cutting it.
    char small[8];
    EXPECT_FALSE(browser.GetPath(small, sizeof small));

    // Setting the selection makes the dialog report a change at once, so the status text without
    // the backslash comes before the one from the initial folder as given. A shell folder clears
    // the status text.
    const std::vector<std::string> expected = {
        "BFFM_INITIALIZED",
        "BFFM_SETSELECTIONA C:\\Program Files\\Tarnell Quendle 2.0\\",
        "BFFM_SELCHANGED C:\\Program Files\\Tarnell Quendle 2.0",
        "BFFM_SETSTATUSTEXTA C:\\Program Files\\Tarnell Quendle 2.0",
        "BFFM_SETSTATUSTEXTA C:\\Program Files\\Tarnell Quendle 2.0\\",
        "BFFM_SELCHANGED ::My Computer",
        "BFFM_SETSTATUSTEXTA ",
        "BFFM_SELCHANGED D:\\Stuff\\Tarnell Quendle 2.0",
        "BFFM_SETSTATUSTEXTA D:\\Stuff\\Tarnell Quendle 2.0",
    };
    EXPECT_EQ(Events(), expected);
    const auto call = qx::driver::JournalOf(qx::driver::kBrowseFolder).at(0);
    EXPECT_EQ(call.Field("title"), "Please, choose destination folder...");
    // The three flags are 1, 2 and 4, which add up to 7.
    EXPECT_EQ(call.Field("flags"), "0x7");
    // The chosen item went back to the shell's allocator, and the allocator was released.
    EXPECT_EQ(qx_sys_shell_blocks(), 0);
    EXPECT_EQ(qx_sys_shell_allocator_references(), 0);
}

TEST_F(FolderBrowserTest, CancelAndShellFoldersChooseNothing)
{
    FolderBrowser browser(nullptr, "t");
    Queue(0, "");
    EXPECT_FALSE(browser.Run());
    // Filled beforehand so that the empty string below must have been written by GetPath, which
    // succeeds even when nothing was chosen.
    char path[MAX_PATH] = "x";
    ASSERT_TRUE(browser.GetPath(path, sizeof path));
    EXPECT_STREQ(path, "");

    browser.SetFlags(0);  // a shell folder may be chosen, but it has no path
    Queue(1, "::My Computer");
    EXPECT_FALSE(browser.Run());
    // The item of the refused choice has to be freed too, although Run answers false.
    EXPECT_EQ(qx_sys_shell_blocks(), 0);
}

TEST_F(FolderBrowserTest, AnOverlongInitialFolderIsCutToTheBuffer)
{
    const std::string longFolder = "C:\\" + std::string(400, 'x');
    FolderBrowser browser(nullptr, "t");
    browser.SetInitialFolder(longFolder.c_str());
    Queue(0, "");
    EXPECT_FALSE(browser.Run());
    const auto events = qx::driver::JournalOf(qx::driver::kBrowseFolderEvent);
    ASSERT_GE(events.size(), 2u);
    // Event 0 is the initialisation and event 1 the selection. Of the 403 characters given, 259
    // remain, leaving one byte of MAX_PATH for the NUL.
    EXPECT_EQ(events[1].Field("path"), longFolder.substr(0, MAX_PATH - 1));
}

}  // namespace
