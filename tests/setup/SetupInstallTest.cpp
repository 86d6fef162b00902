// Pellick's install through the wizard: what it writes, how it paces
// itself, and every way it can fail.
#ifndef QX_PELLICK_CONTAINER
#error "QX_PELLICK_CONTAINER is not defined: the build packed no Pellick container (groff, python3)"
#endif


#include "framework/controls/CheckBox.h"
#include "framework/controls/ProgressBar.h"
#include "setup/RegistryAccess.h"
#include "setup/UninstallRecord.h"
#include "support/FileContents.h"
#include "tests/setup/InstalledProduct.h"
#include "tests/setup/WizardFixture.h"

namespace {

// It ends with a backslash, so file names are appended to it directly.
const char* const kDefaultFolder = "C:\\Tarnell Quendle 2.0\\";

// A payload file under its installed name, with the build's own copy that the installed bytes are
// compared with.
struct PayloadFile {
    const char* name;
    const char* source;
};

// The order must be that of file_01 to file_07 in the container, because the record's entries are
// compared with this table by index.
const PayloadFile kPayload[] = {
    {"resource.qxs4", QX_QUENDLE2_SKIN},
    {"help.pdf", QX_PELLICK_FILES "/help.pdf"},
    {"License.pdf", QX_PELLICK_FILES "/License.pdf"},
    {"ReadMe.txt", QX_PELLICK_FILES "/ReadMe.txt"},
    {"EnableWindowShadows.txt", QX_PELLICK_FILES "/EnableWindowShadows.txt"},
    {"Tobrin.exe", QX_TOBRIN},
    {"Quendle2.8bf", QX_QUENDLE2},
};

// Reads one value of the product's uninstall entry. A value that cannot be read gives "(none)", so
// a missing entry can be told from an empty one and compared like any text.
std::string RegistryText(const char* value)
{
    RegistryAccess registry;
    char text[1000] = "";
    if (!registry.ReadString(kRegistryLocalMachine, (kUninstallEntry + "\\" + value).c_str(), text, sizeof text))
        return "(none)";
    return text;
}

// Tests drive the install in two ways. Install and Run play the wizard page by page, with each
// message box answered by a step of its own; CreateWindowOnly followed by Window().Install() calls
// the install directly, and then the answers to its boxes must be queued beforehand.
class InstallTest : public WizardTest {
protected:
    // The install from the destination page; `before` runs on that page,
    // `after` once the install has returned.
    void Install(const std::function<void()>& before, const std::function<void()>& after,
                 std::vector<Step> dialogs = {})
    {
        std::vector<Step> steps = ToDestination();
        // The step may capture by reference because Run plays all the steps before this function
        // returns.
        steps.push_back({0, [&] {
                             if (before)
                                 before();
                             Click(SetupWindow::kInstall);
                         }});
        // The steps for message boxes go between the click and the last step, in the order in
        // which the boxes appear.
        for (Step& dialog : dialogs)
            steps.push_back(dialog);
        steps.push_back({0, [&] {
                             if (after)
                                 after();
                             // A finished install shows Finish and an aborted one leaves Cancel.
                             // Clicking whichever is there closes the wizard in both cases, so Run
                             // can end.
                             if (Shown(SetupWindow::kFinish))
                                 Click(SetupWindow::kFinish);
                             else
                                 Click(SetupWindow::kCancel);
                         }});
        Run(steps);
    }

    // A message box the install shows: its text and caption checked, then
    // answered with a button (by name) after `action`.
    static Step Expect(const std::string& caption, const std::string& text, const std::string& button,
                       const std::function<void()>& action = nullptr)
    {
        // Everything is captured by value: the step runs long after Expect has returned, when
        // references to its arguments would be dangling.
        return {0,
                [=] {
                    // The box is in the journal before it is answered, so the last entry is the
                    // one now waiting.
                    const auto boxes = qx::driver::JournalOf(qx::driver::kMessageBox);
                    ASSERT_FALSE(boxes.empty());
                    EXPECT_EQ(boxes.back().Field("caption"), caption);
                    EXPECT_EQ(boxes.back().Field("text"), text);
                    // The action comes before the answer, so that a Retry already meets the
                    // changed situation.
                    if (action)
                        action();
                    qx::driver::Answer answer;
                    answer.text = button;
                    qx::driver::QueueAnswer(qx::driver::kMessageBox, answer);
                },
                true};
    }

    double Progress() { return static_cast<ProgressBar*>(Control(SetupWindow::kProgress))->GetValue(); }
    // The window's pixels where the progress bar lies, as the screen shows them.
    std::vector<uint32_t> BarArea()
    {
        // The pixels are taken row by row with the right and bottom edges left out, so two calls
        // can be compared as plain lists.
        ControlRect rect;
        Control(SetupWindow::kProgress)->GetRect(rect);
        const qx::driver::Image shot = qx::driver::CaptureWindow(Window().GetHwnd());
        std::vector<uint32_t> pixels;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                pixels.push_back(shot.Pixel(x, y));
        return pixels;
    }
    // Counts the payload files written by the latest install; Uninstall.conf is not among them, so
    // a full install gives 7 here and 8 in the record.
    uint32_t InstalledCount() { return m_app->GetInstalledFiles().GetCount(); }
};

TEST_F(InstallTest, WritesThePayloadShortcutsTheRecordAndThenTheEntry)
{
    ASSERT_TRUE(MakeApp(Container()));
    const uint32_t total = m_app->GetTotalSize();
    // This repeats the install's own division of the work. A total of 1000 bytes gives chunks of
    // 41; the added 1 keeps the chunk above zero for tiny totals.
    const uint32_t chunk = total / 25 + 1;
    uint32_t chunks = 0;
    uint32_t sum = 0;
    for (const PayloadFile& file : kPayload) {
        const uint32_t size = uint32_t(FileText(file.source).size());
        sum += size;
        // Rounded up per file: 100 bytes in chunks of 41 take (100 + 40) / 41 = 3 chunks. An empty
        // file still counts as one.
        chunks += size == 0 ? 1 : (size + chunk - 1) / chunk;
    }
    // The sizes declared in the container must match the real files, as the progress bar is
    // computed from them.
    EXPECT_EQ(total, sum);
    uint32_t startedAt = 0;
    // The clock is read on the destination page, just before the click, so the pages before it do
    // not count towards the install's time.
    Install([&] { startedAt = qx::driver::Now(); },
            [&] {
                // Every chunk takes at least 50 ms of the clock.
                EXPECT_GE(qx::driver::Now() - startedAt, 50 * chunks);
                EXPECT_EQ(Text(SetupWindow::kInstStatus), "Setup complete");
                EXPECT_TRUE(Shown(SetupWindow::kFinish));
                EXPECT_FALSE(Shown(SetupWindow::kCancel));
                EXPECT_DOUBLE_EQ(Progress(), 100.0);
                EXPECT_EQ(InstalledCount(), 7u);
            });
    for (const PayloadFile& file : kPayload)
        EXPECT_EQ(FileText(Disk(std::string("C/Tarnell Quendle 2.0/") + file.name)), FileText(file.source))
            << file.name;

    UninstallRecord record;
    ASSERT_TRUE(record.Read((std::string(kDefaultFolder) + "Uninstall.conf").c_str()));
    EXPECT_STREQ(record.GetProduct().CStr(), "Tarnell Quendle 2.0");
    // Seven payload files and Uninstall.conf itself, which the uninstaller has to remove too.
    ASSERT_EQ(record.GetFileCount(), 8u);
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_STREQ(record.GetFile(i).CStr(), (std::string(kDefaultFolder) + kPayload[i].name).c_str());
    ASSERT_EQ(record.GetFolderCount(), 1u);
    EXPECT_STREQ(record.GetFolder(0).CStr(), kDefaultFolder);
    ASSERT_TRUE(record.HasShortcutGroup());
    EXPECT_STREQ(record.GetShortcutGroup().CStr(), "Tarnell Quendle 2.0");
    // Only the four payload entries that have a shortcut name get a link.
    ASSERT_EQ(record.GetShortcutCount(), 4u);
    for (const char* link :
         {"Quendle 2.0 User Guide.lnk", "Tarnell License Agreement.lnk", "Read Me.lnk", "Uninstall.lnk"})
        EXPECT_TRUE(PathExists(kShortcutGroup + "\\" + link)) << link;

    EXPECT_EQ(RegistryText("DisplayName"), "Tarnell Quendle 2.0 (Remove Only)");
    EXPECT_EQ(RegistryText("DisplayIcon"), "C:\\Tarnell Quendle 2.0\\Tobrin.exe,0");
    // The command is quoted because the path contains spaces; the icon's value is a path followed
    // by an icon index and carries no quotes.
    EXPECT_EQ(RegistryText("UninstallString"), "\"C:\\Tarnell Quendle 2.0\\Tobrin.exe\"");
}

TEST_F(InstallTest, WithoutIconsThereAreNoShortcutsAndNoGroup)
{
    ASSERT_TRUE(MakeApp(Container()));
    // The box's click is handled before the Install button's.
    Install([&] { Click(SetupWindow::kAddIcons); }, [&] { EXPECT_EQ(Control(SetupWindow::kAddIcons)->GetCheck(), 0); });
    UninstallRecord record;
    ASSERT_TRUE(record.Read((std::string(kDefaultFolder) + "Uninstall.conf").c_str()));
    // The record must not name a group that was never made, or the uninstaller would be sent after
    // it.
    EXPECT_FALSE(record.HasShortcutGroup());
    EXPECT_FALSE(PathExists(kShortcutGroup));
}

// Abort, Retry and Ignore when a file cannot be created.
TEST_F(InstallTest, AFileThatCannotBeCreatedIsRetriedSkippedOrEndsTheInstall)
{
    const std::string text = "Error!\n\nFile \"C:\\Tarnell Quendle 2.0\\help.pdf\" cannot be created.";
    struct Case {
        const char* button;
        const char* status;
        bool helpWritten;
        bool recorded;
    };
    // Retry writes the file, Ignore finishes the install without it, and only Abort ends without a
    // record or registry entry.
    for (const Case& c : {Case{"Retry", "Setup complete", true, true}, Case{"Ignore", "Setup complete", false, true},
                          Case{"Abort", "Setup has been aborted", false, false}}) {
        SCOPED_TRACE(c.button);
        // Each round starts from a reset system and an emptied disk; files or registry values left
        // by the round before would satisfy the checks below. The drives' root is set again after
        // the reset.
        qx_sys_reset();
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        qx_sys_set_drives_root(m_root.c_str());
        ASSERT_TRUE(MakeApp(Container()));
        // The pattern goes by file name, so creation fails for help.pdf in whichever folder it is
        // tried.
        qx_sys_fail_create("*\\help.pdf");
        Install(nullptr,
                [&] {
                    EXPECT_EQ(Text(SetupWindow::kInstStatus), c.status);
                    EXPECT_EQ(qx::driver::JournalOf(qx::driver::kMessageBox).back().Field("buttons"),
                              "Abort,Retry,Ignore");
                },
                {Expect("Error!", text, c.button, [] { qx_sys_fail_create(nullptr); })});
        // The box's action lifts the failure for every button. With Ignore the file could
        // therefore be created now, and its absence shows that it was really passed over and not
        // tried again.
        EXPECT_EQ(PathExists("C:\\Tarnell Quendle 2.0\\help.pdf"), c.helpWritten);
        EXPECT_TRUE(PathExists("C:\\Tarnell Quendle 2.0\\resource.qxs4"));  // written before: it stays
        EXPECT_EQ(PathExists("C:\\Tarnell Quendle 2.0\\Uninstall.conf"), c.recorded);
        EXPECT_EQ(RegistryText("DisplayName") != "(none)", c.recorded);
        // A shortcut depends on its file: when help.pdf is skipped, no link to it is made.
        EXPECT_EQ(PathExists(kShortcutGroup + "\\Quendle 2.0 User Guide.lnk"), c.helpWritten);
        if (c.recorded) {
            UninstallRecord record;
            ASSERT_TRUE(record.Read("C:\\Tarnell Quendle 2.0\\Uninstall.conf"));
            // With the record itself counted, 7 payload files give 8 entries and 6 give 7.
            EXPECT_EQ(record.GetFileCount(), c.helpWritten ? 8u : 7u);
            EXPECT_EQ(InstalledCount(), c.helpWritten ? 7u : 6u);
        }
        m_app.reset();
    }
}

// Unlike a file that cannot be created, a failed write or close offers only OK, and the install
// stops there.
TEST_F(InstallTest, AFailedWriteOrCloseEndsTheInstall)
{
    for (int failure = 0; failure < 2; ++failure) {
        SCOPED_TRACE(failure == 0 ? "disk full" : "close fails");
        qx_sys_reset();
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        qx_sys_set_drives_root(m_root.c_str());
        ASSERT_TRUE(MakeApp(Container()));
        Install(
            [&] {
                // The fault is switched on only on the destination page, so that nothing before
                // the install meets it. The limit of 1000 bytes is already used up in the first
                // file.
                if (failure == 0)
                    qx_sys_set_write_limit(1000);
                else
                    qx_sys_set_close_fails(true);
            },
            [&] {
                EXPECT_EQ(Text(SetupWindow::kInstStatus), "Setup has been aborted");
                // The first payload file is the one that fails, so nothing counts as installed; a
                // file whose close failed is not counted although its data was written.
                EXPECT_EQ(InstalledCount(), 0u);
            },
            {Expect("Error!", "Error!\n\nError writing to file \"C:\\Tarnell Quendle 2.0\\resource.qxs4\"", "OK")});
        // An aborted install leaves neither a record nor an uninstall entry.
        EXPECT_FALSE(PathExists("C:\\Tarnell Quendle 2.0\\Uninstall.conf"));
        EXPECT_EQ(RegistryText("DisplayName"), "(none)");
        m_app.reset();
    }
}

// Without Uninstall.conf the uninstaller could remove nothing: the user is
// warned, and neither an uninstall entry nor an Uninstall shortcut starts
// it; the other shortcuts are made.
TEST_F(InstallTest, AnUnwrittenRecordIsReportedAndRegistersNothing)
{
    // Three obstacles with one expected outcome: creation is refused, a folder occupies the name,
    // or a link leads to a file elsewhere.
    const struct {
        const char* name;
        std::function<void()> prepare;
    } cases[] = {
        {"cannot be created", [] { qx_sys_fail_create("*\\Uninstall.conf"); }},
        {"a folder of that name", [&] { MakeFolder("C/Tarnell Quendle 2.0/Uninstall.conf"); }},
        {"a link of that name",
         [&] {
             Put("C/Outside/conf", "someone else's");
             MakeFolder("C/Tarnell Quendle 2.0");
             // Writing through this link would replace the file outside the destination, whose
             // text is checked at the end.
             std::filesystem::create_symlink(Disk("C/Outside/conf"), Disk("C/Tarnell Quendle 2.0/Uninstall.conf"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshRoot();
        ASSERT_TRUE(MakeApp(Container()));
        // The obstacle is set up after FreshRoot, which would wipe it away.
        c.prepare();
        Install(nullptr, [&] { EXPECT_EQ(Text(SetupWindow::kInstStatus), "Setup complete"); },
                {Expect("Warning!",
                        "Warning!\n\nThe uninstall information cannot be written to \"C:\\Tarnell Quendle "
                        "2.0\\Uninstall.conf\".\n"
                        "The files are installed, but the uninstaller will not be able to remove them.",
                        "OK")});
        // The payload is complete and the status says so: a missing record is a warning and does
        // not undo the install.
        EXPECT_TRUE(PathExists("C:\\Tarnell Quendle 2.0\\Quendle2.8bf"));
        EXPECT_EQ(RegistryText("UninstallString"), "(none)");
        EXPECT_FALSE(PathExists(kShortcutGroup + "\\Uninstall.lnk"));
        EXPECT_TRUE(PathExists(kShortcutGroup + "\\Read Me.lnk"));
        // Only the link case creates this file, so its presence tells when the check applies.
        if (PathExists("C:\\Outside\\conf")) {
            EXPECT_EQ(Get("C/Outside/conf"), "someone else's");
        }
        m_app.reset();
    }
}

// A record at a path the uninstaller refuses to read (262 characters here,
// the longest payload names passed over with Ignore) is no record: the
// same warning, and nothing that would start the uninstaller.
TEST_F(InstallTest, ARecordPathTheUninstallerRefusesRegistersNothing)
{
    // The folder with its closing backslash has 3 + 244 + 1 = 248 characters. Uninstall.conf adds
    // 14, giving 262. Quendle2.8bf with 12 comes to 260 and is already refused, while License.pdf
    // with 11 comes to 259 and is still written.
    const std::string folder = "C:\\" + std::string(244, 'q') + "\\";
    ASSERT_TRUE(MakeApp(Container()));
    ASSERT_TRUE(CreateWindowOnly());
    Window().SetEditText(folder.c_str());
    qx::driver::Answer answer;
    answer.text = "Ignore";
    // Window().Install() does not return until it is done, so all four answers are queued in the
    // order of the boxes: three times Ignore for the overlong names, then OK for the warning.
    for (int i = 0; i < 3; ++i)  // resource.qxs4, EnableWindowShadows.txt, Quendle2.8bf
        qx::driver::QueueAnswer(qx::driver::kMessageBox, answer);
    answer.text = "OK";
    qx::driver::QueueAnswer(qx::driver::kMessageBox, answer);
    EXPECT_EQ(Window().Install(), kInstallDone);
    const auto boxes = qx::driver::JournalOf(qx::driver::kMessageBox);
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes.back().Field("caption"), "Warning!");
    EXPECT_NE(boxes.back().Field("text").find(folder + "Uninstall.conf"), std::string::npos);
    // The uninstaller's own path has 258 characters and is written, so the missing registry entry
    // is due to the record and not to a missing Tobrin.exe.
    EXPECT_TRUE(PathExists(folder + "Tobrin.exe"));
    EXPECT_FALSE(PathExists(folder + "Uninstall.conf"));
    EXPECT_EQ(RegistryText("UninstallString"), "(none)");
    EXPECT_FALSE(PathExists(kShortcutGroup + "\\Uninstall.lnk"));
}

// A link in the destination (a junction on the system, a symbolic link
// here) at a payload name or at a payload's folder is never written
// through: the box asks as for a file that cannot be created, Retry once
// the link is gone writes the file, Ignore leaves it out.
TEST_F(InstallTest, NothingIsWrittenThroughALink)
{
    // The first two cases put a link at the file's own name; the third puts it at the payload's
    // folder, so the file's name is free but its path leads outside.
    const struct {
        const char* name;
        const char* subFolder;
        const char* link;  // under the destination, to C:\Outside or a file in it
        const char* button;
        bool recorded;
    } cases[] = {
        {"a file link, Retry", "", "Quendle2.8bf", "Retry", true},
        {"a file link, Ignore", "", "Quendle2.8bf", "Ignore", false},
        {"a folder link, Ignore", "Filters", "Filters", "Ignore", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshRoot();
        // Entry 7 is Quendle2.8bf. The file cases give it an empty folder, so it goes straight
        // into the destination.
        ASSERT_TRUE(MakeApp(Container(
            [&](ResourceContainer& edit) { EXPECT_TRUE(edit.SetString("Product>Deploy>folder_07", c.subFolder)); })));
        // This text tells whether anything was written through a link: it must be unchanged in
        // every case.
        Put("C/Outside/Quendle2.8bf", "someone else's");
        MakeFolder("C/Tarnell Quendle 2.0");
        const std::string link = Disk(std::string("C/Tarnell Quendle 2.0/") + c.link);
        if (*c.subFolder)
            std::filesystem::create_directory_symlink(Disk("C/Outside"), link);
        else
            std::filesystem::create_symlink(Disk("C/Outside/Quendle2.8bf"), link);
        // For the folder case the message must name the path under Filters, although the link is
        // the folder and not the file.
        const std::string path = std::string(kDefaultFolder) + (*c.subFolder ? "Filters\\" : "") + "Quendle2.8bf";
        Install(nullptr, [&] { EXPECT_EQ(Text(SetupWindow::kInstStatus), "Setup complete"); },
                {Expect("Error!", "Error!\n\nFile \"" + path + "\" cannot be created.", c.button, [&] {
                    // Only the Retry case removes the link, while the box is still open, so the
                    // second attempt finds the name free.
                    if (c.recorded)
                        std::filesystem::remove(link);
                })});
        EXPECT_EQ(Get("C/Outside/Quendle2.8bf"), "someone else's");
        if (c.recorded) {
            // The link is gone by now, so this reads the regular file written in its place.
            EXPECT_EQ(FileText(link), FileText(QX_QUENDLE2));
        }
        UninstallRecord record;
        ASSERT_TRUE(record.Read((std::string(kDefaultFolder) + "Uninstall.conf").c_str()));
        // The reader must accept every line of the record; the skipped file is simply absent,
        // which gives 7 entries.
        EXPECT_EQ(record.GetRefusedCount(), 0u);
        EXPECT_EQ(record.GetFileCount(), c.recorded ? 8u : 7u);
        m_app.reset();
    }
}

// A read-only file of a payload name in the destination is not written
// over: the box asks, Retry once the attribute is cleared writes it, Ignore
// keeps the user's file and leaves it out of the record.
TEST_F(InstallTest, AReadOnlyFileInTheDestinationIsAskedAbout)
{
    for (const bool retry : {true, false}) {
        SCOPED_TRACE(retry ? "Retry" : "Ignore");
        FreshRoot();
        // The user's file has to be in place before the install, and the read-only attribute is
        // what stops the install from replacing it.
        Put("C/Tarnell Quendle 2.0/ReadMe.txt", "the user's");
        ASSERT_TRUE(SetFileAttributesA("C:\\Tarnell Quendle 2.0\\ReadMe.txt", FILE_ATTRIBUTE_READONLY));
        ASSERT_TRUE(MakeApp(Container()));
        Install(nullptr, [&] { EXPECT_EQ(Text(SetupWindow::kInstStatus), "Setup complete"); },
                {Expect("Error!", "Error!\n\nFile \"C:\\Tarnell Quendle 2.0\\ReadMe.txt\" cannot be created.",
                        retry ? "Retry" : "Ignore", [&] {
                            // Cleared while the box waits, and only for Retry; with Ignore the
                            // file stays read-only and keeps its text.
                            if (retry)
                                SetFileAttributesA("C:\\Tarnell Quendle 2.0\\ReadMe.txt", FILE_ATTRIBUTE_NORMAL);
                        })});
        EXPECT_EQ(Get("C/Tarnell Quendle 2.0/ReadMe.txt"),
                  retry ? FileText(QX_PELLICK_FILES "/ReadMe.txt") : "the user's");
        UninstallRecord record;
        ASSERT_TRUE(record.Read("C:\\Tarnell Quendle 2.0\\Uninstall.conf"));
        // A file the install did not write must stay out of the record, or the uninstaller would
        // delete the user's own copy.
        EXPECT_EQ(record.GetFileCount(), retry ? 8u : 7u);
        m_app.reset();
    }
}

// One wizard goes through two attempts: the first fails on its folder, the second succeeds, which
// shows that the failure left the page fully usable.
TEST_F(InstallTest, AFolderThatCannotBeMadeReturnsToTheDestinationPage)
{
    ASSERT_TRUE(MakeApp(Container()));
    std::vector<Step> steps = ToDestination();
    std::vector<uint32_t> bar;
    steps.push_back({0, [&] {
                         // Taken while the progress bar is still hidden. The failed attempt shows
                         // the bar and hides it again, after which these pixels must be back.
                         bar = BarArea();
                         Window().SetEditText("Q:\\x");
                         Click(SetupWindow::kInstall);
                     }});
    steps.push_back(Expect("Error!", "Error!\n\nError creating folder \"Q:\\x\\\"", "OK"));
    // The page must be as it was before the click: the buttons back, the bar hidden, the path
    // editable again and the installing state ended.
    steps.push_back({0, [&] {
                         EXPECT_EQ(BarArea(), bar) << "the hidden bar left something behind";
                         EXPECT_TRUE(Shown(SetupWindow::kInstall));
                         EXPECT_TRUE(Shown(SetupWindow::kCancel));
                         EXPECT_FALSE(Shown(SetupWindow::kFinish));
                         EXPECT_FALSE(Shown(SetupWindow::kProgress));
                         EXPECT_TRUE(IsWindowEnabled(Window().GetEditWindow()));
                         EXPECT_FALSE(Window().IsInstalling());
                         Window().SetEditText("C:\\ Good \\");  // names are trimmed, the drive's case set
                         Click(SetupWindow::kInstall);
                     }});
    steps.push_back({0, [&] {
                         EXPECT_EQ(Text(SetupWindow::kInstStatus), "Setup complete");
                         Click(SetupWindow::kFinish);
                     }});
    Run(steps);
    EXPECT_TRUE(PathExists("C:\\Good\\Quendle2.8bf"));
}

// Destinations the uninstaller could not serve are refused before anything
// is made, back on the destination page: a drive's root, however it is
// typed (the whole drive would be the installation), and a name that the
// removal batch cannot write in the OEM code page.
TEST_F(InstallTest, ADestinationTheUninstallerCannotServeIsRefused)
{
    // Both spellings of the root must give this text, with the path already reduced to C:\.
    const std::string root =
        "Error!\n\nSetup cannot install into \"C:\\\", the root of a drive.\nPlease, choose a folder.";
    struct Case {
        const char* typed;
        std::string text;
    };
    const Case cases[] = {
        {"C:\\", root},
        {"c:\\ \\.", root},
        {"C:\\Price \x80"
         "5",
         "Error!\n\nThe uninstaller cannot handle the name of folder \"C:\\Price \x80"
         "5\\\".\n"
         "Please, choose another folder."},
        {"C:\\C\x9C"
         "ur\\",
         "Error!\n\nThe uninstaller cannot handle the name of folder \"C:\\C\x9C"
         "ur\\\".\n"
         "Please, choose another folder."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        FreshRoot();
        ASSERT_TRUE(MakeApp(Container()));
        std::vector<Step> steps = ToDestination();
        steps.push_back({0, [&] {
                             Window().SetEditText(c.typed);
                             Click(SetupWindow::kInstall);
                         }});
        steps.push_back(Expect("Error!", c.text, "OK"));
        steps.push_back({0, [&] {
                             EXPECT_TRUE(Shown(SetupWindow::kInstall));
                             EXPECT_FALSE(Shown(SetupWindow::kFinish));
                             // The refusal leaves the wizard on its page, so Cancel is what ends
                             // the run.
                             Click(SetupWindow::kCancel);
                         }});
        Run(steps);
        EXPECT_EQ(InstalledCount(), 0u);
        // The refusal must come before anything is made: no file in the root, no folder of the
        // refused name, no group and no registry entry.
        EXPECT_FALSE(PathExists("C:\\Quendle2.8bf"));
        EXPECT_FALSE(PathExists("C:\\Uninstall.conf"));
        EXPECT_FALSE(
            PathExists("C:\\Price \x80"
                       "5"));
        EXPECT_FALSE(
            PathExists("C:\\C\x9C"
                       "ur"));
        EXPECT_FALSE(PathExists(kShortcutGroup));
        EXPECT_EQ(RegistryText("UninstallString"), "(none)");
        m_app.reset();
    }
}

// A destination typed with slashes, "." or trailing dots is recorded by the
// names the folders have, so that the uninstaller finds its files.
TEST_F(InstallTest, ATypedPathIsRecordedAsTheSystemNamesIt)
{
    // Tools exists before the install, so it is not the install's to remove: the record below
    // lists only Quendle.
    MakeFolder("C/Tools");
    ASSERT_TRUE(MakeApp(Container()));
    ASSERT_TRUE(CreateWindowOnly());
    // The drive letter becomes upper case, slashes become backslashes, "." and the trailing dot
    // fall away, and the result is C:\Tools\Quendle.
    Window().SetEditText("c:\\Tools/./Quendle.");
    EXPECT_EQ(Window().Install(), kInstallDone);
    UninstallRecord record;
    ASSERT_TRUE(record.Read("C:\\Tools\\Quendle\\Uninstall.conf"));
    EXPECT_EQ(record.GetRefusedCount(), 0u);
    ASSERT_EQ(record.GetFileCount(), 8u);
    // The record lists itself last, after the seven payload files.
    EXPECT_STREQ(record.GetFile(7).CStr(), "C:\\Tools\\Quendle\\Uninstall.conf");
    ASSERT_EQ(record.GetFolderCount(), 1u);
    EXPECT_STREQ(record.GetFolder(0).CStr(), "C:\\Tools\\Quendle\\");
    // The registry gets the cleaned path as well, not the one that was typed.
    EXPECT_EQ(RegistryText("UninstallString"), "\"C:\\Tools\\Quendle\\Tobrin.exe\"");
}

// A second install over the first starts its list afresh; the folder and
// the shortcuts the first one made stay listed though the second made none,
// so that the uninstaller still removes them.
TEST_F(InstallTest, InstallingAgainListsEachFileOnce)
{
    ASSERT_TRUE(MakeApp(Container()));
    ASSERT_TRUE(CreateWindowOnly());
    EXPECT_EQ(Window().Install(), kInstallDone);
    EXPECT_EQ(InstalledCount(), 7u);
    EXPECT_EQ(Window().Install(), kInstallDone);
    // The list starts again with each install, so the count is 7 and not 14.
    EXPECT_EQ(InstalledCount(), 7u);
    UninstallRecord record;
    ASSERT_TRUE(record.Read("C:\\Tarnell Quendle 2.0\\Uninstall.conf"));
    EXPECT_EQ(record.GetFileCount(), 8u);
    ASSERT_EQ(record.GetFolderCount(), 1u);
    EXPECT_STREQ(record.GetFolder(0).CStr(), kDefaultFolder);
    // The links were made twice under the same names but are listed once: 4, not 8.
    EXPECT_EQ(record.GetShortcutCount(), 4u);

    // The box is unticked directly, so the third install makes no shortcuts; those listed
    // afterwards come from the earlier record.
    Control(SetupWindow::kAddIcons)->SetCheck(0, false);
    EXPECT_EQ(Window().Install(), kInstallDone);
    ASSERT_TRUE(record.Read("C:\\Tarnell Quendle 2.0\\Uninstall.conf"));
    EXPECT_EQ(record.GetFolderCount(), 1u);
    ASSERT_TRUE(record.HasShortcutGroup());
    EXPECT_STREQ(record.GetShortcutGroup().CStr(), "Tarnell Quendle 2.0");
    EXPECT_EQ(record.GetShortcutCount(), 4u);
}

// A file passed over (Ignore) in an install over an earlier one is still
// the earlier installation's: the new record lists it, once, with the rest.
TEST_F(InstallTest, AReinstallKeepsTheEarlierRecordsFiles)
{
    ASSERT_TRUE(MakeApp(Container()));
    ASSERT_TRUE(CreateWindowOnly());
    EXPECT_EQ(Window().Install(), kInstallDone);
    // Set only after a complete first install, so the file is on the disk and in the old record
    // when the second install skips it.
    qx_sys_fail_create("*\\Quendle2.8bf");
    qx::driver::Answer ignore;
    ignore.text = "Ignore";
    qx::driver::QueueAnswer(qx::driver::kMessageBox, ignore);
    EXPECT_EQ(Window().Install(), kInstallDone);
    // This counts the second install alone. The record still has 8 entries: these 6, the skipped
    // file carried over, and Uninstall.conf.
    EXPECT_EQ(InstalledCount(), 6u);
    UninstallRecord record;
    ASSERT_TRUE(record.Read("C:\\Tarnell Quendle 2.0\\Uninstall.conf"));
    ASSERT_EQ(record.GetFileCount(), 8u);
    for (const PayloadFile& file : kPayload) {
        int listed = 0;
        // File names on the system ignore case, so entries that differ only in case would be the
        // same file listed twice.
        for (uint32_t i = 0; i < record.GetFileCount(); ++i)
            listed += record.GetFile(i).CompareNoCase((std::string(kDefaultFolder) + file.name).c_str()) == 0;
        EXPECT_EQ(listed, 1) << file.name;
    }
    // Uninstall.conf keeps the last place even when entries of the earlier record are carried
    // over.
    EXPECT_STREQ(record.GetFile(7).CStr(), "C:\\Tarnell Quendle 2.0\\Uninstall.conf");
}

// Entry 6 is installed as Remover.exe, so there is no Tobrin.exe for an uninstall entry to start.
// The files and the record are still written; only the registration is left out.
TEST_F(InstallTest, APayloadWithoutTheUninstallerRegistersNothing)
{
    ASSERT_TRUE(MakeApp(
        Container([](ResourceContainer& c) { EXPECT_TRUE(c.SetString("Product>Deploy>name_06", "Remover.exe")); })));
    ASSERT_TRUE(CreateWindowOnly());
    EXPECT_EQ(Window().Install(), kInstallDone);
    EXPECT_TRUE(PathExists("C:\\Tarnell Quendle 2.0\\Remover.exe"));
    EXPECT_TRUE(PathExists("C:\\Tarnell Quendle 2.0\\Uninstall.conf"));
    EXPECT_EQ(RegistryText("DisplayName"), "(none)");
}

// Sizes that add up to 0: the bar counts files instead of dividing by zero.
TEST_F(InstallTest, AZeroPayloadSizeStillShowsProgress)
{
    ASSERT_TRUE(MakeApp(Container([](ResourceContainer& c) {
        // The two small text files are copied into the first two places, because a TotalFiles of 2
        // makes the list end there.
        MemoryBuffer readMe, shadows;
        EXPECT_TRUE(c.GetBlob("Product>Deploy>file_04", readMe));
        EXPECT_TRUE(c.GetBlob("Product>Deploy>file_05", shadows));
        EXPECT_TRUE(c.SetBlob("Product>Deploy>file_01", readMe.GetData(), readMe.GetSize()));
        EXPECT_TRUE(c.SetBlob("Product>Deploy>file_02", shadows.GetData(), shadows.GetSize()));
        EXPECT_TRUE(c.SetString("Product>Deploy>name_01", "ReadMe.txt"));
        EXPECT_TRUE(c.SetString("Product>Deploy>name_02", "EnableWindowShadows.txt"));
        // Only the declared sizes become 0; the data stays, so the total is 0 while there is still
        // something to write.
        EXPECT_TRUE(c.SetInt("Product>Deploy>size_01", 0));
        EXPECT_TRUE(c.SetInt("Product>Deploy>size_02", 0));
        EXPECT_TRUE(c.SetInt("Product>Deploy>TotalFiles", 2));
    })));
    EXPECT_EQ(m_app->GetTotalSize(), 0u);
    ASSERT_TRUE(CreateWindowOnly());
    EXPECT_EQ(Window().Install(), kInstallDone);
    EXPECT_DOUBLE_EQ(Progress(), 100.0);
    // The whole content must arrive: what is written follows the data in the container and not the
    // size declared for it.
    EXPECT_EQ(FileText(Disk("C/Tarnell Quendle 2.0/ReadMe.txt")), FileText(QX_PELLICK_FILES "/ReadMe.txt"));
}

// The second of two quick clicks would land on Finish, which takes Install's
// place: it is dropped with the rest of the input queued meanwhile.
TEST_F(InstallTest, AClickQueuedDuringTheInstallIsDropped)
{
    ASSERT_TRUE(MakeApp(Container()));
    std::vector<Step> steps = ToDestination();
    steps.push_back({0, [&] {
                         // Both clicks are queued in one step, before the install begins, so the
                         // second is still waiting while the install runs.
                         Click(SetupWindow::kInstall);
                         Click(SetupWindow::kInstall);
                     }});
    // The delay gives a click that was not dropped the time to reach Finish and start the exit;
    // the checks would then fail.
    steps.push_back({300, [&] {
                         EXPECT_EQ(Text(SetupWindow::kInstStatus), "Setup complete");
                         EXPECT_TRUE(Shown(SetupWindow::kFinish));
                         EXPECT_TRUE(Window().IsIntroDone()) << "the exit has not started";
                         // A click made after the install must still work: only input queued
                         // during it is thrown away.
                         Click(SetupWindow::kFinish);
                     }});
    Run(steps);
}

}  // namespace
