/*
 * Runs the open and save dialogs against a scripted system: a test queues the user's answers,
 * calls the dialog, then checks the files on disk and the journal of what the system was asked to
 * show. Answers have to be queued before the call that uses them. A save goes through a temporary
 * file that replaces the target only once the writer, the close and the move have all succeeded,
 * so the tests look both at the old contents and at the number of files left in the folder.
 */
#include "WindowTestSupport.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/base/StringArray.h"
#include "framework/windows/FileDialog.h"
#include "platform/sys_control.h"

namespace {

// Binary mode keeps the bytes as they were written. A file that can't be opened reads as an empty
// string, the same as an empty file.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reports success only if all 5 bytes were written, and leaves closing the file to the dialog.
bool WriteHello(File& file, void*)
{
    return file.Write("hello", 5) == 5;
}

// A writer that closes the file itself, as a resource container does.
bool WriteAndClose(File& file, void*)
{
    // The file is closed only after a complete write; a short write returns false with the file
    // still open.
    return file.Write("closed", 6) == 6 && file.Close();
}

// Puts bytes into the file before it reports failure, so a save that wrote straight to the target
// would be caught by its changed contents.
bool FailHalfway(File& file, void*)
{
    file.Write("partial", 7);
    return false;
}

}  // namespace

// Gives each test an empty folder of its own and a real owner window to pass to the dialogs.
class FileDialogTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The process id keeps test runs in parallel apart, and the test name keeps tests within
        // one process apart.
        folder =
            std::filesystem::temp_directory_path() / ("qx_filedialog_" + std::to_string(getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run with the same process id would upset the tests that
        // count directory entries.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(MakeWindow(owner, ownerBackground, 10, 10, 100, 100));
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder);
        WindowTest::TearDown();
    }
    // The Windows name of a Linux path: drive Z: is the root.
    static std::string WindowsPath(const std::filesystem::path& path)
    {
        std::string text = "Z:" + path.string();
        // For example /tmp/out.qdst becomes Z:\tmp\out.qdst.
        for (char& c : text)
            if (c == '/')
                c = '\\';
        return text;
    }
    static void Extensions(StringArray& list, std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            list.Append(String(name), 0);
    }

    std::filesystem::path folder;
    RecordingWindow owner;
    Sprite ownerBackground;
};

TEST_F(FileDialogTest, FilterListIsBuiltAndBounded)
{
    FileDialog dialog;
    StringArray first, second;
    Extensions(first, {"a", "b"});
    dialog.AddFilter(String("Settings"), first);
    // The written NUL and the literal's own terminator together form the double NUL that ends a
    // filter list. The used count leaves out the last one: 8 + 1 + 7 + 1 = 17 of the 18 bytes.
    const char expected[] = "Settings\0*.a;*.b\0";
    ASSERT_EQ(dialog.GetFilterBytesUsed(), sizeof expected - 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(dialog.GetFilterBytes()), sizeof expected),
              std::string(expected, sizeof expected));
    EXPECT_STREQ(dialog.GetDefaultExtension().CStr(), "a");

    Extensions(second, {"png"});
    dialog.AddFilter(String("Images"), second);
    // The new filter adds 6 + 1 + 5 + 1 = 13 bytes. It starts on the former closing NUL, at offset
    // 17, so the list stays unbroken, and a new closing NUL follows it.
    EXPECT_EQ(dialog.GetFilterBytesUsed(), sizeof expected - 1 + 13);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(dialog.GetFilterBytes()) + sizeof expected - 1, 14),
              std::string("Images\0*.png\0\0", 14));
    // The default extension is the first one of the filter added last.
    EXPECT_STREQ(dialog.GetDefaultExtension().CStr(), "png");

    String huge;
    huge.SetLength(990);
    const uint32_t before = dialog.GetFilterBytesUsed();
    // A filter that doesn't fit is dropped whole: neither the list nor the default extension
    // changes.
    dialog.AddFilter(huge, second);
    EXPECT_EQ(dialog.GetFilterBytesUsed(), before);
    EXPECT_STREQ(dialog.GetDefaultExtension().CStr(), "png");

    // A filter counts its description, a NUL, "*.ext" and ';' for each
    // extension and two NULs: 30 bytes used + 960 + 10 reach 1000, one less fits.
    StringArray third;
    Extensions(third, {"qdst"});
    String longest;
    longest.SetLength(960);
    dialog.AddFilter(longest, third);
    EXPECT_EQ(dialog.GetFilterBytesUsed(), before);
    EXPECT_STREQ(dialog.GetDefaultExtension().CStr(), "png");
    longest.SetLength(959);
    dialog.AddFilter(longest, third);
    // The list grows by 967 bytes although the limit check counted 969, because the ';' after the
    // last extension and the closing NUL are not part of the used count.
    ASSERT_EQ(dialog.GetFilterBytesUsed(), before + 959 + 1 + 6 + 1);
    EXPECT_STREQ(dialog.GetDefaultExtension().CStr(), "qdst");
    const auto* bytes = reinterpret_cast<const char*>(dialog.GetFilterBytes());
    EXPECT_EQ(std::string(bytes + before + 959, 9), std::string("\0*.qdst\0\0", 9));
}

TEST_F(FileDialogTest, SaveWritesTheChosenFileAndKeepsTheOldOneWhenTheWriterFails)
{
    const std::filesystem::path target = folder / "out.qdst";
    {
        std::ofstream(target, std::ios::binary) << "old contents";
    }
    FileDialog dialog;
    // Reply 1 with a path stands for a user who chose that file; reply 0 stands for a cancelled
    // dialog.
    qx::driver::QueueAnswer(qx::driver::kSaveFile, Reply(1, WindowsPath(target)));
    EXPECT_FALSE(dialog.RunSave(&FailHalfway, nullptr, &owner));
    EXPECT_EQ(ReadAll(target), "old contents");
    // Only the old target may remain, so the temporary file has to be removed after a failure.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);

    qx::driver::QueueAnswer(qx::driver::kSaveFile, Reply(1, WindowsPath(target)));
    EXPECT_TRUE(dialog.RunSave(&WriteHello, nullptr, &owner));
    EXPECT_EQ(ReadAll(target), "hello");
    EXPECT_STREQ(dialog.GetResultPath().CStr(), WindowsPath(target).c_str());
    // The owner must accept input again once the dialog has returned.
    EXPECT_TRUE(IsWindowEnabled(owner.GetHwnd()));

    qx::driver::QueueAnswer(qx::driver::kSaveFile, Reply(1, WindowsPath(target)));
    // The file is already closed when the writer returns, and the save must still count as
    // finished and be moved into place.
    EXPECT_TRUE(dialog.RunSave(&WriteAndClose, nullptr, &owner));
    EXPECT_EQ(ReadAll(target), "closed");

    qx::driver::QueueAnswer(qx::driver::kSaveFile, Reply(0));
    // Cancelling returns false just as a failed save does, so the return value alone doesn't tell
    // them apart.
    EXPECT_FALSE(dialog.RunSave(&WriteHello, nullptr, &owner));
}

// The writer succeeded but the file could not be finished or put in place:
// the user is told, and the old file stays.
TEST_F(FileDialogTest, ASaveThatCannotBeFinishedSaysSoAndKeepsTheOldFile)
{
    const std::filesystem::path target = folder / "out.qdst";
    for (const char* fault : {"close", "move"}) {
        SCOPED_TRACE(fault);
        {
            // Each pass needs the old contents afresh. The unnamed stream closes at the end of the
            // statement, before the dialog touches the file.
            std::ofstream(target, std::ios::binary) << "old contents";
        }
        // Without this the second pass would also count the message box of the first.
        qx::driver::ClearJournal();
        if (std::string(fault) == "close")
            qx_sys_set_close_fails(true);
        else
            qx_sys_fail_move_from("*.qxtmp");
        FileDialog dialog;
        qx::driver::QueueAnswer(qx::driver::kSaveFile, Reply(1, WindowsPath(target)));
        qx::driver::QueueAnswer(qx::driver::kMessageBox, Reply(IDOK));
        const bool saved = dialog.RunSave(&WriteHello, nullptr, &owner);
        // Both faults are lifted before the checks, because a failing ASSERT leaves the test at
        // once and would carry the fault into later tests.
        qx_sys_set_close_fails(false);
        qx_sys_fail_move_from(nullptr);
        EXPECT_FALSE(saved);
        const auto boxes = qx::driver::JournalOf(qx::driver::kMessageBox);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Field("text"), "Can't Open file for writing.\nChoose another location.");
        EXPECT_EQ(ReadAll(target), "old contents");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    }
}

TEST_F(FileDialogTest, SaveIntoAMissingFolderSaysSo)
{
    FileDialog dialog;
    qx::driver::QueueAnswer(qx::driver::kSaveFile, Reply(1, WindowsPath(folder / "missing" / "x.qdst")));
    qx::driver::QueueAnswer(qx::driver::kMessageBox, Reply(IDOK));
    // The parent folder doesn't exist, so no file can be created there. This also covers a save
    // without an owner window.
    EXPECT_FALSE(dialog.RunSave(&WriteHello, nullptr, nullptr));
    const auto boxes = qx::driver::JournalOf(qx::driver::kMessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Field("text"), "Can't Open file for writing.\nChoose another location.");
    EXPECT_EQ(boxes[0].Field("caption"), "Error");
}

TEST_F(FileDialogTest, OpenChecksThatTheFileIsThere)
{
    const std::filesystem::path existing = folder / "in.qdst";
    {
        std::ofstream(existing, std::ios::binary) << "data";
    }
    FileDialog dialog;
    qx::driver::QueueAnswer(qx::driver::kOpenFile, Reply(1, WindowsPath(existing)));
    ASSERT_TRUE(dialog.RunOpen(&owner));
    File file;
    // RunOpen only lets the user choose and checks the path; the file is opened here, into the
    // caller's object.
    ASSERT_TRUE(dialog.OpenResult(file, kFileRead));
    char buffer[4];
    EXPECT_EQ(file.Read(buffer, 4), 4);

    qx::driver::QueueAnswer(qx::driver::kOpenFile, Reply(1, WindowsPath(folder / "gone.qdst")));
    qx::driver::QueueAnswer(qx::driver::kMessageBox, Reply(IDOK));
    // The system dialog returned a path, but the file is missing, so the user gets one message and
    // the call fails.
    EXPECT_FALSE(dialog.RunOpen(&owner));
    const auto boxes = qx::driver::JournalOf(qx::driver::kMessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Field("text"), "Can't access this file.");
}

TEST_F(FileDialogTest, HandsTheSettingsToTheSystemDialog)
{
    FileDialog dialog;
    StringArray extensions;
    Extensions(extensions, {"qdst"});
    dialog.AddFilter(String("Settings"), extensions);
    dialog.SetTitle(String("Save Settings"));
    dialog.SetInitialDirectory(String("presets"));
    String longName;
    // A name of 300 characters is cut to 259, which with its NUL fills MAX_PATH.
    longName.SetLength(300);
    dialog.SetFileName(longName);
    qx::driver::QueueAnswer(qx::driver::kSaveFile, Reply(0));
    EXPECT_FALSE(dialog.RunSave(&WriteHello, nullptr, &owner));
    const auto saves = qx::driver::JournalOf(qx::driver::kSaveFile);
    ASSERT_EQ(saves.size(), 1u);
    // The journal shows the NUL between description and pattern as '|'.
    EXPECT_EQ(saves[0].Field("filter"), "Settings|*.qdst");
    EXPECT_EQ(saves[0].Field("defExt"), "qdst");
    EXPECT_EQ(saves[0].Field("title"), "Save Settings");
    EXPECT_EQ(saves[0].Field("file").size(), 259u);
    const std::string folder = saves[0].Field("initialDir");
    // The relative name was turned into a longer path with a closing backslash; the 9 characters
    // compared are \presets\.
    EXPECT_EQ(folder.substr(folder.size() - 9), "\\presets\\");

    // Opening: no filter added shows every file, and the preset name is not used.
    FileDialog open;
    open.SetFileName(String("ignored"));
    qx::driver::QueueAnswer(qx::driver::kOpenFile, Reply(0));
    EXPECT_FALSE(open.RunOpen(nullptr));
    const auto opens = qx::driver::JournalOf(qx::driver::kOpenFile);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].Field("filter"), "");
    EXPECT_EQ(opens[0].Field("file"), "");
}
