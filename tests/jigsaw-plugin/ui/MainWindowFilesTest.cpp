// The main window's file commands through the desktop: the selected pieces
// as a layered PSD document, the layout's knives as EPS and Illustrator
// drawings, and the layout as a document saved and loaded back (from Puzzle
// mode through the Cutter, damaged documents refused).
#include "MainWindowPuzzleSupport.h"

#include "../JigsawDocuments.h"

#include "framework/windows/ControlCodes.h"
#include "jigsaw-plugin/files/DocumentFile.h"
#include "jigsaw-plugin/files/KnifePostScript.h"
#include "jigsaw-plugin/files/PiecePsdExport.h"
#include "jigsaw-plugin/ui/MainCommand.h"
#include "support/FileContents.h"

namespace jigsawui {
namespace {

// Drives the save and load commands and checks the files, the dialog titles and the messages that
// result. Each test queues its steps first and runs nothing until Run at its end, so paths and
// strings captured by reference must outlive that call. A step queues the answers to the dialogs
// it will raise before it sends the menu command, and the next step checks the outcome. The
// journal of dialogs keeps growing through a test, so later counts include earlier commands.
class MainFilesTest : public MainWindowTest {};

// The right magic over a layout blob that ends inside its knives.
std::vector<uint8_t> TruncatedDocument()
{
    std::vector<uint8_t> bytes = {'Q', 'X', 'V', 'X', '2', '0'};
    const std::vector<uint8_t> blob = jigsaw_test::BlobOf(jigsaw_test::StraightGrid(3, 3), false, {});
    // Only the last eight bytes are dropped, so the magic matches and the refusal has to come from
    // reading the blob.
    bytes.insert(bytes.end(), blob.begin(), blob.end() - 8);
    return bytes;
}

TEST_F(MainFilesTest, SelectedPiecesAreSavedAsPsdWithTheManyLayersWarning)
{
    MakeTarget(kHostModeRGB, 300, 200);
    const std::filesystem::path few = Folder() / "few.psd";
    const std::filesystem::path many = Folder() / "many.psd";
    Steps steps;
    steps.Add([this, &few](JigsawMainWindow& w) {
        // Ten columns by ten rows give 100 pieces: two of them stay below the layer warning, all
        // of them raise it.
        CutInto(w, filter, 10, 10);
        // Nothing selected: no dialog.
        EXPECT_TRUE(Menu(w, kMenuSavePsd));
        EXPECT_TRUE(qx::driver::JournalOf(qx::driver::kSaveFile).empty());
        // kAdd keeps what is already selected, so pieces 3 and 7 end up selected together.
        w.GetPicker().Select(3, PiecePicker::Combine::kAdd);
        w.GetPicker().Select(7, PiecePicker::Combine::kAdd);
        AnswerFile(qx::driver::kSaveFile, few);
        EXPECT_TRUE(Menu(w, kMenuSavePsd));
    });
    steps.Add([this, &few, &many](JigsawMainWindow& w) {
        EXPECT_TRUE(qx::driver::JournalOf(qx::driver::kMessageBox).empty());
        const std::vector<qx::driver::JournalEntry> dialogs = qx::driver::JournalOf(qx::driver::kSaveFile);
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].Field("title"), PiecePsdExport::kDialogTitle);
        const std::vector<uint8_t> bytes = FileBytes(few);
        // A PSD header is 26 bytes long and starts with 8BPS. The size check comes first because a
        // failed ASSERT leaves the lambda before the iterators could run past a short file.
        ASSERT_GT(bytes.size(), 26u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "8BPS");
        // The selected pieces are shown again after the composite.
        EXPECT_EQ(filter.GetEngine().GetPiece(3)->shown, 1);
        w.GetPicker().SelectAll();
        // This save raises two dialogs, the warning and the file name, so both answers must be
        // waiting before the command is sent.
        AnswerMessage();
        AnswerFile(qx::driver::kSaveFile, many);
        EXPECT_TRUE(Menu(w, kMenuSavePsd));
    });
    steps.Add([&many](JigsawMainWindow&) {
        EXPECT_EQ(LastMessage(), PiecePsdExport::kWarningText);
        // Two in total: one from the first save and one from this one, so the warning did not stop
        // the export.
        EXPECT_EQ(qx::driver::JournalOf(qx::driver::kSaveFile).size(), 2u);
        EXPECT_GT(FileBytes(many).size(), 26u);
    });
    Run(steps);
}

TEST_F(MainFilesTest, TheSelectedKnivesAreSavedAsEpsAndIllustratorDrawings)
{
    // Must equal the 144.0 given to BuildLayout below, as the saved files are compared with that
    // text byte for byte.
    host.document.horizontalDpi = 144.0;
    const std::filesystem::path eps = Folder() / "knives.eps";
    const std::filesystem::path ai = Folder() / "knives.ai";
    std::string expectedEps, expectedAi;
    Steps steps;
    steps.Add([&](JigsawMainWindow& w) {
        // Four columns and three rows make 3 vertical and 2 horizontal lines, that is 9 vertical
        // and 8 horizontal knives, so both indices below exist.
        ASSERT_TRUE(w.GetGrid().SetKnifeCounts(4, 3));
        w.Layout().vSegments[1].selected = 1;
        w.Layout().hSegments[2].selected = 1;
        // The expected texts are built after the knives are selected and before the commands run,
        // so both sides see the same layout.
        for (auto [format, text] : {std::pair{KnifePostScript::Format::kEps, &expectedEps},
                                    std::pair{KnifePostScript::Format::kIllustrator, &expectedAi}}) {
            KnifePostScript drawing;
            ASSERT_EQ(drawing.BuildLayout(w.Layout(), 600, 400, 144.0, format, nullptr), KnifePostScript::Result::kOk);
            *text = std::string(drawing.GetText().GetData(), drawing.GetText().GetLength());
        }
        AnswerFile(qx::driver::kSaveFile, eps);
        EXPECT_TRUE(Menu(w, kMenuSaveEps));
        AnswerFile(qx::driver::kSaveFile, ai);
        EXPECT_TRUE(Menu(w, kMenuSaveAi));
    });
    steps.Add([&](JigsawMainWindow&) {
        const std::vector<qx::driver::JournalEntry> dialogs = qx::driver::JournalOf(qx::driver::kSaveFile);
        ASSERT_EQ(dialogs.size(), 2u);
        EXPECT_EQ(dialogs[0].Field("title"), KnifePostScript::kLayoutTitle);
        const std::vector<uint8_t> epsBytes = FileBytes(eps);
        const std::vector<uint8_t> aiBytes = FileBytes(ai);
        EXPECT_EQ(std::string(epsBytes.begin(), epsBytes.end()), expectedEps);
        EXPECT_EQ(std::string(aiBytes.begin(), aiBytes.end()), expectedAi);
        // Without this, two commands writing the same format could still pass the comparisons
        // above.
        EXPECT_NE(expectedEps, expectedAi);
        EXPECT_TRUE(qx::driver::JournalOf(qx::driver::kMessageBox).empty());
    });
    Run(steps);
}

TEST_F(MainFilesTest, ADocumentSavedInPuzzleModeLoadsBackIntoTheCutter)
{
    MakeTarget(kHostModeRGB, 300, 200);
    const std::filesystem::path path = Folder() / "puzzle.vxdc";
    Steps steps;
    steps.Add([this, &path](JigsawMainWindow& w) {
        // Three columns, two rows and thickness 2 are the values the Cutter must show after
        // loading.
        CutInto(w, filter, 3, 2, 2);
        AnswerFile(qx::driver::kSaveFile, path);
        EXPECT_TRUE(Menu(w, kMenuSave));
    });
    steps.Add([&path](JigsawMainWindow& w) {
        EXPECT_EQ(qx::driver::JournalOf(qx::driver::kSaveFile).back().Field("title"), "Save Document...");
        const std::vector<uint8_t> bytes = FileBytes(path);
        ASSERT_GT(bytes.size(), 10u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), DocumentFile::kMagic);
        AnswerFile(qx::driver::kOpenFile, path);
        EXPECT_TRUE(Menu(w, kMenuLoad));
    });
    steps.Add([this](JigsawMainWindow& w) {
        EXPECT_EQ(qx::driver::JournalOf(qx::driver::kOpenFile).back().Field("title"), "Load Document...");
        ASSERT_TRUE(w.IsLayoutMode());
        // The Cutter is dereferenced below, so a null one has to end the step here.
        ASSERT_NE(w.GetCutter(), nullptr);
        // Lines are one fewer than the pieces they separate: 3 columns have 2 vertical lines, 2
        // rows have 1 horizontal.
        EXPECT_EQ(w.Layout().vLineCount, 2u);
        EXPECT_EQ(w.Layout().hLineCount, 1u);
        EXPECT_EQ(w.GetCutter()->columns, 3);
        EXPECT_EQ(w.GetCutter()->rows, 2);
        EXPECT_EQ(w.GetCutter()->knifeThickness, 2);
        // One effects record for each piece the engine holds, so the document carries the pieces'
        // effects along with the knives.
        EXPECT_EQ(w.GetCutter()->documentEffects.size(), filter.GetEngine().GetPieceCount());
        EXPECT_TRUE(qx::driver::JournalOf(qx::driver::kMessageBox).empty());
    });
    Run(steps);
}

TEST_F(MainFilesTest, DamagedDocumentsAreRefusedWithTheLayoutKept)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Each case fails differently: the right magic with only two bytes after it, enough bytes but
    // the wrong magic, and the right magic over a cut blob.
    const std::vector<Case> cases = {
        {"short.vxdc", {'Q', 'X', 'V', 'X', '2', '0', 1, 2}},
        {"other.vxdc", std::vector<uint8_t>(40, 'x')},
        {"cut.vxdc", TruncatedDocument()},
    };
    Steps steps;
    // Set once and never restored between cases, so a refused document that altered the counts
    // would show up in the checks for 3 and 2 lines.
    steps.Add([](JigsawMainWindow& w) { ASSERT_TRUE(w.GetGrid().SetKnifeCounts(4, 3)); });
    for (const Case& c : cases) {
        // Capturing c by reference is sound because it names an element of cases, which lives
        // until Run returns, and not a copy made for the loop.
        steps.Add([&c, this](JigsawMainWindow& w) {
            ASSERT_TRUE(WriteFileBytes(Folder() / c.name, c.bytes));
            AnswerMessage();
            AnswerFile(qx::driver::kOpenFile, Folder() / c.name);
            EXPECT_TRUE(Menu(w, kMenuLoad));
        });
        steps.Add([&c](JigsawMainWindow& w) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(LastMessage(), "Unknow file format or file corrupt...");
            EXPECT_EQ(qx::driver::JournalOf(qx::driver::kMessageBox).back().Field("caption"), "Error!");
            EXPECT_EQ(w.Layout().vLineCount, 3u);
            EXPECT_EQ(w.Layout().hLineCount, 2u);
        });
    }
    Run(steps);
}

}  // namespace
}  // namespace jigsawui
