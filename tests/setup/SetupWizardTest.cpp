// Pellick's wizard through the stand-in's driver: the intro, the pages, the
// keys, the destination it proposes and the space line.
#ifndef QX_PELLICK_CONTAINER
#error "QX_PELLICK_CONTAINER is not defined: the build packed no Pellick container (groff, python3)"
#endif

#include <cstdio>

#include "framework/controls/ScrollBar.h"
#include "setup/RegistryAccess.h"
#include "support/FileContents.h"
#include "tests/setup/WizardFixture.h"

namespace {

// The 64-bit type carries the products made with it: 12345 megabytes are 12,944,670,720 bytes,
// more than 32 bits hold.
constexpr uint64_t kMegabyte = 1024 * 1024;

// Counts one line more than there are line feeds, so a text without any is one line and a closing
// line feed adds an empty last one: "a\r\nb\r\n" gives 3. The line table's count is held against
// this, so both must follow the same rule.
uint32_t LinesOf(const std::string& text)
{
    uint32_t lines = 1;
    for (char c : text)
        lines += c == '\n' ? 1 : 0;
    return lines;
}

// The journal keeps its entries while a test runs, so a caller takes the count before an event and
// looks at the difference afterwards.
size_t Beeps()
{
    return qx::driver::JournalOf(qx::driver::kMessageBeep).size();
}

// Each step holds a wait in milliseconds and a check that runs after it, and the waits add up: 600
// + 200 + 100 + 3300 puts the fourth check at 4.2 s, and 400 more puts the fifth at 4.6 s. The
// intro must end between those two, so changing an early wait shifts both bounds.
TEST_F(WizardTest, IntroThenAgreementThenExit)
{
    ASSERT_TRUE(MakeApp(Container()));
    const std::string agreement = FileText(QX_PELLICK_FILES "/Agreement.txt");
    uint32_t escapedAt = 0;
    size_t beeps = 0;
    Run({
        {600,
         [&] {
             EXPECT_FALSE(Shown(SetupWindow::kLcd));
             EXPECT_FALSE(Shown(SetupWindow::kAddIcons));
         }},
        {200,
         [&] {
             EXPECT_TRUE(Shown(SetupWindow::kLcd));
             EXPECT_TRUE(Shown(SetupWindow::kLogo));
             // Taken just before the close is posted. The next step expects exactly one beep more
             // and a window that is still there, which is how a refused close shows.
             beeps = Beeps();
             PostMessageA(Window().GetHwnd(), WM_CLOSE, 0, 0);  // Alt+F4 during the intro
         }},
        {100,
         [&] {
             EXPECT_EQ(Beeps(), beeps + 1);
             EXPECT_FALSE(Window().IsDestroyed());
         }},
        {3300, [&] { EXPECT_FALSE(Window().IsIntroDone()) << "at 4.2 s"; }},
        {400,
         [&] {
             // A failed ASSERT inside a step returns from that lambda alone; it does not end the
             // test body around it.
             ASSERT_TRUE(Window().IsIntroDone()) << "at 4.6 s";
             for (auto c : {SetupWindow::kHeader, SetupWindow::kCancel, SetupWindow::kAgree, SetupWindow::kBigText,
                            SetupWindow::kAgreementScroll, SetupWindow::kLineTop, SetupWindow::kLineBottom})
                 EXPECT_TRUE(Shown(c)) << c;
             EXPECT_FALSE(Shown(SetupWindow::kInstall));
             EXPECT_FALSE(Window().IsEditShown());
             EXPECT_EQ(Text(SetupWindow::kHeader), "Tarnell Quendle 2.0 Setup");
             EXPECT_EQ(Text(SetupWindow::kBigText), agreement);
             // CR LF is one line, as the text is drawn.
             EXPECT_EQ(Window().GetLines().GetLineCount(), LinesOf(agreement));
             qx::driver::Key(VK_DOWN);
         }},
        {50,
         [&] {
             // One line down makes the page's text begin after the first line feed. The control
             // holds the whole rest of the agreement, not one screenful.
             EXPECT_EQ(Text(SetupWindow::kBigText), agreement.substr(agreement.find('\n') + 1));
             qx::driver::Key(VK_NEXT);
             qx::driver::Key(VK_UP);
         }},
        {50,
         [&] {
             // Down, a page down and up: the text follows the scroll bar's position.
             const uint32_t position = static_cast<ScrollBar*>(Control(SetupWindow::kAgreementScroll))->GetPosition();
             // Down leaves the position at 1, so a page down followed by one line up ends beyond
             // it only if a page moves by more than one line. The position is a line index, which
             // GetLineStart turns into the offset where the page's text begins.
             EXPECT_GT(position, 1u);
             EXPECT_EQ(Text(SetupWindow::kBigText), agreement.substr(Window().GetLines().GetLineStart(position)));
             qx::driver::Key(VK_ESCAPE, true);  // with a modifier held: nothing
             qx::driver::Key(VK_RETURN, false, true);
         }},
        {50,
         [&] {
             EXPECT_TRUE(Shown(SetupWindow::kAgree));
             qx::driver::Key(VK_ESCAPE);
             escapedAt = qx::driver::Now();
         }},
        {50,
         [&] {
             // The controls are gone 50 ms after Escape, long before the window itself goes.
             EXPECT_FALSE(Shown(SetupWindow::kAgree));
             EXPECT_FALSE(Shown(SetupWindow::kBigText));
         }},
    });
    // The last step comes 50 ms after the key, so the rest of the 1700 to 1900 ms is Run going on
    // after its steps until the window is destroyed.
    const uint32_t exitTook = qx::driver::Now() - escapedAt;
    EXPECT_GE(exitTook, 1700u);
    EXPECT_LE(exitTook, 1900u);
    EXPECT_TRUE(Window().IsDestroyed());
}

// Each step relies on the page the one before it opened: Enter leads from the agreement to the
// destination page, the read-me button to the second text page, and Backspace back again. The
// wheel and Down are then tried where there is no text to scroll.
TEST_F(WizardTest, WheelScrollsOnlyTheTextPagesAndEnterAgrees)
{
    ASSERT_TRUE(MakeApp(Container()));
    const std::string readme = FileText(QX_PELLICK_FILES "/ReadMe.txt");
    POINT centre{};
    Run({
        {4600,
         [&] {
             // The point is found while the text is on show and kept for the last step, which
             // turns the wheel over the same spot after the text has gone.
             ASSERT_TRUE(SkinElementLocator::FindScreenCentre(Window(), "BigText", centre));
             qx::driver::Wheel(centre.x, centre.y, -1);
         }},
        {50,
         [&] {
             // With position 0, rfind looks at the start of the string alone: a result of 0 would
             // mean that the text still begins with its first line.
             EXPECT_NE(Text(SetupWindow::kBigText).rfind("TARNELL", 0), 0u) << "scrolled down";
             qx::driver::Key(VK_RETURN);
         }},
        {100,
         [&] {
             EXPECT_FALSE(Shown(SetupWindow::kAgree));
             EXPECT_TRUE(Shown(SetupWindow::kInstall));
             EXPECT_TRUE(Window().IsEditShown());
             Click(SetupWindow::kReadMe);
         }},
        {100,
         [&] {
             EXPECT_EQ(Text(SetupWindow::kBigText), readme);
             EXPECT_FALSE(Window().IsEditShown());
             EXPECT_TRUE(Shown(SetupWindow::kBack));
             EXPECT_FALSE(Shown(SetupWindow::kInstall));
             qx::driver::Key(VK_BACK);
         }},
        {100,
         [&] {
             EXPECT_TRUE(Shown(SetupWindow::kInstall));
             EXPECT_FALSE(Shown(SetupWindow::kBigText));
             const std::string before = Text(SetupWindow::kSetupTxtNotes);
             qx::driver::Wheel(centre.x, centre.y, -3);  // no text page: nothing scrolls
             qx::driver::Key(VK_DOWN);
             EXPECT_EQ(Text(SetupWindow::kSetupTxtNotes), before);
             Click(SetupWindow::kCancel);
         }},
    });
}

// Each case writes registry values and folders, creates the window and reads the proposal from the
// edit. A folder named in the registry counts only if it exists under the drives root; when
// nothing usable is left, the proposal falls back to C:\.
TEST_F(WizardTest, DestinationProposedFromTheRegistryAndTheSettings)
{
    struct Case {
        const char* name;
        // Null leaves the settings text as the container has it.
        const char* defaults;
        std::vector<std::pair<std::string, std::string>> values;  // root 3 or 2 by prefix "HKCU:"
        std::vector<std::string> folders;  // under the drives root
        // Ends in a backslash because the product folder is put straight after it: "C:\\" is
        // expected as "C:\\Tarnell Quendle 2.0\\".
        const char* destination;
    };
    const char* const product = "Tarnell Quendle 2.0\\";
    const std::vector<Case> cases = {
        {"no host", nullptr, {}, {}, "C:\\"},
        {"the highest numbered Photoshop",
         nullptr,
         {{"SOFTWARE\\Adobe\\Photoshop\\7.0\\PluginPath\\", "C:\\PS7\\Plug-Ins"},
          {"SOFTWARE\\Adobe\\Photoshop\\6.0\\PluginPath\\", "C:\\PS6\\Plug-Ins"},
          {"SOFTWARE\\Adobe\\Photoshop\\CS\\PluginPath\\", "C:\\PSCS\\Plug-Ins"}},
         {"C/PS7/Plug-Ins", "C/PS6/Plug-Ins", "C/PSCS/Plug-Ins"},
         "C:\\PS7\\Plug-Ins\\"},
        {"a version that is no number never wins",
         nullptr,
         {{"SOFTWARE\\Adobe\\Photoshop\\CS\\PluginPath\\", "C:\\PSCS\\Plug-Ins"}},
         {"C/PSCS/Plug-Ins"},
         "C:\\"},
        {"a missing plug-in folder is passed over",
         nullptr,
         {{"SOFTWARE\\Adobe\\Photoshop\\8.0\\PluginPath\\", "C:\\Gone"},
          {"SOFTWARE\\Adobe\\Photoshop Elements\\2.0\\PluginPath\\", "C:\\PSE\\Plug-Ins"}},
         {"C/PSE/Plug-Ins"},
         "C:\\PSE\\Plug-Ins\\"},
        {"Jasc: the first existing directory",
         nullptr,
         {{"HKCU:Software\\Jasc\\Paint Shop Pro 8\\ImageProcessingFilter\\Directory1", "C:\\Nowhere"},
          {"HKCU:Software\\Jasc\\Paint Shop Pro 8\\ImageProcessingFilter\\Directory3", "C:\\PSP\\Filters"}},
         {"C/PSP/Filters"},
         "C:\\PSP\\Filters\\"},
        {"Jasc: the ninth directory is tried too",
         nullptr,
         {{"HKCU:Software\\Jasc\\PSP\\ImageProcessingFilter\\Directory9", "C:\\PSP\\Ninth"}},
         {"C/PSP/Ninth"},
         "C:\\PSP\\Ninth\\"},
        {"the host priority decides",
         "Path:PL\nHostPriority:JP,PS",
         {{"SOFTWARE\\Adobe\\Photoshop\\7.0\\PluginPath\\", "C:\\PS7\\Plug-Ins"},
          {"HKCU:Software\\Jasc\\PSP\\ImageProcessingFilter\\Directory1", "C:\\PSP"}},
         {"C/PS7/Plug-Ins", "C/PSP"},
         "C:\\PSP\\"},
        {"Program Files from its value",
         "Path:PF",
         {{"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\ProgramFilesDir", "C:\\Programme"}},
         {"C/Programme"},
         "C:\\Programme\\"},
        {"Program Files without its value", "Path:PF", {}, {"C/Program Files"}, "C:\\Program Files\\"},
        {"Program Files on no drive",
         "Path:PF",
         {{"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\ProgramFilesDir", "Q:\\Programs"}},
         {},
         "C:\\"},
        {"none asked for",
         "Path:NN",
         {{"SOFTWARE\\Adobe\\Photoshop\\7.0\\PluginPath\\", "C:\\PS7\\Plug-Ins"}},
         {"C/PS7/Plug-Ins"},
         "C:\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Registry and folders are built anew for each case; a Photoshop folder left over from an
        // earlier one could otherwise win over the Jasc folder a later case expects.
        qx_sys_reset();
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        qx_sys_set_drives_root(m_root.c_str());
        RegistryAccess registry;
        for (const auto& [path, value] : c.values) {
            // Searching at position 0 asks whether the path starts with the prefix, and substr(5)
            // below cuts off those five characters.
            const bool user = path.rfind("HKCU:", 0) == 0;
            ASSERT_TRUE(registry.WriteString(user ? kRegistryCurrentUser : kRegistryLocalMachine,
                                             (user ? path.substr(5) : path).c_str(), value.c_str()));
        }
        for (const std::string& folder : c.folders)
            MakeFolder(folder);
        const std::string container = Container([&](ResourceContainer& edit) {
            if (c.defaults) {
                EXPECT_TRUE(edit.SetString("Product>Defaults", c.defaults));
            }
        });
        ASSERT_TRUE(MakeApp(container));
        // The proposal is in the edit as soon as the window exists, so no steps are run and the
        // intro need not pass.
        ASSERT_TRUE(CreateWindowOnly());
        EXPECT_STREQ(Window().GetEditText().CStr(), (std::string(c.destination) + product).c_str());
        // The app has to go before the next round resets the system and deletes the folders under
        // it.
        m_app.reset();
    }
}

// A change of the edit's text marks the space line as out of date, and by the next step, 100 ms
// later, the line and the Install button have been worked out again. That is why a new free space
// is set just before a new path.
TEST_F(WizardTest, SpaceLineFollowsThePathAndGatesInstall)
{
    ASSERT_TRUE(MakeApp(Container()));
    // The shift drops any part of a kilobyte: 1,234,567 bytes count as 1205 KB.
    const uint32_t required = m_app->GetTotalSize() >> 10;
    const std::string requiredText = SetupWindow::FormatRequired(required).CStr();
    std::vector<Step> steps = ToDestination();
    // 12345 MB has more than four digits, so it is shown in gigabytes: 12345 / 1024 is 12.06,
    // rounded to 12.1.
    qx_sys_set_free_space('C', int64_t(12345 * kMegabyte));
    steps.push_back({100, [&] {
                         EXPECT_EQ(Text(SetupWindow::kSetupTxtSpace),
                                   "Space Required: " + requiredText + "\nSpace Available: 12.1 GB");
                         EXPECT_TRUE(Shown(SetupWindow::kInstall));
                         EXPECT_FALSE(Window().IsSpaceInfoDirty());
                         Window().SetEditText("Q:\\x");  // the edit's change marks it
                         EXPECT_TRUE(Window().IsSpaceInfoDirty());
                     }});
    steps.push_back({100, [&] {
                         // There is no drive Q: here, so the free space is unknown, and an unknown
                         // amount greys Install just as too small a one does.
                         EXPECT_EQ(Text(SetupWindow::kSetupTxtSpace),
                                   "Space Required: " + requiredText + "\nSpace Available: ???");
                         EXPECT_TRUE(Greyed(SetupWindow::kInstall));
                         // A single byte below the kilobytes required must be enough to grey the
                         // button.
                         qx_sys_set_free_space('C', int64_t(required) * 1024 - 1);
                         Window().SetEditText("C:\\Somewhere\\Deep");
                     }});
    steps.push_back({100, [&] {
                         EXPECT_TRUE(Greyed(SetupWindow::kInstall)) << Text(SetupWindow::kSetupTxtSpace);
                         // Past 2 TiB the megabytes times 1024 pass 32 bits.
                         qx_sys_set_free_space('C', int64_t(3) << 40);
                         Window().SetEditText("C:\\");
                     }});
    steps.push_back({100, [&] {
                         EXPECT_TRUE(Shown(SetupWindow::kInstall)) << Text(SetupWindow::kSetupTxtSpace);
                         // One byte is no whole megabyte, so Install is greyed again, ready for
                         // the change of page that follows.
                         qx_sys_set_free_space('C', 1);
                         Window().SetEditText("C:\\Tiny");
                     }});
    // The read-me page remembers a greyed Install and brings it back greyed.
    steps.push_back({100, [&] {
                         EXPECT_TRUE(Greyed(SetupWindow::kInstall));
                         Click(SetupWindow::kReadMe);
                     }});
    steps.push_back({100, [&] {
                         EXPECT_FALSE(Shown(SetupWindow::kInstall));
                         // Shown and greyed are separate states, and on the read-me page the
                         // button must be in neither. Back therefore cannot simply show it but has
                         // to restore the state it had.
                         EXPECT_FALSE(Greyed(SetupWindow::kInstall));
                         Click(SetupWindow::kBack);
                     }});
    steps.push_back({100, [&] {
                         EXPECT_TRUE(Greyed(SetupWindow::kInstall));
                         Click(SetupWindow::kCancel);
                     }});
    Run(steps);
}

// Install is enabled while the free space (whole megabytes) covers the
// kilobytes required, exactly too, and greyed one kilobyte short.
TEST_F(WizardTest, InstallIsEnabledAtExactlyTheSpaceRequired)
{
    // The 2 MB set free below are 2048 KB, so the first case is met exactly and the second misses
    // by one.
    const struct {
        int32_t requiredBytes;
        bool enabled;
    } cases[] = {{2048 * 1024, true}, {2049 * 1024, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requiredBytes);
        FreshRoot();
        ASSERT_TRUE(MakeApp(Container([&](ResourceContainer& edit) {
            // The space required is the sum of the entries size_01 to size_07. The first takes the
            // whole amount and the others 0, which makes the sum the case's own figure.
            for (int n = 1; n <= 7; ++n) {
                char key[40];
                std::snprintf(key, sizeof key, "Product>Deploy>size_%02d", n);
                EXPECT_TRUE(edit.SetInt(key, n == 1 ? c.requiredBytes : 0));
            }
        })));
        qx_sys_set_free_space('C', int64_t(2) << 20);
        std::vector<Step> steps = ToDestination();
        steps.push_back({100, [&] {
                             EXPECT_EQ(Text(SetupWindow::kSetupTxtSpace),
                                       "Space Required: " + std::to_string(c.requiredBytes >> 10) +
                                           " KB\nSpace Available: 2 MB");
                             EXPECT_EQ(Shown(SetupWindow::kInstall), c.enabled);
                             EXPECT_EQ(Greyed(SetupWindow::kInstall), !c.enabled);
                             Click(SetupWindow::kCancel);
                         }});
        Run(steps);
        m_app.reset();
    }
}

// The folder dialog takes its answer from the driver's queue, so an answer must be queued before
// the click that opens the dialog.
TEST_F(WizardTest, BrowsingChoosesTheFolderAndAddsTheProductFolder)
{
    ASSERT_TRUE(MakeApp(Container()));
    MakeFolder("C/Stuff");
    std::vector<Step> steps = ToDestination();
    steps.push_back({0, [&] {
                         qx::driver::Answer chosen;
                         chosen.result = 1;
                         chosen.text = "C:\\Stuff";
                         qx::driver::QueueAnswer(qx::driver::kBrowseFolder, chosen);
                         Click(SetupWindow::kBrowse);
                     }});
    steps.push_back({100, [&] {
                         EXPECT_STREQ(Window().GetEditText().CStr(), "C:\\Stuff\\Tarnell Quendle 2.0\\");
                         const auto browsed = qx::driver::JournalOf(qx::driver::kBrowseFolder);
                         // Stops the step here if nothing was recorded, since the lines below
                         // index the first entry.
                         ASSERT_EQ(browsed.size(), 1u);
                         EXPECT_EQ(browsed[0].Field("title"), "Please, choose destination folder...");
                         EXPECT_EQ(browsed[0].Field("flags"), "0x7");
                         // A default answer stands for a cancelled dialog. The edit must then keep
                         // the folder chosen before, with the product folder still in it just
                         // once.
                         qx::driver::Answer cancel;
                         qx::driver::QueueAnswer(qx::driver::kBrowseFolder, cancel);
                         Click(SetupWindow::kBrowse);
                     }});
    steps.push_back({100, [&] {
                         EXPECT_STREQ(Window().GetEditText().CStr(), "C:\\Stuff\\Tarnell Quendle 2.0\\");
                         Click(SetupWindow::kCancel);
                     }});
    Run(steps);
}

// The window's own blits leave out exactly the edit's rectangle.
TEST_F(WizardTest, ClipHoleIsTheEditsRectangle)
{
    ASSERT_TRUE(MakeApp(Container()));
    ASSERT_TRUE(CreateWindowOnly());
    HRGN clip = Window().GetClipRegion();
    ASSERT_NE(clip, nullptr);
    RECT edit{};
    GetWindowRect(Window().GetEditWindow(), &edit);
    RECT frame{};
    GetWindowRect(Window().GetHwnd(), &frame);
    // Both rectangles are in screen coordinates while the region counts from the window's own top
    // left corner, hence the subtraction.
    const int left = edit.left - frame.left, top = edit.top - frame.top;
    const int right = edit.right - frame.left, bottom = edit.bottom - frame.top;
    EXPECT_EQ(right - left, SetupWindow::kEditWidth);
    // Right and bottom lie one past the last pixel: an edit from 10 to 110 is 100 wide and ends at
    // column 109. So right - 1 and bottom - 1 are still in the hole, and all four corners are
    // probed.
    for (int x : {left, right - 1}) {
        for (int y : {top, bottom - 1})
            EXPECT_FALSE(PtInRegion(clip, x, y)) << x << "," << y;
    }
    // Points just beyond the right, left and lower edges must be drawn, so a hole even one pixel
    // too large on those sides fails.
    EXPECT_TRUE(PtInRegion(clip, right, bottom - 1));
    EXPECT_TRUE(PtInRegion(clip, left - 1, top));
    EXPECT_TRUE(PtInRegion(clip, left, bottom));
}

}  // namespace
