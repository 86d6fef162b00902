/*
 * Runs small batch files through the interpreter on a temporary drives root and checks what they
 * did to the files, what they printed and how they ended. A test writes its files with Put, calls
 * Run, then compares the outcome word, statement count and output, and asks GetFileAttributesA
 * what is left on the drive. Expansion of a line is also tested alone, through Expand, with no
 * file behind it. The last test needs no drives root and covers the ANSI and OEM conversions by
 * themselves.
 */
#include <string>
#include <vector>

#include "platform/BatchInterpreter.h"
#include "platform/driver.h"
#include "sys_fixture.h"

namespace {

class Batch : public SysTest {
protected:
    void SetUp() override
    {
        SysTest::SetUp();
        // The journal is kept outside the interpreter object, so entries of earlier runs could
        // otherwise be counted by the test that expects exactly one kBatchRun entry.
        qx::driver::ClearJournal();
    }

    // Builds a new interpreter for each call, so the arguments and the cap belong to that run
    // alone. The default cap is far above the handful of statements a terminating script here
    // needs.
    qxsys::BatchInterpreter::Result Run(const std::string& windowsPath, uint64_t cap = 1000,
                                        std::vector<std::string> arguments = {})
    {
        qxsys::BatchInterpreter batch(windowsPath, std::move(arguments), qxsys::WinPath{'C', {}, false});
        return batch.Run(cap);
    }
};

const char* const kInstalled = "C/Program Files/Tarnell Quendle 2.0/";

// The lines an uninstaller leaves behind for an installation with spaces in its path.
const char* const kRemover =
    ":Repeat\r\n"
    "del \"C:\\Program Files\\Tarnell Quendle 2.0\\Tobrin.exe\"\r\n"
    "if exist \"C:\\Program Files\\Tarnell Quendle 2.0\\Tobrin.exe\" goto Repeat\r\n"
    "del \"C:\\Program Files\\Tarnell Quendle 2.0\\help.pdf\"\r\n"
    "del \"C:\\Program Files\\Tarnell Quendle 2.0\\Uninstall.conf\"\r\n"
    "rmdir \"C:\\Program Files\\Tarnell Quendle 2.0\"\r\n"
    "del \"C:\\QXRemover.bat\"\r\n";

TEST_F(Batch, TheRemoverDeletesEverythingAndItselfThenEnds)
{
    for (const char* name : {"Tobrin.exe", "help.pdf", "Uninstall.conf"})
        Put(std::string(kInstalled) + name, "x");
    Put("C/QXRemover.bat", kRemover);
    const auto result = Run("C:\\QXRemover.bat");
    EXPECT_EQ(result.outcome, "deleted");
    // All seven lines count, the label included. The first del succeeds, so the "if exist" line
    // does not jump back and no line runs twice.
    EXPECT_EQ(result.statements, 7u);
    // The last statement deletes the script itself. Looking for a further line then finds no file,
    // which gives this message and the outcome "deleted" instead of "end".
    EXPECT_EQ(result.output, "The batch file cannot be found.\r\n");
    EXPECT_EQ(GetFileAttributesA("C:\\Program Files\\Tarnell Quendle 2.0"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesA("C:\\QXRemover.bat"), INVALID_FILE_ATTRIBUTES);
    // Only the folder named in the script goes; its parent must survive.
    EXPECT_EQ(GetFileAttributesA("C:\\Program Files"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    const auto runs = qx::driver::JournalOf(qx::driver::kBatchRun);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Field("outcome"), "deleted");
    EXPECT_EQ(runs[0].Field("statements"), "7");
}

TEST_F(Batch, AFileThatStaysLockedLoopsUntilTheCap)
{
    Put(std::string(kInstalled) + "Tobrin.exe", "x");
    Put("C/QXRemover.bat", kRemover);
    // From here the program counts as running, so del is refused and "if exist" keeps jumping back
    // to the label. The file has to be put there first.
    qx_sys_start_program("C:\\Program Files\\Tarnell Quendle 2.0\\Tobrin.exe");
    const auto result = Run("C:\\QXRemover.bat", 301);
    EXPECT_EQ(result.outcome, "cap");
    EXPECT_EQ(result.statements, 301u);
    EXPECT_NE(GetFileAttributesA("C:\\Program Files\\Tarnell Quendle 2.0\\Tobrin.exe"), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(result.output.find("Access is denied."), std::string::npos);
}

TEST_F(Batch, LinesAreExpandedAsTheCommandProcessorDoes)
{
    // Nothing is written at this path; it only supplies the text for %0.
    qxsys::BatchInterpreter batch("C:\\run.bat", {"first", "two words"}, qxsys::WinPath{'C', {}, false});
    // Variable names are matched without regard to case and an unset one becomes nothing. In
    // "C:\5% a\6% b" the text between the two signs, " a\6", is taken as a name; it is unset, so
    // "C:\5" and " b" are joined. %* joins the arguments with a space and adds no quotes.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"100%% sure", "100% sure"},
        {"%1 and %2 of %0", "first and two words of C:\\run.bat"},
        {"[%*] [%3]", "[first two words] []"},
        {"%SystemDrive%\\x %systemroot%", "C:\\x C:\\WINDOWS"},
        {"a%NOT_SET%b", "ab"},
        {"C:\\50% off\\x.txt", "C:\\50 off\\x.txt"},  // a lone percent sign vanishes
        {"C:\\5% a\\6% b", "C:\\5 b"},  // two pair up as a variable
        {"end%", "end"},
    };
    for (const auto& [line, expanded] : cases)
        EXPECT_EQ(batch.Expand(line), expanded) << line;
}

TEST_F(Batch, PercentSignsAndSpacesInPaths)
{
    // The two folders differ in how the script writes them: the first with a doubled sign, which
    // becomes one and reaches the real name, the second with a single sign, which is dropped so
    // that del looks in "C:\50 off".
    Put("C/100% sure/a b.txt", "x");
    Put("C/50% off/x.txt", "x");
    Put("C/t.bat",
        "del \"C:\\100%% sure\\a b.txt\"\r\n"
        "del \"C:\\50% off\\x.txt\"\r\n");
    const auto result = Run("C:\\t.bat");
    // A del that finds nothing prints its message but does not stop the script.
    EXPECT_EQ(result.outcome, "end");
    EXPECT_EQ(GetFileAttributesA("C:\\100% sure\\a b.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesA("C:\\50% off\\x.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(result.output, "Could Not Find C:\\50 off\\x.txt\r\n");
}

TEST_F(Batch, ConditionsVariablesLabelsAndExits)
{
    struct Case {
        const char* name;
        const char* text;
        const char* outcome;
        const char* output;
        DWORD exitCode;
    };
    // In the errorlevel case the unknown command leaves a level of at least 1, so "exit /b 3" runs
    // and "never" is not printed. In the goto case "first" stands above the jump, so the search
    // must wrap: "two" comes out, then "one", and "goto eof" ends the script although no such
    // label exists.
    const Case cases[] = {
        {"if not exist", "if not exist C:\\none echo absent\r\nif exist C:\\none echo present\r\n", "end", "absent\r\n",
         0},
        {"strings", "set NAME=Tarnell\r\nif /i \"%NAME%\"==\"TARNELL\" echo same\r\nif %NAME%==x echo no\r\n", "end",
         "same\r\n", 0},
        {"errorlevel", "nosuchcommand\r\nif errorlevel 1 exit /b 3\r\necho never\r\n", "exit",
         "'nosuchcommand' is not recognized as an internal or external command,\r\n"
         "operable program or batch file.\r\n",
         3},
        {"goto wraps to the start",
         "goto :second\r\n:first\r\necho one\r\ngoto eof\r\n:second\r\necho two\r\n"
         "goto first\r\n",
         "end", "two\r\none\r\n", 0},
        {"missing label", "goto nowhere\r\necho never\r\n", "label",
         "The system cannot find the batch label specified - nowhere\r\n", 0},
        {"@ and rem and redirection", "@echo off\r\nrem del C:\\keep.txt\r\n@del C:\\keep.txt >nul 2>&1\r\n", "end", "",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Put back in every round, so after the loop only the last case decides whether the file
        // exists. There the rem line must do nothing and the @del line must delete it silently.
        Put("C/keep.txt", "x");
        Put("C/t.bat", c.text);
        const auto result = Run("C:\\t.bat");
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.output, c.output);
        EXPECT_EQ(result.exitCode, c.exitCode);
    }
    EXPECT_EQ(GetFileAttributesA("C:\\keep.txt"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Batch, FoldersAndFailures)
{
    Put("C/Tree/a/b.txt", "x");
    Put("C/Full/f.txt", "x");
    MakeFolder("C/Empty");
    Put("C/t.bat",
        "rmdir \"C:\\Full\"\r\n"
        "rd C:\\Empty\r\n"
        "rd C:\\Empty\r\n"
        "rmdir /s /q C:\\Tree\r\n"
        "del C:\\Full\\*.txt\r\n"
        "rmdir C:\\Full\r\n");
    // Two of the six lines fail: the first, as Full still holds f.txt, and the second "rd
    // C:\Empty", as the folder is already gone. Successful lines print nothing, and after the del
    // the last rmdir finds Full empty.
    const auto result = Run("C:\\t.bat");
    EXPECT_EQ(result.output,
              "The directory is not empty.\r\n"
              "The system cannot find the file specified.\r\n");
    for (const char* gone : {"C:\\Full", "C:\\Empty", "C:\\Tree"})
        EXPECT_EQ(GetFileAttributesA(gone), INVALID_FILE_ATTRIBUTES) << gone;

    const auto missing = Run("C:\\none.bat");
    EXPECT_EQ(missing.outcome, "missing");
    EXPECT_EQ(missing.statements, 0u);
}

TEST_F(Batch, AnEndlessLoopStopsAtTheCap)
{
    Put("C/loop.bat", ":top\r\ngoto top\r\n");
    const auto result = Run("C:\\loop.bat", 5000);
    EXPECT_EQ(result.outcome, "cap");
    EXPECT_EQ(result.statements, 5000u);
}

}  // namespace

// The command processor reads a batch file in the OEM code page (850): a
// name written in it reaches the file of that name in ANSI (1252), and an
// ANSI byte left as it is names another file.
TEST_F(Batch, LinesAreReadInTheOemCodePage)
{
    // Put hands the name to Linux byte for byte, so the file on disk carries the single byte E9
    // and not a UTF-8 sequence.
    Put("C/Caf\xE9.txt", "x");  // é in ANSI
    Put("C/\x82.txt", "x");  // the byte that is é in OEM, as an ANSI name
    Put("C/r.bat", "del \"C:\\Caf\x82.txt\"\r\n");
    Run("C:\\r.bat");
    EXPECT_EQ(GetFileAttributesA("C:\\Caf\xE9.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesA("C:\\\x82.txt"), INVALID_FILE_ATTRIBUTES);
}

TEST(CodePages, AnsiAndOemConvertBothWays)
{
    // The literals are split because a hex escape takes in every hex digit that follows: "\xA35"
    // would be read as one character.
    char text[] =
        "Caf\xE9 \xA3"
        "5 \x80";  // é, £, and the euro sign OEM 850 lacks
    // Nine bytes, the terminator left out, converted in place.
    CharToOemBuffA(text, text, 9);
    EXPECT_EQ(std::string(text),
              "Caf\x82 \x9C"
              "5 ?");
    // Seven bytes stop before the space and the question mark. The euro sign was lost in the first
    // conversion and cannot come back.
    OemToCharBuffA(text, text, 7);
    EXPECT_EQ(std::string(text, 7),
              "Caf\xE9 \xA3"
              "5");
    WCHAR wide[4] = {};
    ASSERT_EQ(MultiByteToWideChar(CP_OEMCP, 0, "\x82\x9C", 2, wide, 4), 2);
    EXPECT_EQ(wide[0], u'\u00E9');
    EXPECT_EQ(wide[1], u'\u00A3');
    // The same byte 82 that was é in the OEM page is a low quotation mark in the ANSI page.
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "\x82", 1, wide, 4), 1);
    EXPECT_EQ(wide[0], u'\u201A');
}
