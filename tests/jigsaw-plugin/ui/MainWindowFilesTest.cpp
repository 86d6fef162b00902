// The main window's file commands through the desktop: the selected pieces
// as a layered PSD document, the layout's knives as EPS and Illustrator
// drawings.
#include "MainWindowPuzzleSupport.h"

#include <fstream>
#include <iterator>

#include "framework/windows/ControlCodes.h"
#include "jigsaw-plugin/files/KnifePostScript.h"
#include "jigsaw-plugin/files/PiecePsdExport.h"
#include "jigsaw-plugin/ui/MainCommand.h"

namespace jigsawui {
namespace {

class MainFilesTest : public MainWindowTest {};

bool Menu(JigsawMainWindow& w, uint16_t value)
{
    return w.OnControlNotify(kNotifyMenuCommand, 0, "", kControlMenu, &value);
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST_F(MainFilesTest, SelectedPiecesAreSavedAsPsdWithTheManyLayersWarning)
{
    MakeTarget(kHostModeRGB, 300, 200);
    const std::filesystem::path few = Folder() / "few.psd";
    const std::filesystem::path many = Folder() / "many.psd";
    Steps steps;
    steps.Add([this, &few](JigsawMainWindow& w) {
        CutInto(w, filter, 10, 10);
        // Nothing selected: no dialog.
        EXPECT_TRUE(Menu(w, kMenuSavePsd));
        EXPECT_TRUE(qx::driver::JournalOf(qx::driver::kSaveFile).empty());
        w.SelectPiece(3, true, false, true);
        w.SelectPiece(7, true, false, true);
        AnswerFile(qx::driver::kSaveFile, few);
        EXPECT_TRUE(Menu(w, kMenuSavePsd));
    });
    steps.Add([this, &few, &many](JigsawMainWindow& w) {
        EXPECT_TRUE(qx::driver::JournalOf(qx::driver::kMessageBox).empty());
        const std::vector<qx::driver::JournalEntry> dialogs = qx::driver::JournalOf(qx::driver::kSaveFile);
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].Field("title"), PiecePsdExport::kDialogTitle);
        const std::vector<uint8_t> bytes = ReadBytes(few);
        ASSERT_GT(bytes.size(), 26u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "8BPS");
        // The selected pieces are shown again after the composite.
        EXPECT_EQ(filter.GetEngine().GetPiece(3)->shown, 1);
        w.SelectAllPieces(true);
        AnswerMessage();
        AnswerFile(qx::driver::kSaveFile, many);
        EXPECT_TRUE(Menu(w, kMenuSavePsd));
    });
    steps.Add([&many](JigsawMainWindow&) {
        EXPECT_EQ(LastMessage(), PiecePsdExport::kWarningText);
        EXPECT_EQ(qx::driver::JournalOf(qx::driver::kSaveFile).size(), 2u);
        EXPECT_GT(ReadBytes(many).size(), 26u);
    });
    Run(steps);
}

TEST_F(MainFilesTest, TheSelectedKnivesAreSavedAsEpsAndIllustratorDrawings)
{
    host.document.horizontalDpi = 144.0;
    const std::filesystem::path eps = Folder() / "knives.eps";
    const std::filesystem::path ai = Folder() / "knives.ai";
    std::string expectedEps, expectedAi;
    Steps steps;
    steps.Add([&](JigsawMainWindow& w) {
        ASSERT_TRUE(w.SetKnifeCounts(4, 3));
        w.Layout().vSegments[1].selected = 1;
        w.Layout().hSegments[2].selected = 1;
        for (auto [format, text] : {std::pair{KnifePostScript::Format::kEps, &expectedEps},
                                    std::pair{KnifePostScript::Format::kIllustrator, &expectedAi}}) {
            KnifePostScript drawing;
            ASSERT_EQ(drawing.BuildLayout(w.Layout(), 600, 400, 144.0, format, nullptr),
                      KnifePostScript::Result::kOk);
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
        const std::vector<uint8_t> epsBytes = ReadBytes(eps);
        const std::vector<uint8_t> aiBytes = ReadBytes(ai);
        EXPECT_EQ(std::string(epsBytes.begin(), epsBytes.end()), expectedEps);
        EXPECT_EQ(std::string(aiBytes.begin(), aiBytes.end()), expectedAi);
        EXPECT_NE(expectedEps, expectedAi);
        EXPECT_TRUE(qx::driver::JournalOf(qx::driver::kMessageBox).empty());
    });
    Run(steps);
}

}  // namespace
}  // namespace jigsawui
