// Pellick's application object: the container in its own resources, the
// payload list, and the documents the build made for the payload.
#ifndef QX_PELLICK_CONTAINER
#error "QX_PELLICK_CONTAINER is not defined: the build packed no Pellick container (groff, python3)"
#endif

#include <fstream>
#include <iterator>

#include "framework/controls/ScrollBar.h"
#include "framework/windows/WinMain.h"
#include "support/RunCommand.h"
#include "tests/setup/WizardFixture.h"

namespace {

using SetupAppTest = WizardTest;

// The list is read back entry by entry and compared with a fixed table; the install writes and
// records the files in this same order.
TEST_F(SetupAppTest, PayloadListReadsInItsOrder)
{
    ASSERT_TRUE(MakeApp(Container()));
    ASSERT_EQ(m_app->GetTotalFiles(), 7u);
    const struct {
        const char* name;
        const char* shortcut;
    } expected[] = {
        {"resource.qxs4", ""},     {"help.pdf", "Quendle 2.0 User Guide"}, {"License.pdf", "Tarnell License Agreement"},
        {"ReadMe.txt", "Read Me"}, {"EnableWindowShadows.txt", ""},        {"Tobrin.exe", "Uninstall"},
        {"Quendle2.8bf", ""}};
    // Entries are counted from 0 and keys from 1: i = 0 belongs to file_01 and i = 6 to file_07.
    for (uint32_t i = 0; i < 7; ++i) {
        const DeployEntry entry = m_app->GetDeployEntry(i);
        String key;
        key.Format("Product>Deploy>file_%02u", i + 1);
        EXPECT_STREQ(entry.key.CStr(), key.CStr());
        EXPECT_STREQ(entry.name.CStr(), expected[i].name);
        EXPECT_STREQ(entry.shortcut.CStr(), expected[i].shortcut);
        // The flag follows from the shortcut's name: resource.qxs4 with "" gives 0, ReadMe.txt
        // with "Read Me" gives 1.
        EXPECT_EQ(entry.hasShortcut, expected[i].shortcut[0] != 0 ? 1 : 0);
        EXPECT_STREQ(entry.folder.CStr(), "");
    }
}

// The table's cases go through Container's edit, the way other tests make containers that do open,
// so what is refused there is the list's content. The last case damages the finished file instead.
TEST_F(SetupAppTest, AnIncompleteOrDamagedContainerIsRefused)
{
    const struct {
        const char* name;
        std::function<void(ResourceContainer&)> edit;
    } cases[] = {
        {"no icon_05", [](ResourceContainer& c) { EXPECT_TRUE(c.DeletePath("Product>Deploy>icon_05")); }},
        {"no size_07", [](ResourceContainer& c) { EXPECT_TRUE(c.DeletePath("Product>Deploy>size_07")); }},
        {"no TotalFiles", [](ResourceContainer& c) { EXPECT_TRUE(c.DeletePath("Product>Deploy>TotalFiles")); }},
        {"a name of another type",
         [](ResourceContainer& c) {
             // The path is deleted first and then set as an integer, so the key is present and
             // only its type is wrong. A check for presence alone would let it through.
             EXPECT_TRUE(c.DeletePath("Product>Deploy>name_02"));
             EXPECT_TRUE(c.SetInt("Product>Deploy>name_02", 2));
         }},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(MakeApp(Container(c.edit))) << c.name;
        m_app.reset();
    }
    // Every key present but one byte changed: the digest refuses it.
    Container();
    std::string bytes = Get("C/setup.qxs4");
    // XOR with a value other than zero is certain to change the byte, and the length stays the
    // same, so only the content can give the damage away.
    bytes[bytes.size() / 3] ^= 0x40;
    Put("C/setup.qxs4", bytes);
    // The app is set up by hand here so that the changed file on the disk is what gets opened.
    m_app = std::make_unique<SetupApp>();
    SkinApp::SetGlobal(m_app.get());
    EXPECT_FALSE(m_app->OpenSkinFromFile("C:\\setup.qxs4", true));
}

// An empty icon_02 is valid and means "no shortcut", whereas a missing icon key makes the whole
// container refused.
TEST_F(SetupAppTest, AnEmptyShortcutNameKeepsTheEntryWithoutAShortcut)
{
    ASSERT_TRUE(
        MakeApp(Container([](ResourceContainer& c) { EXPECT_TRUE(c.SetString("Product>Deploy>icon_02", "")); })));
    ASSERT_EQ(m_app->GetTotalFiles(), 7u);
    EXPECT_EQ(m_app->GetDeployEntry(1).hasShortcut, 0);
    EXPECT_STREQ(m_app->GetDeployEntry(1).name.CStr(), "help.pdf");
}

// This test program carries no setup container: Run says the setup file is
// corrupt, shows no window, and WinMain ends with -1.
TEST_F(SetupAppTest, WithoutItsContainerTheProgramEndsAtOnce)
{
    // The test keeps no pointer to the app and never deletes it: WinMain must have cleared the
    // global by the time it returns.
    SkinApp::SetGlobal(new SetupApp());
    qx::driver::Answer ok;
    // The answer has to be queued before WinMain is called, because the box opens inside that call
    // and the test gets control back only afterwards.
    qx::driver::QueueAnswer(qx::driver::kMessageBox, ok);
    EXPECT_EQ(WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWNORMAL), -1);
    EXPECT_EQ(SkinApp::GetGlobal(), nullptr);
    const auto boxes = qx::driver::JournalOf(qx::driver::kMessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Field("caption"), "Corrupt Setup File!");
    EXPECT_EQ(boxes[0].Field("text"), "Corrupt Setup File!\n\nPlease, download file again.");
    EXPECT_EQ(boxes[0].Field("icon"), "error");
    // No window exists at this point, so the box has no owner.
    EXPECT_EQ(boxes[0].Field("owner"), "");
}

// What the wizard needs of its skin: every element, no Disabled image (a
// disabled control vanishes at opacity 0 or greys at 80), everything that
// takes a click inside the display (the rest of the window drags it).
TEST_F(SetupAppTest, TheSkinHasWhatTheWizardNeeds)
{
    ASSERT_TRUE(MakeApp(Container()));
    ResourceContainer& skin = *m_app->GetSkinContainer();
    String path;
    uint32_t offset = 0;
    // The walk visits every path of the container and ends at the first index that GetPathAt turns
    // down.
    for (uint32_t i = 0; skin.GetPathAt(i, path, offset); ++i)
        EXPECT_EQ(std::string(path.CStr()).find(">Disabled"), std::string::npos) << path.CStr();
    for (const char* font : {"AG_Helv_15_Bold", "Vdn_10_Regular", "Vdn_10_Bold"})
        EXPECT_EQ(skin.GetType((std::string("UIResources>Fonts>") + font).c_str()), kBlob) << font;
    int16_t rect[4] = {};
    const char* const sides[] = {"Left", "Top", "Right", "Bottom"};
    // The rectangle is stored as four separate shorts, one per side. The values are kept, since
    // the real edit window is compared with them at the end.
    for (int k = 0; k < 4; ++k)
        ASSERT_TRUE(skin.GetShort((std::string("UIResources>Edits>Path>Rect ") + sides[k]).c_str(), rect[k]));
    EXPECT_EQ(rect[0], 56);
    EXPECT_EQ(rect[1], 106);
    EXPECT_EQ(rect[2], 419);
    EXPECT_EQ(rect[3], 125);

    // The checks above need only the container; from here on the controls must exist.
    ASSERT_TRUE(CreateWindowOnly());
    EXPECT_LE(Window().GetWidth(), 700);
    EXPECT_LE(Window().GetHeight(), 600);
    // The control identifiers run from 0 to kControlCount - 1, so this loop catches an element
    // that the skin lacks or names differently.
    for (int i = 0; i < SetupWindow::kControlCount; ++i)
        EXPECT_NE(Control(SetupWindow::Control(i)), nullptr) << "control " << i;
    ControlRect lcd;
    Control(SetupWindow::kLcd)->GetRect(lcd);
    for (auto c :
         {SetupWindow::kCancel, SetupWindow::kAgree, SetupWindow::kInstall, SetupWindow::kReadMe, SetupWindow::kBack,
          SetupWindow::kBrowse, SetupWindow::kFinish, SetupWindow::kAddIcons, SetupWindow::kAgreementScroll}) {
        ControlRect r;
        Control(c)->GetRect(r);
        // For the scroll bar the track is what must lie inside the display, so it takes the place
        // of the control's whole rectangle.
        if (c == SetupWindow::kAgreementScroll)
            r = static_cast<ScrollBar*>(Control(c))->GetTrack();
        EXPECT_TRUE(r.left >= lcd.left && r.top >= lcd.top && r.right <= lcd.right && r.bottom <= lcd.bottom)
            << Control(c)->GetName();
        // The middle of the control is probed: one reaching from 100 to 140 is tested at 120. If
        // that point dragged the window, a click there would not reach the control.
        EXPECT_FALSE(Window().HitDragArea(int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)));
    }
    // The opposite check, two pixels outside the display's corner: without it a HitDragArea that
    // always said no would pass.
    EXPECT_TRUE(Window().HitDragArea(int16_t(lcd.left - 2), int16_t(lcd.top - 2)));
    RECT edit{};
    GetWindowRect(Window().GetEditWindow(), &edit);
    RECT frame{};
    GetWindowRect(Window().GetHwnd(), &frame);
    // The edit field is a window of its own with screen coordinates, so the frame's origin is
    // subtracted before comparing with the skin's values.
    EXPECT_EQ(edit.left - frame.left, rect[0]);
    EXPECT_EQ(edit.bottom - frame.top, rect[3]);
}

// The user guide and the licence are real PDF documents: a PDF reader
// finds their pages and their text.
TEST(SetupDocuments, ThePdfFilesReadInAPdfReader)
{
    // The shell's command -v prints nothing for a program it cannot find, so empty output means
    // the tool is missing and the test is skipped, not failed.
    if (RunCommand("command -v pdftotext").empty() || RunCommand("command -v pdfinfo").empty())
        GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo) is not installed";
    const struct {
        const char* file;
        const char* title;
        const char* phrase;
    } documents[] = {{"help.pdf", "QUENDLE 2.0 USER GUIDE", "CURL AND FOLD"},
                     {"License.pdf", "TARNELL QUENDLE 2.0 - LICENCE AGREEMENT", "NO WARRANTY"}};
    for (const auto& d : documents) {
        const std::string path = std::string(QX_PELLICK_FILES) + "/" + d.file;
        // The quotes keep a path with spaces in one piece, and 2>&1 brings the tool's error
        // messages into the text searched for "Error" below.
        const std::string info = RunCommand("pdfinfo '" + path + "' 2>&1");
        EXPECT_NE(info.find("Pages:"), std::string::npos) << info;
        EXPECT_EQ(info.find("Error"), std::string::npos) << info;
        const std::string text = RunCommand("pdftotext '" + path + "' - 2>&1");
        // Searching backwards from position 0 can match only at the very start, so the title must
        // open the document; the phrase may stand anywhere.
        EXPECT_EQ(text.rfind(d.title, 0), 0u) << text;
        EXPECT_NE(text.find(d.phrase), std::string::npos) << d.file;
    }
}

}  // namespace
