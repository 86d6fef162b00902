// Settings files saved and loaded through the file dialogs, damaged files
// refused, and the PSD export read back.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "CurlMainWindowTestSupport.h"
#include "framework/base/File.h"
#include "framework/imaging/PsdCodec.h"
#include "support/FileContents.h"
#include "support/RunCommand.h"

using namespace mainwin;

namespace {

// These tests drive the main window through queued steps and compare files on disk with the
// plugin's parameters. A stored settings file is six header characters followed by the block that
// CurlParams::Store writes. Dialog answers are set before the click or key that needs them, and
// files the window writes are read in a later step or after Run returns. Run ends with
// kHostUserCanceled because the last step clicks Cancel, and stepsLeft at 0 shows that the window
// did not close early.
constexpr const char* kCorrupt = "Unknow file format or file corrupt...";

// A settings file of the parameters; `edit` may change the stored bytes.
std::vector<uint8_t> SettingsBytes(const CurlParams& params)
{
    // The six characters come first and the parameter block starts at offset 6. A saved file
    // measures 602 bytes, which leaves 596 for the block.
    std::vector<uint8_t> bytes = {'Q', 'X', 'Q', 'D', '2', '0'};
    bytes.resize(6 + CurlParams::kStoredSize);
    params.Store(bytes.data() + 6);
    return bytes;
}

// Angle 123 is saved, then 200 is typed, so each later load can be told apart: a refused file must
// leave 200 and the intact one must bring 123 back.
TEST_F(MainWindowTest, SettingsFilesRoundTripAndDamagedOnesAreRefused)
{
    const std::filesystem::path folder = Folder();
    const std::filesystem::path saved = folder / "mine.qdst";
    std::vector<uint8_t> good;
    MainWindowSteps steps;
    steps.Add([](CurlMainWindow& w) {
        TypeInto(w, "Main_Angle", "123");
        qx::driver::Key(VK_RETURN);
    });
    steps.Add([&](CurlMainWindow& w) {
        // The file answer and the menu choice are both set before the click on the menu button,
        // which is what uses them.
        AnswerFile(qx::driver::kSaveFile, saved);
        ChooseFromMenu("Save Settings...");
        ClickControl(w, "Main_MnMain");
    });
    steps.Add([&](CurlMainWindow& w) {
        // Read in the step after the save, when the file has been written. The bytes are also kept
        // for the checks after Run.
        good = FileBytes(saved);
        // Damaged copies: short, long, and of another kind.
        std::vector<uint8_t> bytes = good;
        // One byte less than the 602 of a good file, then one byte more: the size has to match
        // exactly, not just reach a minimum.
        bytes.pop_back();
        WriteFileBytes(folder / "short.qdst", bytes);
        bytes = good;
        bytes.push_back(0);
        WriteFileBytes(folder / "long.qdst", bytes);
        bytes = good;
        // The header becomes QXQD21 while the size stays right, so this copy can be refused on its
        // header alone.
        bytes[5] = '1';
        WriteFileBytes(folder / "other.qdst", bytes);
        TypeInto(w, "Main_Angle", "200");
        qx::driver::Key(VK_RETURN);
    });
    // Each damaged copy takes two steps, one to load it and one to check. The name is captured by
    // value because the loop variable is gone when the steps run.
    for (const char* name : {"short.qdst", "long.qdst", "other.qdst"}) {
        steps.Add([&folder, name](CurlMainWindow&) {
            AnswerFile(qx::driver::kOpenFile, folder / name);
            AnswerMessage();
            qx::driver::Key('L', false, true);
        });
        steps.Add([name](CurlMainWindow& w) {
            SCOPED_TRACE(name);
            EXPECT_EQ(LastMessage(), kCorrupt);
            // The angle typed before the load must survive, so a refused file may not leave some
            // of its values behind.
            EXPECT_EQ(w.GetPlugin()->GetParams().angle, 200.0f);
        });
    }
    steps.Add([&](CurlMainWindow&) {
        AnswerFile(qx::driver::kOpenFile, saved);
        qx::driver::Key('L', false, true);
    });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_EQ(w.GetPlugin()->GetParams().angle, 123.0f);
        EXPECT_EQ(TextOf(w, "Main_Angle"), "123");
        ClickControl(w, "Main_Cancel");
    });
    EXPECT_EQ(Run(steps), kHostUserCanceled);
    EXPECT_EQ(stepsLeft, 0u);
    ASSERT_EQ(good.size(), 602u);
    EXPECT_EQ(std::string(good.begin(), good.begin() + 6), "QXQD20");
    // One box for each of the three damaged copies; the save and the last, good load add none.
    EXPECT_EQ(qx::driver::JournalOf(qx::driver::kMessageBox).size(), 3u);
}

// A loaded file is taken whole, as every store is: the window then shows it
// as its controls can (an angle wrapped, other values clamped), and only an
// unended path is mended.
TEST_F(MainWindowTest, ALoadedFileIsUsedAsItIsWithItsPathsEnded)
{
    CurlParams params;
    params.SetDefaults();
    // Obliquity and angle are out of range on purpose, while 37.5 is a level that the controls can
    // show exactly and so must come through unchanged.
    params.obliquity = 150;
    params.angle = 400;
    params.level = 37.5f;
    params.frontContent.kind = kContentFileTile;
    // A marker to search for in the stored bytes, so that the test does not depend on the offset
    // of the path field.
    std::strcpy(params.frontContent.path, "MARK");
    std::vector<uint8_t> bytes = SettingsBytes(params);
    // The front's path filled to the last byte of its field, without an end.
    const auto mark = std::search(bytes.begin(), bytes.end(), std::begin("MARK"), std::end("MARK") - 1);
    // Must stop the test here: without a match the fill below would write past the end of the
    // vector.
    ASSERT_NE(mark, bytes.end());
    // All kPathSize bytes become 'a', so the field holds no terminating zero. The loaded path must
    // then be one character shorter, its last byte given up for the end.
    std::fill(mark, mark + PageContent::kPathSize, uint8_t('a'));
    const std::filesystem::path file = Folder() / "odd.qdst";
    WriteFileBytes(file, bytes);

    MainWindowSteps steps;
    steps.Add([&](CurlMainWindow&) {
        AnswerFile(qx::driver::kOpenFile, file);
        qx::driver::Key('L', false, true);
    });
    steps.Add([](CurlMainWindow& w) {
        const CurlParams& p = w.GetPlugin()->GetParams();
        EXPECT_EQ(TextOf(w, "Main_Obliquity"), "100");
        EXPECT_EQ(p.obliquity, 100.0f);
        // 400 wraps to 400 - 360 = 40, whereas 400 typed into the box is clamped to 359.
        EXPECT_EQ(TextOf(w, "Main_Angle"), "40");
        EXPECT_EQ(p.angle, 40.0f);
        EXPECT_EQ(p.level, 37.5f);
        EXPECT_EQ(std::strlen(p.frontContent.path), PageContent::kPathSize - 1);
        // No such file: the side quietly takes the background colour.
        EXPECT_EQ(p.frontContent.kind, kContentBackground);
        ClickControl(w, "Main_Cancel");
    });
    EXPECT_EQ(Run(steps), kHostUserCanceled);
    EXPECT_EQ(stepsLeft, 0u);
    EXPECT_TRUE(qx::driver::JournalOf(qx::driver::kMessageBox).empty());
}

// The exported file is read back twice: by the project's own PsdCodec, and by psd_tools where that
// is installed.
TEST_F(MainWindowTest, PsdExportWritesTheRenderedLayer)
{
    MakeTarget(kHostModeGrayScale, 120, 80);
    host.settings.filterCase = kFilterCaseFlatImageNoSelection;
    host.document.horizontalDpi = 72;
    host.document.verticalDpi = 300;
    const std::filesystem::path out = Folder() / "sheet.psd";
    MainWindowSteps steps;
    steps.Add([&](CurlMainWindow& w) {
        AnswerFile(qx::driver::kSaveFile, out);
        ClickControl(w, "Main_Export");
    });
    steps.Add([](CurlMainWindow& w) { ClickControl(w, "Main_Cancel"); });
    EXPECT_EQ(Run(steps), kHostUserCanceled);
    EXPECT_EQ(stepsLeft, 0u);
    EXPECT_TRUE(qx::driver::JournalOf(qx::driver::kMessageBox).empty());

    File in;
    ASSERT_TRUE(in.Open(String(WindowsName(out).c_str()), kFileRead));
    PsdCodec codec;
    ASSERT_TRUE(codec.ReadLayersFromFile(in));
    ASSERT_EQ(codec.GetLayerCount(), 1);
    EXPECT_EQ(codec.GetColorMode(), kColorModeGrey);
    EXPECT_STREQ(codec.GetLayer(0)->name, "Quendle 2.0");
    EXPECT_EQ(codec.GetLayer(0)->channelCount, 2);

    // Placed after the PsdCodec checks, so those still count on a machine without psd_tools.
    if (!HasPsdTools())
        GTEST_SKIP() << "python3 psd_tools is not installed";
    const std::string script =
        "from psd_tools import PSDImage\n"
        "import sys\n"
        "p = PSDImage.open(sys.argv[1])\n"
        "l = list(p)[0]\n"
        "print(int(p.color_mode), len(list(p)), l.name)\n";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before Python opens it.
    std::ofstream(Folder() / "check.py") << script;
    // Error output is merged in, so a Python failure shows up in the message of the check below.
    const std::string said =
        RunCommand("/usr/bin/python3 " + (Folder() / "check.py").string() + " " + out.string() + " 2>&1");
    // The first 1 is the PSD colour mode for greyscale, the second the number of layers. Searching
    // instead of comparing allows for other output around the line.
    EXPECT_NE(said.find("1 1 Quendle 2.0"), std::string::npos) << said;
}

// Escape must stop the export alone. Had it closed the window too, Run would still return
// kHostUserCanceled, but the Cancel step would be left over and stepsLeft would not be 0.
TEST_F(MainWindowTest, EscapeDuringTheExportLeavesNoFileAndNoMessage)
{
    const std::filesystem::path out = Folder() / "stopped.psd";
    MainWindowSteps steps;
    steps.Add([&](CurlMainWindow& w) {
        AnswerFile(qx::driver::kSaveFile, out);
        ClickControl(w, "Main_Export");
        // Sent in the same step as the click, so that the key arrives for the export and not after
        // the next step has begun.
        qx::driver::KeyDown(VK_ESCAPE);
        qx::driver::KeyUp(VK_ESCAPE);
    });
    steps.Add([](CurlMainWindow& w) { ClickControl(w, "Main_Cancel"); });
    EXPECT_EQ(Run(steps), kHostUserCanceled);
    EXPECT_EQ(stepsLeft, 0u);
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_TRUE(qx::driver::JournalOf(qx::driver::kMessageBox).empty());
}

}  // namespace
